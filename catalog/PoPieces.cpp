#include "catalog/PoPieces.h"

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/HugePages.h"
#include "platform/Translate.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

namespace {

// How far past a piece's planned start a split point is looked for, and how much more is
// read so that the lines that begin there are read to their ends.
constexpr qsizetype SplitSearch = 1 << 18;
constexpr qsizetype SplitWindowSlack = 1 << 20;

int Cores() {
    return std::max(1, int(std::thread::hardware_concurrency()));
}

bool IsBlank(QByteArrayView line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) <= 32; });
}

bool StartsWithMsgstr(QByteArrayView line) {
    return line.size() >= 6 &&
           QByteArrayView(line.first(6)).compare("msgstr", Qt::CaseInsensitive) == 0;
}

// The start of the line after a blank line that most likely ends an entry: it follows a
// translation's string line and comes before a comment or a keyword. -1 when none is near.
// The lines are looked at in a window of the bytes; a line that goes on past the window's
// end counts as ending there.
qsizetype SplitPointAfter(const TPoBytes& source, qsizetype from) {
    const qsizetype windowEnd = std::min(source.Size(), from + SplitSearch + SplitWindowSlack);
    const QByteArray window = source.Read(from, windowEnd);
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
        if (!blank && previousBlank && !previous.isEmpty() &&
            (line.startsWith('#') || line.startsWith('m') || line.startsWith('M')) &&
            (previous.startsWith('"') || StartsWithMsgstr(previous)))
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
    for (qsizetype i = 1; i < wanted; ++i) {
        const qsizetype from = std::max(size * i / wanted, pieces.back().Begin + 1);
        const qsizetype at = from < size ? SplitPointAfter(bytes, from) : -1;
        if (at <= pieces.back().Begin) continue;
        pieces.back().End = at;
        pieces.emplace_back().Begin = at;
    }
    pieces.back().End = size;
    return pieces;
}

void ReadPiece(const TPoBytes& bytes, const QString& charset, TPoPieceRead& piece, bool first,
               TPoPieceReceiver& receiver, std::atomic<qint64>* progressCounter) {
    const QByteArray held = bytes.Read(piece.Begin, piece.End);
    const QByteArrayView part(held);
    piece.Lines = qint32(std::count(part.begin(), part.end(), '\n'));
    const bool last = piece.End == bytes.Size();
    TPoLineReader reader(part, charset);
    TPoParser parser;
    if (!first) parser.ContinueAfterEntries();
    TPoProgress progress(progressCounter, piece.Begin);
    try {
        while (TPoEntry* po = parser.ReadNextEntry(reader, last)) {
            receiver.Entry(*po, piece.Begin + parser.EntryStart());
            ++piece.Entries;
            progress.At(piece.Begin + parser.EntryStart());
        }
        piece.EndsBetweenEntries = last || parser.BetweenEntries();
    } catch (const Exception& e) {
        piece.StopLine = parser.ErrorLine();
        piece.StopReason = StopReasonOf(e.Message());
    }
    piece.LineBreak = reader.LineBreak();
    progress.Finish(piece.End);
}

// True when each piece up to the first stop begins where a reading of the whole file
// would begin an entry, in the same parser state.
bool JoinsAsOne(const std::vector<TPoPieceRead>& pieces) {
    qint32 entries = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && entries == 0) return false;
        if (pieces[i].StopLine > 0) return true;
        if (!pieces[i].EndsBetweenEntries) return false;
        entries += pieces[i].Entries;
    }
    return true;
}

void ReadAll(const TPoBytes& bytes, const QString& charset, std::vector<TPoPieceRead>& pieces,
             std::vector<std::unique_ptr<TPoPieceReceiver>>& receivers, const TPoSplit& split) {
    std::vector<std::exception_ptr> failures(pieces.size());
    // Each thread takes the next piece not yet taken, so that no more pieces are read at once
    // than there are threads.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < pieces.size(); i = next++) {
            try {
                ReadPiece(bytes, charset, pieces[i], i == 0, *receivers[i], split.Progress);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    const size_t workers =
        std::min(pieces.size(), size_t(split.Pieces > 0 ? split.Pieces : Cores()));
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    // A piece's lines come after those of the pieces before.
    qint32 before = 0;
    for (TPoPieceRead& piece : pieces) {
        piece.LinesBefore = before;
        if (piece.StopLine > 0) piece.StopLine += before;
        before += piece.Lines;
    }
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
    if (!JoinsAsOne(pieces)) {
        // Read again from the start: what the pieces added no longer counts.
        if (split.Progress) split.Progress->fetch_sub(bytes.Size(), std::memory_order_relaxed);
        pieces.assign(1, TPoPieceRead{});
        pieces[0].End = bytes.Size();
        receivers.clear();
        receivers.push_back(newReceiver());
        ReadAll(bytes, charset, pieces, receivers, split);
    }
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

size_t IdentityHash(QStringView msgId, const std::optional<QString>& msgCtxt) {
    return qHash(msgId, msgCtxt ? qHash(*msgCtxt, 1) : 0);
}

TPoIdMark PieceIdMark(const TPoEntry& po, qsizetype start) {
    return {IdentityHash(po.MsgId, po.MsgCtxt), start, po.IdLine};
}

std::vector<TPoIdMark> JoinMarks(const std::vector<TPoPieceRead>& pieces,
                                 const std::function<std::vector<TPoIdMark>&(size_t)>& marksOf) {
    size_t read = 0, total = 0;
    while (read < pieces.size()) {
        total += marksOf(read).size();
        if (pieces[read++].StopLine > 0) break;
    }
    std::vector<TPoIdMark> ids;
    ids.reserve(total);
    for (size_t i = 0; i < read; ++i) {
        std::vector<TPoIdMark>& marks = marksOf(i);
        for (TPoIdMark mark : marks) {
            // A header read without a msgid line (comments alone) has no line to move.
            if (mark.Line > 0) mark.Line += pieces[i].LinesBefore;
            ids.push_back(mark);
        }
        marks = {};
    }
    return ids;
}

namespace {
struct TIdentity {
    QString MsgId;
    std::optional<QString> MsgCtxt;
    bool operator==(const TIdentity&) const = default;
};

// By hash, and equal hashes in file order (an entry's start grows with it). A large set is
// sorted in one part per core, and the parts are merged.
void SortMarks(std::vector<TPoIdMark>& ids) {
    const auto less = [](const TPoIdMark& a, const TPoIdMark& b) {
        return a.Hash != b.Hash ? a.Hash < b.Hash : a.Start < b.Start;
    };
    constexpr size_t MinPart = size_t(1) << 16;
    const size_t n = ids.size();
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                            std::max<size_t>(1, n / MinPart));
    const size_t part = (n + parts - 1) / parts;
    const auto at = [&](size_t i) { return ids.begin() + qsizetype(std::min(n, i * part)); };
    std::vector<std::thread> sorters;
    size_t handedOn = 1;
    try {
        for (; handedOn < parts; ++handedOn)
            sorters.emplace_back([&, i = handedOn] { std::sort(at(i), at(i + 1), less); });
    } catch (const std::system_error&) {
        // No thread to spare: the parts not handed on are sorted here.
    }
    for (size_t i = handedOn; i < parts; ++i)
        std::sort(at(i), at(i + 1), less);
    std::sort(at(0), at(1), less);
    for (std::thread& sorter : sorters)
        sorter.join();
    for (size_t width = 1; width < parts; width *= 2)
        for (size_t i = 0; i + width < parts; i += 2 * width)
            std::inplace_merge(at(i), at(i + width), at(i + 2 * width), less);
}
} // namespace

QString DuplicateMessage(const TPoDuplicate& duplicate) {
    if (duplicate.MsgCtxt)
        return Format(Translate("duplicate message definition of \"%s\" in context \"%s\"; the "
                                "first definition is in line %d"),
                      duplicate.MsgId, *duplicate.MsgCtxt, duplicate.FirstLine);
    return Format(Translate("duplicate message definition of \"%s\"; the first definition is "
                            "in line %d"),
                  duplicate.MsgId, duplicate.FirstLine);
}

std::optional<TPoDuplicate> FirstDuplicate(const TPoBytes& bytes, const QString& charset,
                                           std::vector<TPoIdMark> ids) {
    SortMarks(ids);
    auto identity = [&](const TPoIdMark& mark) {
        TPoEntry po = ReadEntryAt(bytes, charset, mark.Start);
        return TIdentity{std::move(po.MsgId), std::move(po.MsgCtxt)};
    };
    const TPoIdMark* first = nullptr;
    const TPoIdMark* earlier = nullptr;
    for (size_t a = 0; a < ids.size();) {
        size_t b = a + 1;
        while (b < ids.size() && ids[b].Hash == ids[a].Hash)
            ++b;
        // Within a run of equal hashes, in file order: the first entry that equals an
        // earlier one of the run.
        for (size_t j = a + 1; j < b; ++j) {
            if (first && ids[j].Start > first->Start) break;
            const TIdentity later = identity(ids[j]);
            bool found = false;
            size_t k = a;
            for (; k < j && !found; ++k)
                found = identity(ids[k]) == later;
            if (found) {
                first = &ids[j];
                earlier = &ids[k - 1];
                break;
            }
        }
        a = b;
    }
    if (!first) return std::nullopt;
    TIdentity found = identity(*first);
    return TPoDuplicate{std::move(found.MsgId), std::move(found.MsgCtxt), first->Line,
                        earlier->Line, first->Start};
}

namespace {
qint64 ChangeTime(const struct stat& info) {
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

[[noreturn]] void ThrowReadError(const QString& reason) {
    throw EInOutError(Format(Translate("Error reading file: %s"), reason));
}

QString ChangedWhileRead() {
    return Translate("the file was changed while it was read");
}
} // namespace

QString CatalogCharset(const TPoBytes& bytes) {
    return TPoLineReader(bytes.Read(0, std::min(bytes.Size(), PoCharsetProbe))).CharsetName();
}

bool TPoFileBytes::Suits(const QString& filename) {
    struct stat info {};
    return ::stat(QFile::encodeName(filename).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

TPoFileBytes::TPoFileBytes(const QString& filename) {
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            Format(Translate("Cannot open file \"%s\": %s"), filename, file.errorString()));
    FHandle = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
    struct stat info {};
    if (FHandle < 0 || ::fstat(FHandle, &info) != 0)
        ThrowReadError(QString::fromLocal8Bit(std::strerror(errno)));
    // Replaced by something else since Suits() looked at it.
    if (!S_ISREG(info.st_mode)) ThrowReadError(ChangedWhileRead());
    FSize = qsizetype(info.st_size);
    FChangeTime = ChangeTime(info);
}

TPoFileBytes::~TPoFileBytes() {
    if (FHandle >= 0) ::close(FHandle);
}

QByteArray TPoFileBytes::Read(qsizetype from, qsizetype to) const {
    QByteArray bytes(to - from, Qt::Uninitialized);
    PrepareLargeBuffer(bytes.data(), size_t(bytes.size()));
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n =
            ::pread(FHandle, bytes.data() + done, size_t(bytes.size() - done), off_t(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowReadError(QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0) ThrowReadError(ChangedWhileRead());
        done += n;
    }
    return bytes;
}

void TPoFileBytes::CheckUnchanged() const {
    struct stat info {};
    if (::fstat(FHandle, &info) != 0 || qsizetype(info.st_size) != FSize ||
        ChangeTime(info) != FChangeTime)
        ThrowReadError(ChangedWhileRead());
}
