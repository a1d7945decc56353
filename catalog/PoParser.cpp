#include "PoParser.h"

#include "Exception.h"
#include "Format.h"
#include "Translate.h"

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
    if (line.size() < keyword.size())
        return false;
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        char16_t c = line[i].unicode();
        if (c >= u'a' && c <= u'z')
            c -= 32;
        if (c != char16_t(keyword[i].unicode()))
            return false;
    }
    return true;
}

// The flags of a "#," line, each without surrounding blanks.
QList<QStringView> FlagsOf(QStringView line) {
    QList<QStringView> flags;
    for (QStringView flag : line.sliced(2).split(u','))
        if (!(flag = Trim(flag)).isEmpty())
            flags.append(flag);
    return flags;
}

bool IsFuzzyFlag(QStringView flag) { return flag.compare(u"fuzzy", Qt::CaseInsensitive) == 0; }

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
    if (list.isEmpty())
        return;
    const QString block = list.join(str.LineBreak());
    QStringView trimmed = block;
    while (!trimmed.isEmpty() && trimmed.front().unicode() <= 32)
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && (trimmed.back() == u'\r' || trimmed.back() == u'\n'))
        trimmed.chop(1);
    if (!Trim(trimmed).isEmpty())
        StreamWriteln(str, trimmed);
}

constexpr qsizetype ReadBlock = 1 << 20;
constexpr qsizetype CharsetProbe = 1 << 16;

} // namespace

bool IsEmptyTranslation(QStringView msgStr) {
    for (const QChar c : msgStr)
        if (c.unicode() != 0)
            return false;
    return true;
}

bool FlagLineHasFuzzy(QStringView line) {
    for (QStringView flag : FlagsOf(line))
        if (IsFuzzyFlag(flag))
            return true;
    return false;
}

// ---------------------------------------------------------------- TPoEntry

void TPoEntry::Clear() {
    UserCommentList.clear();
    AutoCommentList.clear();
    HistCommentList.clear();
    FlagCommentList.clear();
    IdEntry = -1;
    IdLine = 0;
    MsgId.clear();
    MsgStr.clear();
    Merged = false;
    Fuzzy = false;
}

QStringList TPoEntry::FlagLines() const {
    bool hasFuzzy = false;
    for (const QString& line : FlagCommentList)
        hasFuzzy = hasFuzzy || FlagLineHasFuzzy(line);
    if (hasFuzzy == Fuzzy)
        return FlagCommentList;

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

void TPoEntry::WriteToStream(TPoStream& str, bool WriteComments) const {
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
    for (const QString& line : FlagLines())
        StreamWriteln(str, line);
    if (WriteComments)
        WriteCommentList(str, AutoCommentList.sliced(previousAt));

    if (MsgId.startsWith(u"#*")) {
        WriteCommentList(str, HistCommentList);
        StreamWriteln(str, u"");
        return;
    }

    const qsizetype nul = MsgId.indexOf(QChar(0));
    if (nul >= 0) {
        WriteKeyText(str, u"msgid", QStringView(MsgId).first(nul), false);
        WriteKeyText(str, u"msgid_plural", QStringView(MsgId).sliced(nul + 1), false);
    } else {
        WriteKeyText(str, u"msgid", MsgId, false);
    }
    if (nul >= 0 || MsgStr.contains(QChar(0))) {
        int index = 0;
        for (QStringView form : QStringView(MsgStr).split(QChar(0)))
            WriteKeyText(str, QStringLiteral("msgstr[%1]").arg(index++), form, false);
    } else {
        WriteKeyText(str, u"msgstr", MsgStr, MsgId.isEmpty());
    }
    StreamWriteln(str, u"");
}

// ---------------------------------------------------------------- reading

QString DetectPoCharset(QByteArrayView head) {
    if (head.startsWith("\xEF\xBB\xBF"))
        return {};
    // A head shorter than the probe is the whole file: its last line and its end count.
    const bool wholeFile = head.size() < CharsetProbe;
    // Every charset a PO file may declare keeps ASCII as it is, so the header can be
    // read as Latin-1 before the charset is known.
    const QString text = QString::fromLatin1(head.first(std::min(head.size(), CharsetProbe)));
    TPoParser parser;
    auto charsetOf = [](const TPoEntry& po) {
        if (!po.MsgId.isEmpty())
            return QString();
        TPoHeader header;
        header.FromText(po.MsgStr);
        return CharsetOfContentType(header.GetValue(hiContentType));
    };
    try {
        qsizetype pos = 0;
        while (pos < text.size()) {
            qsizetype nl = text.indexOf(u'\n', pos);
            if (nl < 0 && !wholeFile)
                return {}; // the header goes on beyond the probe
            if (nl < 0)
                nl = text.size();
            const TPoEntry* po = parser.AddLine(QStringView(text).sliced(pos, nl - pos));
            pos = nl + 1;
            if (po)
                return charsetOf(*po);
        }
        if (wholeFile)
            if (const TPoEntry* po = parser.AddLine(QStringView()))
                return charsetOf(*po);
    } catch (const Exception&) {
        // The real parse reports the error with its line.
    }
    return {};
}

namespace {
// Built in place from the name: a moved converter forgets the errors it meets.
QString ResolveDecoderName(const QString& charset) {
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return QString::fromLatin1(decoder.name());
    }
    return QStringLiteral("UTF-8");
}
} // namespace

TPoLineReader::TPoLineReader(QIODevice& device)
    : FDevice(device), FCharsetName(ResolveDecoderName(DetectPoCharset(device.peek(CharsetProbe)))),
      FDecoder(FCharsetName.toLatin1().constData()) {}

bool TPoLineReader::Fill() {
    if (FEof)
        return false;
    FBuffer.remove(0, FPos);
    FPos = 0;
    QByteArray bytes = FDevice.read(ReadBlock);
    if (bytes.isEmpty()) {
        if (!FDevice.atEnd())
            throw EInOutError(Format(Translate("Error reading file: %s"), FDevice.errorString()));
        FEof = true;
        return false;
    }
    const qsizetype old = FBuffer.size();
    FBuffer.resize(old + FDecoder.requiredSpace(bytes.size()));
    QChar* end = FDecoder.appendToBuffer(FBuffer.data() + old, bytes);
    FBuffer.resize(end - FBuffer.constData());
    return true;
}

bool TPoLineReader::AtEnd() {
    while (FPos >= FBuffer.size())
        if (!Fill())
            return true;
    return false;
}

QStringView TPoLineReader::ReadLine() {
    qsizetype searchFrom = FPos;
    for (;;) {
        const qsizetype nl = FBuffer.indexOf(u'\n', searchFrom);
        if (nl >= 0) {
            QStringView line = QStringView(FBuffer).sliced(FPos, nl - FPos);
            FPos = nl + 1;
            const bool crLf = line.endsWith(u'\r');
            if (crLf)
                line.chop(1);
            if (!FLineBreakKnown) {
                FLineBreak = crLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
                FLineBreakKnown = true;
            }
            return line;
        }
        const qsizetype scanned = FBuffer.size() - FPos;
        if (!Fill()) {
            QStringView line = QStringView(FBuffer).sliced(FPos);
            FPos = FBuffer.size();
            if (line.endsWith(u'\r'))
                line.chop(1);
            return line;
        }
        searchFrom = FPos + scanned;
    }
}

// ---------------------------------------------------------------- TPoParser

// Clear, but the texts keep their buffers: the parser builds one entry after another in
// the same object.
void TPoParser::ClearKeepingCapacity() {
    entry.UserCommentList.clear();
    entry.AutoCommentList.clear();
    entry.HistCommentList.clear();
    entry.FlagCommentList.clear();
    entry.IdEntry = -1;
    entry.IdLine = 0;
    entry.MsgId.truncate(0);
    entry.MsgStr.truncate(0);
    entry.Merged = false;
    entry.Fuzzy = false;
}

TPoEntry* TPoParser::AddLine(QStringView line) {
    ++LineNumber;
    const QStringView trimmed = Trim(line);
    if (!trimmed.isEmpty()) {
        if (!entryhasdata)
            ClearKeepingCapacity();
        try {
            ProcessLine(trimmed, line.sliced(trimmed.data() - line.data()));
        } catch (const Exception& e) {
            throw Exception(Format(Translate("Exception %s in line %d:\r\n%s"), e.TypeName(),
                                   LineNumber, e.Message()));
        }
    }
    TPoEntry* result = trimmed.isEmpty() && entryhasdata ? &entry : nullptr;
    entryhasdata = !trimmed.isEmpty();
    return result;
}

// Flag lines and bare comment lines repeat thousands of times in a large catalog; they
// share one text.
QString TPoParser::Interned(QStringView line) {
    for (const QString& known : FInterned)
        if (known == line)
            return known;
    QString text = line.toString();
    if (FInterned.size() < 64)
        FInterned.append(text);
    return text;
}

void TPoParser::ProcessLine(QStringView line, QStringView comment) {
    if (line.startsWith(u'#')) {
        // Comments keep trailing blanks: they are the translator's text.
        line = comment;
        const char16_t second = line.size() > 1 ? line[1].unicode() : 0;
        if (second == u',') {
            entry.FlagCommentList.append(Interned(line));
            if (FlagLineHasFuzzy(line))
                entry.Fuzzy = true;
        } else if (second == u' ' || second == u'\t' || Trim(line).size() == 1) {
            // A bare "#" is an empty translator comment; it stays among its neighbours.
            entry.UserCommentList.append(line.size() <= 2 ? Interned(line) : line.toString());
        } else if (second == u'~') {
            if (entry.MsgId.isEmpty())
                entry.MsgId = QStringLiteral("#*") + QString::number(++HistCount);
            entry.HistCommentList.append(line.toString());
        } else {
            entry.AutoCommentList.append(line.toString());
        }
        return;
    }

    QStringView rest = line;
    if (StartsWithKeyword(rest, QLatin1StringView("MSGID_PLURAL"))) {
        IsMsgId = true;
        rest = Trim(rest.sliced(12));
        entry.MsgId += QChar(0);
    }
    if (StartsWithKeyword(rest, QLatin1StringView("MSGID"))) {
        IsMsgId = true;
        entry.IdLine = LineNumber;
        rest = Trim(rest.sliced(5));
    }
    if (StartsWithKeyword(rest, QLatin1StringView("MSGSTR"))) {
        IsMsgId = false;
        rest = rest.sliced(6);
        if (rest.startsWith(u'[')) {
            if (rest.size() < 2 || rest[1] != u'0')
                entry.MsgStr += QChar(0);
            rest = rest.sliced(std::min<qsizetype>(3, rest.size()));
        }
        rest = Trim(rest);
    }
    if (rest.isEmpty() || !rest.startsWith(u'"') || !rest.endsWith(u'"'))
        throw Exception(Format(Translate("Illegal line: %s"), rest));
    const QStringView inner = rest.size() >= 2 ? rest.sliced(1, rest.size() - 2) : QStringView();
    AppendUnescaped(IsMsgId ? entry.MsgId : entry.MsgStr, inner);
}

TPoEntry* TPoParser::ReadNextEntry(TPoLineReader& file) {
    for (;;) {
        if (file.AtEnd())
            return AddLine(QStringView());
        QStringView line = file.ReadLine();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.sliced(1);
        if (TPoEntry* po = AddLine(line))
            return po;
    }
}
