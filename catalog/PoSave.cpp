// The save of an editable catalog: the entries as they were read are copied from the file's
// bytes, a changed one keeps every line but those of what changed, and the others are written
// in the layout of the file they go into.
#include "catalog/PoEntryList.h"

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

TPoEntryList::TSourceSpan TPoEntryList::SourceSpan(const TPoEntry& po) const {
    const qsizetype i = po.SourceIndex;
    // An entry copied from another catalog carries a position that is not its own here.
    if (i < 0 || i + 1 >= qsizetype(FSourceStarts.size()) || i >= qsizetype(FEntries.Size()) ||
        &FEntries[size_t(i)] != &po)
        return {};
    return {FSourceStarts[i], FSourceStarts[i + 1]};
}

namespace {
// The kept bytes of a catalog's file as a save asks for them: nearly always one entry after
// the other, which is read in blocks; anything else is read as asked.
class TSourceBlocks {
public:
    explicit TSourceBlocks(const TPoBytes& bytes) : FBytes(bytes) {}
    QByteArrayView Read(qsizetype from, qsizetype to) {
        const qsizetype blockEnd = FFrom + FBlock.size();
        if (from < FFrom || to > blockEnd) {
            const bool onward = FBlock.isEmpty() || (from >= FFrom && from <= blockEnd);
            FFrom = from;
            FBlock = FBytes.Read(
                from, onward ? std::max(to, std::min(FBytes.Size(), from + BlockBytes)) : to);
        }
        return QByteArrayView(FBlock).sliced(from - FFrom, to - from);
    }

private:
    static constexpr qsizetype BlockBytes = qsizetype(1) << 20;
    const TPoBytes& FBytes;
    QByteArray FBlock;
    qsizetype FFrom = 0;
};
} // namespace

namespace {
QString Decoded(QByteArrayView bytes, const QString& charset) {
    QStringDecoder decoder(charset.toLatin1().constData(),
                           QStringConverter::Flag::ConvertInitialBom |
                               QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// The one entry a text holds, read as the catalog reads a file; false when it holds
// another number of entries or does not read.
bool ReadOneEntry(QStringView text, TPoEntry& out, bool firstOfFile) {
    TPoParser parser;
    if (!firstOfFile) parser.ContinueAfterEntries();
    int count = 0;
    try {
        for (QStringView line : LinesWithEnds(text)) {
            line = WithoutLineEnd(line);
            if (line.startsWith(QChar(0xFEFF))) line = line.sliced(1);
            for (TPoEntry* po = parser.AddLine(line); po; po = parser.More()) {
                out = *po;
                ++count;
            }
        }
        if (TPoEntry* po = parser.Finish()) {
            out = *po;
            ++count;
        }
    } catch (const Exception&) {
        return false;
    }
    return count == 1;
}
} // namespace

bool TPoEntryList::ReadSource(const TPoEntry& po, QByteArrayView source, TPoEntry& read) const {
    const QString text = Decoded(source, FCharset);
    return !text.isEmpty() && ReadOneEntry(text, read, po.SourceIndex == 0);
}

// The header entry's lines with only the lines of changed fields replaced, or nothing when
// its lines do not allow that (the translation does not stand on lines of its own).
QByteArray TPoEntryList::RewrittenHeader(const TPoEntry& header, QByteArrayView source,
                                         const TPoLayout& layout) const {
    const QString out = RewriteHeaderLines(Decoded(source, FCharset), header.Translation(),
                                           FLineBreak, layout.ForEntry(header.FlagLines()));
    TPoEntry read;
    if (out.isEmpty() || !ReadOneEntry(out, read, header.SourceIndex == 0) ||
        !read.SameContent(header))
        return {};
    QStringEncoder encoder(FCharset.toLatin1().constData());
    QByteArray bytes = encoder.encode(out);
    return encoder.hasError() ? QByteArray() : bytes;
}

namespace {
QByteArrayView TrimmedStart(QByteArrayView line) {
    while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
        line = line.sliced(1);
    return line;
}

bool StartsWithKeywordBytes(QByteArrayView line, QByteArrayView keyword) {
    return line.size() >= keyword.size() &&
           line.first(keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0;
}

// Visits the lines of bytes, each with its line end, until visit returns false.
template <typename Visit> void ForEachByteLine(QByteArrayView bytes, Visit&& visit) {
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype nl = bytes.indexOf('\n', at);
        const qsizetype next = nl < 0 ? bytes.size() : nl + 1;
        if (!visit(bytes.sliced(at, next - at))) return;
        at = next;
    }
}

QList<QByteArrayView> ByteLines(QByteArrayView bytes) {
    QList<QByteArrayView> lines;
    ForEachByteLine(bytes, [&](QByteArrayView line) {
        lines.append(line);
        return true;
    });
    return lines;
}

bool IsPreviousLine(const QString& line) {
    return line.startsWith(u"#|");
}

TPoLines WithoutPrevious(const TPoLines& lines) {
    QStringList kept = lines.Lines();
    kept.removeIf(IsPreviousLine);
    return kept;
}

// The previous-id lines tell what a fuzzy entry's id was before it changed; they go with the
// fuzzy flag, as a translator who settles the entry leaves nothing to compare.
bool LosesPrevious(const TPoEntry& po, const TPoEntry& read) {
    return read.Fuzzy && !po.Fuzzy &&
           std::any_of(read.AutoCommentList.begin(), read.AutoCommentList.end(), IsPreviousLine);
}

bool EndsBlank(QByteArrayView bytes) {
    return bytes.endsWith("\n\n") || bytes.endsWith("\n\r\n");
}

bool IsBlankBytes(QByteArrayView line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) <= 32; });
}
} // namespace

bool TPoEntryList::FileEndsBlank() const {
    if (!FSource || FSource->Size() == 0) return true;
    const qsizetype end = FSource->Size();
    return EndsBlank(FSource->Read(std::max<qsizetype>(0, end - 3), end));
}

TPoLayout TPoEntryList::SourceLayout() const {
    // Read in blocks of whole lines, so that the file is never held whole.
    constexpr qsizetype Block = qsizetype(1) << 20;
    TPoLayoutProbe probe;
    const qsizetype size = FSource->Size();
    for (qsizetype at = 0; at < size;) {
        qsizetype end = std::min(size, at + Block);
        QByteArray bytes = FSource->Read(at, end);
        while (end < size && bytes.lastIndexOf('\n') < 0) {
            end = std::min(size, end + Block);
            bytes = FSource->Read(at, end);
        }
        if (end < size) bytes.truncate(bytes.lastIndexOf('\n') + 1);
        at += bytes.size();
        const QString text = Decoded(bytes, FCharset);
        for (const QStringView line : LinesWithEnds(text))
            probe.Look(WithoutLineEnd(line));
    }
    return probe.Result();
}

TPoLayout TPoEntryList::FileLayout() const {
    return FSource ? SourceLayout() : TPoLayout();
}

QByteArray TPoEntryList::RewrittenEntry(const TPoEntry& po, const TPoEntry& read,
                                        QByteArrayView source, const TPoLayout& layout) const {
    const bool dropPrevious = LosesPrevious(po, read);
    if (po.IsObsolete() || po.Kind != read.Kind || po.MsgId != read.MsgId ||
        po.MsgIdPlural != read.MsgIdPlural || po.MsgCtxt != read.MsgCtxt ||
        po.UserCommentList != read.UserCommentList ||
        po.AutoCommentList !=
            (dropPrevious ? WithoutPrevious(read.AutoCommentList) : read.AutoCommentList) ||
        po.HistCommentList != read.HistCommentList)
        return {};
    const QList<QByteArrayView> lines = ByteLines(source);
    qsizetype strBegin = -1, strEnd = -1, firstFlag = -1, firstKeyword = -1, firstPrevious = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView text = TrimmedStart(lines[i]);
        if (strBegin < 0 && StartsWithKeywordBytes(text, "msgstr")) strBegin = i;
        if (strBegin >= 0 && strEnd < 0 && !StartsWithKeywordBytes(text, "msgstr") &&
            !text.startsWith('"'))
            strEnd = i;
        if (firstFlag < 0 && text.startsWith("#,")) firstFlag = i;
        if (firstPrevious < 0 && text.startsWith("#|")) firstPrevious = i;
        if (firstKeyword < 0 &&
            (StartsWithKeywordBytes(text, "msgctxt") || StartsWithKeywordBytes(text, "msgid")))
            firstKeyword = i;
    }
    if (strBegin < 0 || firstKeyword < 0) return {};
    if (strEnd < 0) strEnd = lines.size();
    // After the translation only the blank lines that end the entry.
    for (qsizetype i = strEnd; i < lines.size(); ++i)
        if (!IsBlankBytes(lines[i])) return {};

    const QStringList flags = po.FlagLines();
    const TPoLayout entryLayout = layout.ForEntry(flags);
    // The lines of each form, where each begins a line: a form that did not change keeps them.
    std::vector<qsizetype> formStarts;
    for (qsizetype i = strBegin; i < strEnd; ++i)
        if (StartsWithKeywordBytes(TrimmedStart(lines[i]), "msgstr")) formStarts.push_back(i);
    formStarts.push_back(strEnd);
    const bool formsKept = qsizetype(formStarts.size()) == po.Translations.size() + 1 &&
                           po.Translations.size() == read.Translations.size();

    // New lines end as the entry's own lines do.
    QString lineBreak = FLineBreak;
    for (const QByteArrayView line : lines)
        if (line.endsWith('\n')) {
            lineBreak = line.endsWith("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
            break;
        }
    // The file's last line may lack its end; the line that replaces it lacks it too.
    const bool lastWithoutEnd = strEnd == lines.size() && !lines.back().endsWith('\n');

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TPoStream stream(buffer, FCharset, lineBreak, 4096);
        const bool flagsChanged = flags != read.FlagCommentList;
        // New flag lines stand where gettext puts them: before the previous-id lines and the
        // keywords.
        const qsizetype flagsAt = firstFlag >= 0       ? firstFlag
                                  : firstPrevious >= 0 ? std::min(firstPrevious, firstKeyword)
                                                       : firstKeyword;
        for (qsizetype i = 0; i < strBegin; ++i) {
            if (flagsChanged && i == flagsAt)
                for (const QString& line : flags)
                    StreamWriteln(stream, line);
            if (flagsChanged && TrimmedStart(lines[i]).startsWith("#,")) continue;
            if (dropPrevious && TrimmedStart(lines[i]).startsWith("#|")) continue;
            stream.WriteBytes(lines[i]);
        }
        if (!formsKept) po.WriteTranslations(stream, entryLayout);
        for (qsizetype form = 0; formsKept && form < po.Translations.size(); ++form) {
            if (po.Translations[form] != read.Translations[form]) {
                po.WriteTranslation(stream, form, entryLayout);
                continue;
            }
            for (qsizetype i = formStarts[size_t(form)]; i < formStarts[size_t(form) + 1]; ++i)
                stream.WriteBytes(lines[i]);
        }
        for (qsizetype i = strEnd; i < lines.size(); ++i)
            stream.WriteBytes(lines[i]);
        stream.Flush();
    }
    QByteArray bytes = buffer.data();
    if (lastWithoutEnd) bytes.chop(lineBreak.size());
    // Read again, the entry must be what a writer of it writes.
    TPoEntry expected = po;
    expected.FlagCommentList = flags;
    TPoEntry check;
    if (!ReadSource(po, bytes, check) || !check.SameContent(expected)) return {};
    return bytes;
}

void TPoEntryList::CheckSourceUnchanged() const {
    // The unchanged entries are copied from the file as it was loaded; once another program
    // has written into it, those bytes are gone, and a save would mix two versions.
    if (FSource && !FSource->Unchanged())
        throw EInOutError(Format(Translate("The file \"%s\" was changed by another program "
                                           "after it was loaded: load it again to save it."),
                                 FSource->FileName()));
}

void TPoEntryList::ThrowCommentsNotKept() {
    throw Exception(Translate("Internal error: the comments of this catalog were not kept."));
}

TPoEntry* TPoEntryList::HeaderEntry() const {
    TPoEntry* po = FindEntry(QString());
    return po && po->IsHeader() ? po : nullptr;
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder, const QString& modeFrom,
                              const std::function<void()>& beforeReplace) {
    TPoEntry* header = HeaderEntry();
    // In the file's order the header read from it keeps its place, wherever that was; one that
    // was added comes first.
    const bool headerInPlace = OrgOrder && header && !SourceSpan(*header).isEmpty();
    const QString charset = SaveCharset(header, !headerInPlace || header->IdEntry == 0);

    auto isBody = [&](const TPoEntry& po) { return !po.IsHeader() || headerInPlace; };
    auto byId = [](const TPoEntry* a, const TPoEntry* b) { return a->IdEntry < b->IdEntry; };
    std::vector<const TPoEntry*> walk; // filled only when the key order is needed
    auto walkOrder = [&]() -> const std::vector<const TPoEntry*>& {
        if (walk.empty())
            for (const TPoEntry* po = FindFirst(); po; po = FindNext(po))
                walk.push_back(po);
        return walk;
    };

    std::vector<const TPoEntry*> body;
    body.reserve(FEntries.Size() + 1);
    if (header && !headerInPlace) body.push_back(header);
    const auto bodyBegin = body.size();
    if (OrgOrder) {
        FEntries.ForEach([&](const TPoEntry& po) {
            if (isBody(po)) body.push_back(&po);
        });
        std::stable_sort(body.begin() + bodyBegin, body.end(), byId);
        // Entries of equal number keep their walk order among themselves.
        const bool unique =
            std::adjacent_find(body.begin() + bodyBegin, body.end(), [](auto a, auto b) {
                return a->IdEntry == b->IdEntry;
            }) == body.end();
        if (!unique) {
            body.resize(bodyBegin);
            for (const TPoEntry* po : walkOrder())
                if (isBody(*po)) body.push_back(po);
            FEntries.ForEach([&](const TPoEntry& po) {
                if (po.IsObsolete()) body.push_back(&po);
            });
            std::stable_sort(body.begin() + bodyBegin, body.end(), byId);
        }
    } else {
        for (const TPoEntry* po : walkOrder())
            if (isBody(*po)) body.push_back(po);
        // Obsolete entries, which have no id to walk by, follow the messages as they stood.
        FEntries.ForEach([&](const TPoEntry& po) {
            if (po.IsObsolete()) body.push_back(&po);
        });
    }

    Write(filename, body, header, charset, modeFrom, beforeReplace);
}

void TPoEntryList::SaveToFile(const QString& filename, const std::vector<const TPoEntry*>& order,
                              const QString& modeFrom, const std::function<void()>& beforeReplace) {
    TPoEntry* header = HeaderEntry();
    if (std::find(order.begin(), order.end(), header) == order.end()) header = nullptr;
    const QString charset = SaveCharset(header, !order.empty() && order.front() == header);
    Write(filename, order, header, charset, modeFrom, beforeReplace);
}

QString TPoEntryList::SaveCharset(TPoEntry* header, bool headerFirst) {
    if (header && HdChanged) UpdateHeader(*header);
    const QString charset = DeclaredCharset(header);
    // A file with a byte-order mark was read as UTF-8 whatever its header declares; while the
    // header stays first and declares what it declared then, the file is written back as it
    // was read, mark and all. Otherwise a reader goes by the header, and so does the writer.
    if (FLoaded && header && headerFirst && header->SourceIndex == 0 && charset == FDeclaredCharset)
        return FCharset;
    return charset;
}

void TPoEntryList::Write(const QString& filename, const std::vector<const TPoEntry*>& body,
                         const TPoEntry* header, const QString& charset, const QString& modeFrom,
                         const std::function<void()>& beforeReplace) const {
    // Entries whose comment lines stayed in the file's bytes cannot be written without them.
    if (FCommentsInSource && FSourceStarts.empty()) ThrowCommentsNotKept();
    CheckSourceUnchanged();
    TSafeSave file(filename, modeFrom);
    try {
        WriteBody(file.Device(), charset, body, header);
        // Written in place meanwhile: what was copied may be of two versions of it.
        CheckSourceUnchanged();
    } catch (const Exception& e) {
        // A failed write says why the system refused; a character the charset lacks says which.
        const QString reason = file.WriteError();
        file.Fail(reason.isEmpty() ? e.Message() : reason);
    }
    if (beforeReplace) beforeReplace();
    file.Commit();
}

void TPoEntryList::WriteBody(QIODevice& device, const QString& charset,
                             const std::vector<const TPoEntry*>& body,
                             const TPoEntry* header) const {
    TPoStream stream(device, charset, FLineBreak);
    // Lines read in another charset than the one the catalog is now written in are
    // written anew.
    const bool sourceUsable = FSource && stream.CharsetName() == FCharset;
    std::optional<TSourceBlocks> blocks;
    if (FSource) blocks.emplace(*FSource);
    // Looked at only when an entry is written anew.
    std::optional<TPoLayout> fileLayout;
    const auto layout = [&]() -> TPoLayout {
        if (!fileLayout) fileLayout = FSource ? SourceLayout() : TPoLayout();
        return *fileLayout;
    };
    for (size_t i = 0; i < body.size(); ++i) {
        const TPoEntry* po = body[i];
        const TSourceSpan span = SourceSpan(*po);
        const QByteArrayView own =
            span.isEmpty() ? QByteArrayView() : blocks->Read(span.From, span.To);
        // The entry as its lines read, to see whether it is unchanged, and to take the
        // comment lines from that this catalog did not hold.
        TPoEntry read;
        const bool readable =
            !own.isEmpty() && (sourceUsable || FCommentsInSource) && ReadSource(*po, own, read);
        TPoEntry withComments;
        if (FCommentsInSource && !own.isEmpty()) {
            if (!readable) ThrowCommentsNotKept();
            withComments = *po;
            withComments.UserCommentList = read.UserCommentList;
            withComments.AutoCommentList = read.AutoCommentList;
            withComments.HistCommentList = read.HistCommentList;
            po = &withComments;
        }
        if (readable && LosesPrevious(*po, read)) {
            if (po != &withComments) {
                withComments = *po;
                po = &withComments;
            }
            withComments.AutoCommentList = WithoutPrevious(po->AutoCommentList);
        }
        const QByteArrayView source = sourceUsable ? own : QByteArrayView();
        const bool last = i + 1 == body.size();
        // Lines moved away from the entry that followed them in the file end with a blank
        // line, as entries are written; the file's last line may lack its end.
        // The last entry written ends as the file did, also when it was not the file's last.
        const bool fileLast =
            po->SourceIndex >= 0 && size_t(po->SourceIndex) + 2 == FSourceStarts.size();
        const bool endAsFile = last && !fileLast && !FileEndsBlank();
        const auto writeLines = [&](QByteArrayView lines) {
            if (endAsFile)
                while (lines.endsWith("\n\n") || lines.endsWith("\n\r\n"))
                    lines.chop(lines.endsWith("\n\n") ? 1 : 2);
            stream.WriteBytes(lines);
            const bool nextAsInFile = !last && body[i + 1]->SourceIndex == po->SourceIndex + 1;
            if (!last && !nextAsInFile) {
                if (!lines.endsWith('\n')) StreamWriteln(stream, u"");
                if (!lines.endsWith("\n\n") && !lines.endsWith("\n\r\n"))
                    StreamWriteln(stream, u"");
            }
        };
        QByteArray rewritten;
        if (!source.isEmpty() && readable && read.SameContent(*po)) {
            writeLines(source);
        } else if (body[i] == header && !source.isEmpty() &&
                   !(rewritten = RewrittenHeader(*po, source, layout())).isEmpty()) {
            writeLines(rewritten);
        } else if (!source.isEmpty() && readable &&
                   !(rewritten = RewrittenEntry(*po, read, source, layout())).isEmpty()) {
            writeLines(rewritten);
        } else {
            // The file's last entry keeps the end it had; an entry added after it ends as the
            // file did.
            const bool blankAfter =
                !last || (source.isEmpty() || !fileLast ? FileEndsBlank() : EndsBlank(source));
            po->WriteToStream(stream, true, blankAfter, layout());
        }
    }
    stream.Flush();
}
