#include "catalog/PoParser.h"

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

QStringView Trim(QStringView s) {
    qsizetype begin = 0, end = s.size();
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.sliced(begin, end - begin);
}

// keyword in capitals; the line may have it in any letter case. Called for every line of a
// catalog, so ASCII is compared directly instead of through Unicode case folding.
bool StartsWithKeyword(QStringView line, QLatin1StringView keyword) {
    if (line.size() < keyword.size()) return false;
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        char16_t c = line[i].unicode();
        if (c >= u'a' && c <= u'z') c -= 32;
        if (c != char16_t(keyword[i].unicode())) return false;
    }
    return true;
}

// The flags of a "#," line, each without surrounding blanks.
QList<QStringView> FlagsOf(QStringView line) {
    QList<QStringView> flags;
    for (QStringView flag : line.sliced(2).split(u','))
        if (!(flag = Trim(flag)).isEmpty()) flags.append(flag);
    return flags;
}

bool IsFuzzyFlag(QStringView flag) {
    return flag.compare(u"fuzzy", Qt::CaseInsensitive) == 0;
}

QString JoinFlags(const QList<QStringView>& flags) {
    QString line = QStringLiteral("#,");
    for (qsizetype i = 0; i < flags.size(); ++i) {
        line += i == 0 ? u" " : u", ";
        line += flags[i];
    }
    return line;
}

// The lines of a comment list as one block, without empty lines around it; the last
// line keeps its trailing blanks.
void WriteCommentList(TPoStream& str, const QStringList& list) {
    if (list.isEmpty()) return;
    // The lines hold no line feeds: the file was split at them. A CR at the end of a line is
    // its text, and each line is written with its own end.
    const QString block = list.join(u'\n');
    QStringView trimmed = block;
    while (!trimmed.isEmpty() && trimmed.front().unicode() <= 32)
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && trimmed.back() == u'\n')
        trimmed.chop(1);
    if (Trim(trimmed).isEmpty()) return;
    for (QStringView line : QStringTokenizer(trimmed, u'\n'))
        StreamWriteln(str, line);
}

constexpr qsizetype ReadBlock = 1 << 16;

} // namespace

bool FlagLineHasFuzzy(QStringView line) {
    return FlagLineHas(line, u"fuzzy");
}

bool FlagLineHas(QStringView line, QStringView flag) {
    for (QStringView each : FlagsOf(line))
        if (each.compare(flag, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ---------------------------------------------------------------- TPoEntry

// A catalog holds hundreds of thousands of entries: what few of them use belongs behind a
// pointer, not in every entry.
static_assert(sizeof(TPoEntry) <= 120, "an entry grew");

void TPoEntry::Clear() {
    UserCommentList.clear();
    AutoCommentList.clear();
    HistCommentList.clear();
    FlagCommentList.clear();
    Kind = ekMessage;
    IdEntry = -1;
    IdLine = 0;
    MsgId.clear();
    MsgIdPlural.reset();
    Translations = TPoForms();
    MsgCtxt.reset();
    Merged = false;
    Fuzzy = false;
    SourceIndex = -1;
}

TPoForms& TPoForms::operator=(const TPoForms& other) {
    if (this == &other) return *this;
    FFirst = other.FFirst;
    FMore = other.FMore ? std::make_unique<QStringList>(*other.FMore) : nullptr;
    return *this;
}

TPoForms& TPoForms::operator=(const QStringList& forms) {
    FFirst = forms.value(0);
    FMore = forms.size() > 1 ? std::make_unique<QStringList>(forms.sliced(1)) : nullptr;
    return *this;
}

void TPoForms::resize(qsizetype n) {
    if (n <= 1) {
        FMore.reset();
        return;
    }
    if (!FMore) FMore = std::make_unique<QStringList>();
    FMore->resize(n - 1);
}

void TPoForms::Reset() {
    FFirst.truncate(0);
    FMore.reset();
}

QStringList TPoForms::ToList() const {
    QStringList forms{FFirst};
    if (FMore) forms += *FMore;
    return forms;
}

bool TPoForms::operator==(const TPoForms& other) const {
    if (FFirst != other.FFirst || size() != other.size()) return false;
    return !FMore || *FMore == *other.FMore;
}

bool TPoEntry::HasTranslation() const {
    for (const QString& form : Translations)
        if (!form.isEmpty()) return true;
    return false;
}

QString TPoEntry::Identity() const {
    return MsgCtxt ? *MsgCtxt + QChar(4) + MsgId : MsgId;
}

bool TPoEntry::SameContent(const TPoEntry& other) const {
    return Kind == other.Kind && MsgId == other.MsgId && MsgIdPlural == other.MsgIdPlural &&
           MsgCtxt == other.MsgCtxt && Translations == other.Translations && Fuzzy == other.Fuzzy &&
           FlagCommentList == other.FlagCommentList && UserCommentList == other.UserCommentList &&
           AutoCommentList == other.AutoCommentList && HistCommentList == other.HistCommentList;
}

QStringList TPoEntry::FlagLines() const {
    bool hasFuzzy = false;
    for (const QString& line : FlagCommentList)
        hasFuzzy = hasFuzzy || FlagLineHasFuzzy(line);
    if (hasFuzzy == Fuzzy) return FlagCommentList;

    QStringList lines;
    if (Fuzzy) {
        // gettext puts the fuzzy flag first.
        lines = FlagCommentList;
        if (lines.isEmpty()) {
            lines.append(QStringLiteral("#, fuzzy"));
        } else {
            QList<QStringView> flags = FlagsOf(lines[0]);
            flags.prepend(u"fuzzy");
            lines[0] = JoinFlags(flags);
        }
        return lines;
    }
    for (const QString& line : FlagCommentList) {
        QList<QStringView> flags = FlagsOf(line);
        const qsizetype before = flags.size();
        flags.removeIf(IsFuzzyFlag);
        if (flags.size() == before)
            lines.append(line);
        else if (!flags.isEmpty())
            lines.append(JoinFlags(flags));
    }
    return lines;
}

void TPoEntry::WriteToStream(TPoStream& str, bool WriteComments, bool blankLineAfter,
                             const TPoLayout& fileLayout) const {
    // Flags stand after the extracted comments and references and before the
    // previous-id lines, as gettext writes them.
    qsizetype previousAt = AutoCommentList.size();
    if (WriteComments) {
        WriteCommentList(str, UserCommentList);
        for (qsizetype i = 0; i < AutoCommentList.size(); ++i)
            if (AutoCommentList[i].startsWith(u"#|")) {
                previousAt = i;
                break;
            }
        WriteCommentList(str, AutoCommentList.first(previousAt));
    }
    const QStringList flags = FlagLines();
    for (const QString& line : flags)
        StreamWriteln(str, line);
    if (WriteComments) WriteCommentList(str, AutoCommentList.sliced(previousAt));

    if (IsObsolete()) {
        WriteCommentList(str, HistCommentList);
        if (blankLineAfter) StreamWriteln(str, u"");
        return;
    }

    const TPoLayout layout = fileLayout.ForEntry(flags);
    QString lines;
    if (MsgCtxt) AppendKeyText(lines, {}, u"msgctxt", *MsgCtxt, layout, str.LineBreak());
    AppendKeyText(lines, {}, u"msgid", MsgId, layout, str.LineBreak());
    if (MsgIdPlural)
        AppendKeyText(lines, {}, u"msgid_plural", *MsgIdPlural, layout, str.LineBreak());
    str.Write(lines);
    WriteTranslations(str, layout);
    if (blankLineAfter) StreamWriteln(str, u"");
}

QString TPoEntry::FormKeyword(qsizetype form) const {
    return MsgIdPlural ? QStringLiteral("msgstr[%1]").arg(form) : QStringLiteral("msgstr");
}

void TPoEntry::WriteTranslation(TPoStream& str, qsizetype form, const TPoLayout& layout) const {
    QString lines;
    AppendKeyText(lines, {}, FormKeyword(form), Translations[form], layout, str.LineBreak());
    str.Write(lines);
}

void TPoEntry::WriteTranslations(TPoStream& str, const TPoLayout& layout) const {
    const qsizetype forms = MsgIdPlural ? Translations.size() : 1;
    for (qsizetype i = 0; i < forms; ++i)
        WriteTranslation(str, i, layout);
}

// ---------------------------------------------------------------- reading

namespace {
QByteArrayView TrimBytes(QByteArrayView s) {
    while (!s.isEmpty() && uchar(s.front()) <= 32)
        s = s.sliced(1);
    while (!s.isEmpty() && uchar(s.back()) <= 32)
        s.chop(1);
    return s;
}

// Whether a line may begin the header: a msgid keyword, in any letter case, with an empty
// string. Most files without a header are thus not parsed twice.
bool MayHoldHeader(QByteArrayView head) {
    for (qsizetype pos = 0; pos < head.size();) {
        qsizetype end = head.indexOf('\n', pos);
        if (end < 0) end = head.size();
        const QByteArrayView line = TrimBytes(head.sliced(pos, end - pos));
        if (line.size() > 5 && line.first(5).compare("msgid", Qt::CaseInsensitive) == 0 &&
            TrimBytes(line.sliced(5)) == "\"\"")
            return true;
        pos = end + 1;
    }
    return false;
}
} // namespace

QString DetectPoCharset(QByteArrayView head) {
    if (head.startsWith("\xEF\xBB\xBF")) return {};
    if (!MayHoldHeader(head.first(std::min(head.size(), PoCharsetProbe)))) return {};
    // A head shorter than the probe is the whole file: its last line and its end count.
    const bool wholeFile = head.size() < PoCharsetProbe;
    // Every charset a PO file may declare keeps ASCII as it is, so the header can be
    // read as Latin-1 before the charset is known.
    const QString text = QString::fromLatin1(head.first(std::min(head.size(), PoCharsetProbe)));
    TPoParser parser;
    auto charsetOf = [](const TPoEntry& po) {
        if (!po.IsHeader()) return QString();
        TPoHeader header;
        header.FromText(po.Translation());
        return CharsetOfContentType(header.GetValue(hiContentType));
    };
    try {
        qsizetype pos = 0;
        while (pos < text.size()) {
            qsizetype nl = text.indexOf(u'\n', pos);
            if (nl < 0 && !wholeFile) return {}; // the header goes on beyond the probe
            if (nl < 0) nl = text.size();
            const QStringView line = QStringView(text).sliced(pos, nl - pos);
            pos = nl + 1;
            // The header declares the charset of the whole file, entries before it included.
            for (const TPoEntry* po = parser.AddLine(line); po; po = parser.More())
                if (po->IsHeader()) return charsetOf(*po);
        }
        if (wholeFile)
            if (const TPoEntry* po = parser.Finish()) return charsetOf(*po);
    } catch (const Exception&) {
        // The real parse reports the error with its line.
    }
    return {};
}

namespace {
// Built in place from the name: a moved converter forgets the errors it meets.
// A byte-order mark is kept as a character: the parser drops it where a line begins.
QStringDecoder MakeDecoder(const QString& name) {
    // Stateless: every block ends with a whole line, and a character cut off at the end of
    // the file is an error.
    return QStringDecoder(name.toLatin1().constData(), QStringConverter::Flag::ConvertInitialBom |
                                                           QStringConverter::Flag::Stateless);
}
} // namespace

TPoLineReader::TPoLineReader(QByteArrayView bytes)
    : FBytes(bytes), FCharsetName(UsableCharsetName(
                         DetectPoCharset(bytes.first(std::min(bytes.size(), PoCharsetProbe))))) {}

TPoLineReader::TPoLineReader(QByteArrayView bytes, const QString& charsetName, qsizetype base)
    : FBytes(bytes), FCharsetName(charsetName), FBase(base) {}

// Decodes the next block of whole lines. Every charset a PO file may use keeps the line
// feed byte as it is and never uses it inside a character, so blocks end at line feeds.
bool TPoLineReader::Fill() {
    if (FDecoded >= FBytes.size()) return false;
    qsizetype end = std::min(FDecoded + ReadBlock, FBytes.size());
    if (end < FBytes.size()) {
        const QByteArrayView block = FBytes.sliced(FDecoded, end - FDecoded);
        const qsizetype lastNl = block.lastIndexOf('\n');
        if (lastNl >= 0) {
            end = FDecoded + lastNl + 1;
        } else {
            const qsizetype nl = FBytes.indexOf('\n', end);
            end = nl < 0 ? FBytes.size() : nl + 1;
        }
    }
    const QByteArrayView bytes = FBytes.sliced(FDecoded, end - FDecoded);
    QStringDecoder decoder = MakeDecoder(FCharsetName);
    FBuffer.resize(decoder.requiredSpace(bytes.size()));
    QChar* last = decoder.appendToBuffer(FBuffer.data(), bytes);
    FBuffer.resize(last - FBuffer.constData());
    FPos = 0;
    FBlockLine = 0;
    FBadLine = -1;
    if (decoder.hasError()) {
        // Found again line by line, so that the error can name its line.
        qsizetype line = 0;
        for (qsizetype at = 0; at < bytes.size(); ++line) {
            const qsizetype nl = bytes.indexOf('\n', at);
            const qsizetype next = nl < 0 ? bytes.size() : nl + 1;
            QStringDecoder probe = MakeDecoder(FCharsetName);
            const QString decoded = probe.decode(bytes.sliced(at, next - at));
            if (probe.hasError()) {
                FBadLine = line;
                break;
            }
            at = next;
        }
    }
    FDecoded = end;
    return true;
}

bool TPoLineReader::AtEnd() {
    while (FPos >= FBuffer.size())
        if (!Fill()) return true;
    return false;
}

QStringView TPoLineReader::ReadLine() {
    if (AtEnd()) return {};
    FLineStart = FBytePos;
    const qsizetype nlByte = FBytes.indexOf('\n', FBytePos);
    FBytePos = nlByte < 0 ? FBytes.size() : nlByte + 1;
    if (FBlockLine++ == FBadLine)
        throw EConvertError(Format(Translate("This line holds bytes that are not valid in the "
                                             "charset %s of this catalog."),
                                   FCharsetName));
    const qsizetype nl = FBuffer.indexOf(u'\n', FPos);
    QStringView line = QStringView(FBuffer).sliced(FPos, (nl < 0 ? FBuffer.size() : nl) - FPos);
    FPos = nl < 0 ? FBuffer.size() : nl + 1;
    const bool crLf = line.endsWith(u'\r');
    if (crLf) line.chop(1);
    if (!FLineBreakKnown && nl >= 0) {
        FLineBreak = crLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        FLineBreakKnown = true;
    }
    return line;
}

QString TPoLineReader::TakeLastLine(QStringView line) {
    const QChar* begin = FBuffer.constData();
    if (FPos < FBuffer.size() || line.data() < begin ||
        line.data() + line.size() > begin + FBuffer.size() || !FBuffer.isDetached())
        return QString();
    FPos = 0;
    return std::exchange(FBuffer, QString());
}

// ---------------------------------------------------------------- TPoParser

// Clear, but the texts keep their buffers: the parser builds one entry after another in
// the same objects.
void TPoParser::ClearKeepingCapacity(TPoEntry& po) {
    po.UserCommentList.clear();
    po.AutoCommentList.clear();
    po.HistCommentList.clear();
    po.FlagCommentList.clear();
    po.Kind = ekMessage;
    po.IdEntry = -1;
    po.IdLine = 0;
    po.MsgId.truncate(0);
    po.MsgIdPlural.reset();
    po.Translations.Reset();
    po.MsgCtxt.reset();
    po.Merged = false;
    po.Fuzzy = false;
    po.SourceIndex = -1;
}

void TPoParser::StartEntry(qsizetype lineStart) {
    ClearKeepingCapacity(entry);
    FState = psNone;
    FNeedString = false;
    FObsoleteStr = false;
    FNextForm = 0;
    FEntryStart = lineStart;
}

void TPoParser::Fail(const QString& message) const {
    throw Exception(message);
}

// As gettext reports it: at the entry's msgid line, not at the line that showed it.
void TPoParser::FailMissingMsgstr() {
    FErrorLine = entry.IdLine > 0 ? entry.IdLine : LineNumber;
    Fail(Translate("The entry ends without a msgstr."));
}

void TPoParser::ThrowAtLine(const Exception& e) {
    if (FErrorLine == 0) FErrorLine = LineNumber;
    throw Exception(AtLine(e));
}

QString TPoParser::AtLine(const Exception& e) const {
    return Format(Translate("Exception %s in line %d:\r\n%s"), e.TypeName(), FErrorLine,
                  e.Message());
}

TPoEntry* TPoParser::Complete(TPoEntry& po) {
    if (po.Kind == ekMessage && po.MsgId.isEmpty() && !po.MsgCtxt && !po.MsgIdPlural)
        po.Kind = ekHeader;
    FReturnedStart = FEntryStart;
    FReturnedAny = true;
    return &po;
}

namespace {
bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_';
}

bool KeywordIs(QStringView word, QLatin1StringView keyword) {
    return word.size() == keyword.size() && StartsWithKeyword(word, keyword);
}

// From this length on, a string that ends its line is unescaped where it was decoded.
constexpr qsizetype LongStringInPlace = qsizetype(1) << 20;

qsizetype SkipBlanks(QStringView line, qsizetype pos) {
    while (pos < line.size() && line[pos].unicode() <= 32)
        ++pos;
    return pos;
}

// The end of the string that opens at open (the position after its closing quote), or -1.
qsizetype StringEnd(QStringView line, qsizetype open) {
    for (qsizetype from = open + 1;;) {
        const qsizetype quote = line.indexOf(u'"', from);
        if (quote < 0) return -1;
        qsizetype backslashes = 0;
        while (quote - backslashes - 1 > open && line[quote - backslashes - 1] == u'\\')
            ++backslashes;
        if (backslashes % 2 == 0) return quote + 1;
        from = quote + 1;
    }
}

// A "#|" line holds what the entry's context and ids were: a keyword of them with its strings,
// or strings that go on from the line before.
bool IsPreviousIdLine(QStringView text) {
    qsizetype pos = SkipBlanks(text, 0);
    qsizetype end = pos;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    if (end > pos) {
        const QStringView word = text.sliced(pos, end - pos);
        if (!KeywordIs(word, QLatin1StringView("MSGCTXT")) &&
            !KeywordIs(word, QLatin1StringView("MSGID")) &&
            !KeywordIs(word, QLatin1StringView("MSGID_PLURAL")))
            return false;
        pos = end;
    }
    QString scratch;
    for (pos = SkipBlanks(text, pos); pos < text.size(); pos = SkipBlanks(text, pos)) {
        if (text[pos] != u'"') return false;
        end = StringEnd(text, pos);
        if (end < 0) return false;
        try {
            AppendUnescaped(scratch, text.sliced(pos + 1, end - pos - 2));
        } catch (const Exception&) {
            return false;
        }
        pos = end;
    }
    return true;
}
} // namespace

bool TPoParser::EntryWhole() const {
    if (FNeedString) return false;
    if (entry.IsObsolete()) return FObsoleteStr;
    return FState == psStr || FState == psStrN || FState == psDomain;
}

// gettext's grammar: after a translation, a context, an id or a comment can only belong
// to the next entry. Within an obsolete entry the "#~" lines follow the same rule.
bool TPoParser::BeginsNextEntry(TTokenKind kind, QStringView comment) const {
    if (kind == tkString || kind == tkStr || kind == tkPlural || !EntryWhole()) return false;
    if (kind == tkComment && entry.IsObsolete() && comment.startsWith(u"#~")) {
        const QStringView rest = Trim(comment.sliced(2));
        return rest.startsWith(u'|') || StartsWithKeyword(rest, QLatin1StringView("MSGCTXT")) ||
               (StartsWithKeyword(rest, QLatin1StringView("MSGID")) &&
                !StartsWithKeyword(rest, QLatin1StringView("MSGID_PLURAL")));
    }
    return true;
}

qsizetype TPoParser::BytesBefore(QStringView line, qsizetype pos) const {
    if (pos == 0) return 0;
    const QStringView before = line.first(pos);
    if (FCharset.compare(u"UTF-8", Qt::CaseInsensitive) == 0) {
        qsizetype bytes = FLineBias;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const char16_t c = before[i].unicode();
            if (c < 0x80) {
                bytes += 1;
            } else if (c < 0x800) {
                bytes += 2;
            } else if (QChar::isHighSurrogate(c) && i + 1 < before.size() &&
                       QChar::isLowSurrogate(before[i + 1].unicode())) {
                bytes += 4;
                ++i;
            } else {
                bytes += 3;
            }
        }
        return bytes;
    }
    QStringEncoder encoder(FCharset.toLatin1().constData());
    const QByteArray bytes = encoder.encode(before);
    return FLineBias + bytes.size();
}

TPoEntry* TPoParser::AddLine(QStringView line, qsizetype lineStart) {
    ++LineNumber;
    FErrorLine = 0;
    FHasRest = false;
    if (SkipBlanks(line, 0) == line.size()) {
        // Blank lines are only space between tokens, but they end an obsolete entry: its "#~"
        // lines are read as lines, and a blank line is what sets one apart from the next.
        if (entryhasdata && entry.IsObsolete()) {
            entryhasdata = false;
            return Complete(entry);
        }
        return nullptr;
    }
    return Tokens(line, lineStart);
}

TPoEntry* TPoParser::More() {
    if (!FHasRest) return nullptr;
    FHasRest = false;
    FErrorLine = 0;
    const qsizetype bias = FLineBias;
    FLineBias = 0;
    TPoEntry* po = Tokens(FRest, FRestStart);
    FLineBias = bias;
    return po;
}

TPoEntry* TPoParser::Tokens(QStringView line, qsizetype lineStart) {
    try {
        for (qsizetype pos = SkipBlanks(line, 0); pos < line.size(); pos = SkipBlanks(line, pos)) {
            const QChar c = line[pos];
            TTokenKind kind = tkString;
            int index = -1;
            qsizetype end = pos;
            if (c == u'#') {
                kind = tkComment;
            } else if (IsWordChar(c)) {
                while (end < line.size() && IsWordChar(line[end]))
                    ++end;
                const QStringView word = line.sliced(pos, end - pos);
                if (KeywordIs(word, QLatin1StringView("MSGID")))
                    kind = tkId;
                else if (KeywordIs(word, QLatin1StringView("MSGSTR")))
                    kind = tkStr;
                else if (KeywordIs(word, QLatin1StringView("MSGCTXT")))
                    kind = tkCtxt;
                else if (KeywordIs(word, QLatin1StringView("MSGID_PLURAL")))
                    kind = tkPlural;
                else if (KeywordIs(word, QLatin1StringView("DOMAIN")))
                    kind = tkDomain;
                else
                    Fail(Format(Translate("Illegal line: %s"), line.sliced(pos)));
                const qsizetype open = SkipBlanks(line, end);
                if (kind == tkStr && open < line.size() && line[open] == u'[') {
                    const qsizetype close = line.indexOf(u']', open);
                    bool ok = close > open + 1;
                    index = ok ? Trim(line.sliced(open + 1, close - open - 1)).toInt(&ok) : 0;
                    if (!ok || index < 0)
                        Fail(Format(Translate("Illegal line: %s"), line.sliced(open)));
                    end = close + 1;
                }
            } else if (c != u'"') {
                Fail(Format(Translate("Illegal line: %s"), line.sliced(pos)));
            }
            const QStringView comment = kind == tkComment ? line.sliced(pos) : QStringView();

            if (entryhasdata && BeginsNextEntry(kind, comment)) {
                // The rest of the line waits for More(), so that an error in it comes after
                // the entry it ended.
                FRest = line.sliced(pos);
                FRestStart = lineStart + BytesBefore(line, pos);
                FHasRest = true;
                std::swap(entry, FDone);
                entryhasdata = false;
                return Complete(FDone);
            }
            if (!entryhasdata) {
                StartEntry(lineStart + BytesBefore(line, pos));
                entryhasdata = true;
            }
            if (kind == tkComment) {
                Comment(comment);
                break;
            }
            if (kind == tkString)
                pos = String(line, pos);
            else {
                Keyword(kind, index);
                pos = end;
            }
        }
    } catch (const Exception& e) {
        ThrowAtLine(e);
    }
    return nullptr;
}

TPoEntry* TPoParser::TakeComplete() {
    if (!entryhasdata || FHasRest || !EntryWhole()) return nullptr;
    entryhasdata = false;
    return Complete(entry);
}

TPoEntry* TPoParser::Finish() {
    ++LineNumber;
    FErrorLine = 0;
    if (!entryhasdata) return nullptr;
    entryhasdata = false;
    try {
        if (FNeedString) Fail(Translate("A keyword without its string."));
        if (FState == psId || FState == psPlural) FailMissingMsgstr();
        if (FState == psCtxt) Fail(Translate("msgctxt without msgid."));
    } catch (const Exception& e) {
        ThrowAtLine(e);
    }
    // Comments after the last entry belong to none; like obsolete entries they are kept
    // and written back where they stand.
    if (FState == psNone && FReturnedAny) entry.Kind = ekObsolete;
    return Complete(entry);
}

// Flag lines and bare comment lines repeat thousands of times in a large catalog; they
// share one text.
QString TPoParser::Interned(QStringView line) {
    for (const QString& known : FInterned)
        if (known == line) return known;
    QString text = line.toString();
    if (FInterned.size() < 64) FInterned.append(text);
    return text;
}

// A comment runs to the end of its line and keeps its trailing blanks: it is the
// translator's text.
void TPoParser::Comment(QStringView line) {
    if (FNeedString) Fail(Translate("A keyword without its string."));
    if (FState == psId || FState == psPlural) FailMissingMsgstr();
    if (FState == psCtxt) Fail(Translate("A comment between the keywords of an entry."));
    const char16_t second = line.size() > 1 ? line[1].unicode() : 0;
    if (second == u',') {
        entry.FlagCommentList.append(Interned(line));
        if (FlagLineHasFuzzy(line)) entry.Fuzzy = true;
    } else if (second == u' ' || second == u'\t' || Trim(line).size() == 1) {
        // A bare "#" is an empty translator comment; it stays among its neighbours.
        entry.UserCommentList.append(line.size() <= 2 ? Interned(line) : line.toString());
    } else if (second == u'~') {
        if (FState == psNone) entry.Kind = ekObsolete;
        if (StartsWithKeyword(Trim(line.sliced(2)), QLatin1StringView("MSGSTR")))
            FObsoleteStr = true;
        entry.HistCommentList.append(line.toString());
    } else {
        if (second == u'|' && !IsPreviousIdLine(line.sliced(2)))
            Fail(Format(Translate("This previous-id line holds no msgctxt, msgid or "
                                  "msgid_plural with its strings: %s"),
                        line));
        entry.AutoCommentList.append(line.toString());
    }
}

void TPoParser::Keyword(TTokenKind kind, int index) {
    if (FNeedString) Fail(Translate("A keyword without its string."));
    FNeedString = true;
    switch (kind) {
    case tkCtxt:
        if (FState == psId || FState == psPlural) FailMissingMsgstr();
        if (FState != psNone || entry.IsObsolete())
            Fail(Translate("msgctxt can only begin an entry."));
        FState = psCtxt;
        entry.MsgCtxt.emplace();
        break;
    case tkPlural:
        if (FState != psId)
            Fail(FState == psPlural ? Translate("A second msgid_plural.")
                                    : Translate("msgid_plural must follow the msgid."));
        FState = psPlural;
        entry.MsgIdPlural.emplace();
        break;
    case tkId:
        if (FState == psId || FState == psPlural) FailMissingMsgstr();
        if (entry.IsObsolete()) Fail(Translate("msgid inside an obsolete entry."));
        FState = psId;
        entry.IdLine = LineNumber;
        break;
    case tkDomain:
        if (FState == psId || FState == psPlural) FailMissingMsgstr();
        if (FState != psNone || entry.IsObsolete())
            Fail(Translate("A domain directive inside an entry."));
        // The directive belongs to no message: it is kept and written back where it stands.
        FState = psDomain;
        entry.Kind = ekObsolete;
        break;
    case tkStr:
        if (index >= 0) {
            if ((FState == psPlural && index == 0) || (FState == psStrN && index == FNextForm)) {
                entry.Translations.resize(index + 1);
            } else if (FState == psId) {
                Fail(Format(Translate("msgstr[%d] without msgid_plural."), index));
            } else if (FState == psStrN || FState == psPlural) {
                Fail(Format(Translate("msgstr[%d] out of order: msgstr[%d] expected."), index,
                            FState == psPlural ? 0 : FNextForm));
            } else {
                Fail(Translate("msgstr without msgid."));
            }
            FNextForm = index + 1;
            FState = psStrN;
        } else {
            if (FState == psPlural) Fail(Translate("msgid_plural needs msgstr[0], not msgstr."));
            if (FState == psStr || FState == psStrN) Fail(Translate("A second msgstr."));
            if (FState != psId) Fail(Translate("msgstr without msgid."));
            FState = psStr;
            entry.Translations.resize(1);
        }
        break;
    default:
        break;
    }
}

qsizetype TPoParser::String(QStringView line, qsizetype open) {
    const qsizetype end = StringEnd(line, open);
    if (end < 0)
        Fail(Format(Translate("The string is not closed in its line: %s"), line.sliced(open)));
    if (FState == psNone || (FState == psDomain && !FNeedString))
        Fail(Format(Translate("Illegal line: %s"), line.sliced(open)));
    const QStringView inner = line.sliced(open + 1, end - open - 2);
    // A very long string that ends its line is unescaped in the reader's buffer, which becomes
    // the text: one long line costs its text once, not twice.
    QString* target = nullptr;
    switch (FState) {
    case psCtxt:
        target = &*entry.MsgCtxt;
        break;
    case psId:
        target = &entry.MsgId;
        break;
    case psPlural:
        target = &*entry.MsgIdPlural;
        break;
    case psStr:
    case psStrN:
        target = &entry.Translations.last();
        break;
    default:
        break;
    }
    if (target && target->isEmpty() && FReader && inner.size() >= LongStringInPlace &&
        SkipBlanks(line, end) == line.size()) {
        const qsizetype from = inner.data() - line.data();
        const QChar* lineData = line.data();
        QString buffer = FReader->TakeLastLine(line);
        if (!buffer.isNull()) {
            const qsizetype at = (lineData - buffer.constData()) + from;
            UnescapeInPlace(buffer, at, inner.size());
            *target = std::move(buffer);
            FNeedString = false;
            return line.size();
        }
    }
    switch (FState) {
    case psCtxt:
        AppendUnescaped(*entry.MsgCtxt, inner);
        break;
    case psId:
        AppendUnescaped(entry.MsgId, inner);
        break;
    case psPlural:
        AppendUnescaped(*entry.MsgIdPlural, inner);
        break;
    case psDomain: {
        QString name;
        AppendUnescaped(name, inner);
        entry.HistCommentList.append(QStringLiteral("domain ") + EscapeText(name, true));
        break;
    }
    default:
        AppendUnescaped(entry.Translations.last(), inner);
    }
    FNeedString = false;
    return end;
}

TPoEntry* TPoParser::ReadNextEntry(TPoLineReader& file, bool finishAtEnd) {
    FCharset = file.CharsetName();
    struct TReaderInHand {
        TPoLineReader*& reader;
        ~TReaderInHand() { reader = nullptr; }
    } inHand{FReader};
    FReader = &file;
    if (FPendingError) {
        FErrorLine = FPendingErrorLine;
        const Exception e(*FPendingError);
        FPendingError.reset();
        throw e;
    }
    for (;;) {
        if (FHasRest) {
            if (TPoEntry* po = More()) return po;
            continue;
        }
        if (file.AtEnd()) return finishAtEnd ? Finish() : nullptr;
        QStringView line;
        try {
            line = file.ReadLine();
        } catch (const Exception& e) {
            ++LineNumber;
            FErrorLine = LineNumber;
            // An entry that is whole before the line is read first, as a reading that begins
            // at the line sees it; the line fails at the next call.
            if (TPoEntry* po = TakeComplete()) {
                FPendingError = AtLine(e);
                FPendingErrorLine = FErrorLine;
                FErrorLine = 0;
                return po;
            }
            ThrowAtLine(e);
        }
        FLineBias = 0;
        if (line.startsWith(QChar(0xFEFF))) {
            line = line.sliced(1);
            FLineBias = BytesBefore(u"\uFEFF", 1);
        }
        if (TPoEntry* po = AddLine(line, file.LineStart())) return po;
    }
}
