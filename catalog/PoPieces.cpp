#include "catalog/PoPieces.h"

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/HugePages.h"
#include "platform/Translate.h"
#include "platform/Workers.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace {

// How far past a piece's planned start a split point is looked for, and how much more is
// read so that the lines that begin there are read to their ends.
constexpr qsizetype SplitSearch = 1 << 18;
constexpr qsizetype SplitWindowSlack = 1 << 20;

int Cores() {
    return int(WorkerCount());
}

bool IsBlank(QByteArrayView line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) <= 32; });
}

bool StartsWithKeyword(QByteArrayView line, QByteArrayView keyword) {
    return line.size() >= keyword.size() &&
           QByteArrayView(line.first(keyword.size())).compare(keyword, Qt::CaseInsensitive) == 0;
}

// A comment, msgctxt or msgid can only begin an entry after a whole one.
bool BeginsEntry(QByteArrayView line) {
    if (line.startsWith('#') || StartsWithKeyword(line, "msgctxt")) return true;
    if (!StartsWithKeyword(line, "msgid")) return false;
    const char after = line.size() > 5 ? line[5] : ' ';
    return !(std::isalnum(uchar(after)) || after == '_');
}

// The start of the line after a blank line that most likely ends an entry: it follows a
// translation's string line and comes before a comment, a msgctxt or a msgid, so that an entry
// still open where a piece ends is whole. -1 when none is near.
// The lines are looked at in a window of the bytes; a line that goes on past the window's
// end counts as ending there.
qsizetype SplitPointAfter(const TPoBytes& source, qsizetype from, QByteArray& window) {
    const qsizetype windowEnd = std::min(source.Size(), from + SplitSearch + SplitWindowSlack);
    source.ReadInto(from, windowEnd, window);
    const QByteArrayView bytes(window);
    const bool cut = windowEnd < source.Size();
    qsizetype at = bytes.indexOf('\n');
    if (at < 0) return -1;
    ++at;
    const qsizetype limit = std::min(bytes.size(), SplitSearch);
    QByteArrayView previous;
    bool previousBlank = true;
    while (at < limit) {
        qsizetype nl = bytes.indexOf('\n', at);
        if (nl < 0 && cut) nl = bytes.size();
        if (nl < 0) return -1;
        const QByteArrayView line = bytes.sliced(at, nl - at);
        const bool blank = IsBlank(line);
        if (!blank && previousBlank && !previous.isEmpty() && BeginsEntry(line) &&
            (previous.startsWith('"') || StartsWithKeyword(previous, "msgstr")))
            return from + at;
        if (!blank) previous = line;
        previousBlank = blank;
        at = nl + 1;
    }
    return -1;
}

std::vector<TPoPieceRead> PlanPieces(const TPoBytes& bytes, TPoSplit split) {
    const qsizetype size = bytes.Size();
    qsizetype wanted = split.Pieces > 0 ? split.Pieces : Cores();
    const qsizetype minBytes = std::max<qsizetype>(split.MinPieceBytes, 1);
    wanted = std::clamp<qsizetype>(size / minBytes, 1, std::max<qsizetype>(wanted, 1));
    if (split.MaxPieceBytes > 0)
        wanted = std::max(wanted, (size + split.MaxPieceBytes - 1) / split.MaxPieceBytes);
    std::vector<TPoPieceRead> pieces(1);
    QByteArray window;
    for (qsizetype i = 1; i < wanted; ++i) {
        const qsizetype from = std::max(size * i / wanted, pieces.back().Begin + 1);
        const qsizetype at = from < size ? SplitPointAfter(bytes, from, window) : -1;
        if (at <= pieces.back().Begin) continue;
        pieces.back().End = at;
        pieces.emplace_back().Begin = at;
    }
    pieces.back().End = size;
    return pieces;
}

// Reads from..to into held, or less of it: the lines that end within limit bytes, so that a
// thread holds that much of a large piece at a time however many threads read beside it. A
// line longer than that is read whole, once its end is found. Returns the bytes read, which
// held holds from its start.
QByteArrayView ReadLines(const TPoBytes& bytes, qsizetype from, qsizetype to, qsizetype limit,
                         QByteArray& held) {
    if (limit <= 0 || to - from <= limit) {
        bytes.ReadInto(from, to, held);
        return held;
    }
    bytes.ReadInto(from, from + limit, held);
    if (const qsizetype lf = held.lastIndexOf('\n'); lf >= 0)
        return QByteArrayView(held).first(lf + 1);
    qsizetype end = from + limit;
    QByteArray block;
    while (end < to) {
        const qsizetype blockEnd = std::min(to, end + limit);
        bytes.ReadInto(end, blockEnd, block);
        if (const qsizetype lf = block.indexOf('\n'); lf >= 0) {
            end += lf + 1;
            break;
        }
        end = blockEnd;
    }
    bytes.ReadInto(from, end, held);
    return held;
}

// Reads piece i. With join it was read before and began or ended inside an entry: the reading
// goes on with the pieces after it, as one piece, until it ends between entries after at
// least one of them (or at the file's end), and the piece read takes their places. Each part
// is read where it is asked, so an entry as long as many pieces is read once. The bytes go
// into held, a few lines at a time (TPoSplit::HeldBytes), which the next piece of the same
// thread reuses.
void ReadPiece(const TPoBytes& bytes, const QString& charset, std::vector<TPoPieceRead>& pieces,
               size_t i, bool join, TPoPieceReceiver& receiver, const TPoSplit& split,
               QByteArray& held) {
    TPoPieceRead piece;
    piece.Begin = pieces[i].Begin;
    TPoParser parser;
    if (i > 0) parser.ContinueAfterEntries();
    TPoProgress progress(split.Progress, piece.Begin);
    size_t next = i;
    std::optional<TPoLineReader> reader;
    try {
        for (;;) {
            const TPoPieceRead part = pieces[next++];
            // What an earlier reading of the part added no longer counts.
            if (join && split.Progress)
                split.Progress->fetch_sub(part.End - part.Begin, std::memory_order_relaxed);
            piece.End = part.End;
            const bool last = part.End == bytes.Size();
            qsizetype at = part.Begin;
            do {
                reader.reset();
                const QByteArrayView lines = ReadLines(bytes, at, part.End, split.HeldBytes, held);
                piece.Lines += qint32(std::count(lines.begin(), lines.end(), '\n'));
                reader.emplace(lines, charset, at);
                at += lines.size();
                // The parser goes on from one block of lines to the next as from one line to the
                // next: only the end of the part may end its entry.
                while (TPoEntry* po = parser.ReadNextEntry(*reader, last && at == part.End)) {
                    receiver.Entry(*po, parser.EntryStart());
                    ++piece.Entries;
                    progress.At(parser.EntryStart());
                }
                if (piece.LineBreak.isEmpty()) piece.LineBreak = reader->LineBreak();
            } while (at < part.End);
            piece.EndsBetweenEntries = last || parser.BetweenEntries();
            if (!join || last || (next > i + 1 && parser.BetweenEntries())) {
                // The next piece begins an entry, so one still open here is whole.
                if (!last)
                    if (TPoEntry* po = parser.TakeComplete()) {
                        receiver.Entry(*po, parser.EntryStart());
                        ++piece.Entries;
                    }
                break;
            }
        }
    } catch (const Exception& e) {
        piece.StopLine = parser.ErrorLine();
        piece.StopReason = StopReasonOf(e.Message());
        if (piece.LineBreak.isEmpty() && reader) piece.LineBreak = reader->LineBreak();
    }
    progress.Finish(piece.End);
    pieces[i] = piece;
    // Only a joined reading, which runs alone, changes the vector other readings write into.
    if (next > i + 1)
        pieces.erase(pieces.begin() + qsizetype(i) + 1, pieces.begin() + qsizetype(next));
}

// The first piece, up to the first stop, that does not begin where a reading of the whole
// file would begin an entry, in the same parser state; 0 when every one does.
size_t FirstBadJoin(const std::vector<TPoPieceRead>& pieces) {
    qint32 entries = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && (entries == 0 || !pieces[i - 1].EndsBetweenEntries)) return i;
        if (pieces[i].StopLine > 0) return 0;
        entries += pieces[i].Entries;
    }
    return 0;
}

// A piece's lines come after those of the pieces before; its stop line becomes the file's.
void PlaceLines(std::vector<TPoPieceRead>& pieces) {
    qint32 before = 0;
    for (TPoPieceRead& piece : pieces) {
        piece.LinesBefore = before;
        if (piece.StopLine > 0) piece.StopLine += before;
        before += piece.Lines;
    }
}

void ReadAll(const TPoBytes& bytes, const QString& charset, std::vector<TPoPieceRead>& pieces,
             std::vector<std::unique_ptr<TPoPieceReceiver>>& receivers, const TPoSplit& split) {
    std::vector<std::exception_ptr> failures(pieces.size());
    // Each thread takes the next piece not yet taken, so that no more pieces are read at once
    // than there are threads.
    std::atomic<size_t> next{0};
    auto work = [&] {
        QByteArray held;
        for (size_t i = next++; i < pieces.size(); i = next++) {
            try {
                ReadPiece(bytes, charset, pieces, i, false, *receivers[i], split, held);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    RunOnThreads(std::min(pieces.size(), size_t(split.Pieces > 0 ? split.Pieces : Cores())), work);
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

} // namespace

QString StopReasonOf(const QString& exceptionMessage) {
    // The message begins with a line that names the line; the reason follows it.
    const qsizetype lf = exceptionMessage.indexOf(u'\n');
    return (lf >= 0 ? exceptionMessage.sliced(lf + 1) : exceptionMessage).trimmed();
}

std::vector<TPoPieceRead>
ReadPoPieces(const TPoBytes& bytes, const QString& charset,
             const std::function<std::unique_ptr<TPoPieceReceiver>()>& newReceiver,
             std::vector<std::unique_ptr<TPoPieceReceiver>>& receivers, TPoSplit split) {
    std::vector<TPoPieceRead> pieces = PlanPieces(bytes, split);
    receivers.clear();
    for (size_t i = 0; i < pieces.size(); ++i)
        receivers.push_back(newReceiver());
    ReadAll(bytes, charset, pieces, receivers, split);
    // A piece that began inside an entry is read again with the piece before it, as one: the
    // other pieces keep what they read.
    for (size_t bad; (bad = FirstBadJoin(pieces)) > 0;) {
        const size_t from = bad - 1;
        const size_t before = pieces.size();
        std::unique_ptr<TPoPieceReceiver> receiver = newReceiver();
        QByteArray held;
        ReadPiece(bytes, charset, pieces, from, true, *receiver, split, held);
        const size_t joined = before - pieces.size();
        receivers.erase(receivers.begin() + qsizetype(from) + 1,
                        receivers.begin() + qsizetype(from + 1 + joined));
        receivers[from] = std::move(receiver);
    }
    PlaceLines(pieces);
    return pieces;
}

TPoEntry ReadEntryAt(const TPoBytes& bytes, const QString& charset, qsizetype start) {
    // Read in whole lines, a window twice as large each time the entry has not ended in it.
    for (qsizetype window = qsizetype(1) << 16;; window *= 2) {
        const qsizetype end = std::min(bytes.Size(), start + window);
        const bool atEnd = end == bytes.Size();
        QByteArray part = bytes.Read(start, end);
        if (!atEnd) {
            const qsizetype lastNl = part.lastIndexOf('\n');
            if (lastNl < 0) continue;
            part.truncate(lastNl + 1);
        }
        TPoLineReader reader(part, charset);
        TPoParser parser;
        parser.ContinueAfterEntries();
        if (const TPoEntry* po = parser.ReadNextEntry(reader, atEnd)) return *po;
        if (atEnd) return TPoEntry();
    }
}
