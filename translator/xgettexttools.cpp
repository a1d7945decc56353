/*
 * Turns the bytes of a source file into text and back, and supplies the small text helpers that
 * scanning needs. The bytes are checked for a byte-order mark, then for valid UTF-8, and only then
 * read in the single-byte code page; the encoding found is kept with the text, so that encoding
 * with it later gives the same form of file. A separate test of the file name, directives and
 * neighbouring folders tells Lazarus units, which are taken as UTF-8 where their bytes allow it.
 * Faults in marked files are thrown with the file and line rather than replaced silently, because
 * changed characters would end up in a written copy.
 */
#include "translator/xgettexttools.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "translator/BinaryForm.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>

// Counts every control character, NUL and tab included, as blank, but not the no-break space
// U+00A0.
bool IsBlank(QChar c) {
    return c.unicode() <= 32;
}

namespace {

bool IsAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

} // namespace

// The second loop stops at b, so a text of blanks alone gives an empty string and not a negative
// length.
QString TrimText(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

QString TrimLeftText(QStringView s) {
    qsizetype b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return s.mid(b).toString();
}

QString TrimRightText(QStringView s) {
    qsizetype e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.left(e).toString();
}

// Changes only a to z, so the length stays the same and the result does not depend on the locale;
// "ä" is left as it is.
QString UpperAscii(QStringView s) {
    QString r = s.toString();
    for (QChar& c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    return r;
}

bool IsIdentChar(QChar c) {
    return IsAsciiLetter(c) || (c.unicode() >= '0' && c.unicode() <= '9') || c == u'_';
}

// An empty text or a leading digit is refused; letters outside ASCII are refused too.
bool IsIdentifier(QStringView s) {
    if (s.isEmpty() || !(IsAsciiLetter(s[0]) || s[0] == u'_')) return false;
    for (QChar c : s.mid(1))
        if (!IsIdentChar(c)) return false;
    return true;
}

// A NUL becomes the two characters "#0", so the result grows by one for each NUL and positions in
// it no longer match those in s.
QString MaskNulChars(QStringView s) {
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() == 0)
            r += QStringLiteral("#0");
        else
            r += c;
    }
    return r;
}

// Returns a 1-based position, 0 when nothing is found. For "+" in 'a+b'+c the first plus is inside
// the quotes and the result is 6. A doubled quote inside a literal toggles twice, which leaves the
// state as it was.
int PosOutsideQuotes(QStringView substr, QStringView s) {
    bool inQuotes = false;
    for (qsizetype i = 0; i + substr.size() <= s.size(); ++i) {
        // An empty substring is looked for at the end too, where there is no character.
        if (i < s.size() && s[i] == u'\'') inQuotes = !inQuotes;
        // Tested after the toggle, so an opening quote already counts as inside and a closing one
        // as outside. Only the start of the match has to be outside.
        if (!inQuotes && s.mid(i, substr.size()) == substr) return int(i + 1);
    }
    return 0;
}

TCodePage::TCodePage(const QString& name)
    : FName(name), FDecoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless) {
    if (!FDecoder.isValid()) throw Exception(Format(Translate("Unknown code page \"%s\""), name));
}

// Bytes the code page does not define raise no error here; DecodeStrict is the one that reports
// them.
QString TCodePage::Decode(QByteArrayView bytes) {
    return FDecoder.decode(bytes);
}

// A decoder of its own starts without an earlier error and lets the method be const. The text is
// written to out even when the result is false.
bool TCodePage::DecodeStrict(QByteArrayView bytes, QString& out) const {
    QStringDecoder decoder(FName.toLatin1().constData(), QStringConverter::Flag::Stateless);
    out = decoder.decode(bytes);
    return !decoder.hasError();
}

bool TCodePage::Encode(QStringView text, QByteArray& out) const {
    QStringEncoder encoder(FName.toLatin1().constData(), QStringConverter::Flag::Stateless);
    // The conversion runs when the encoder's result is assigned to the byte array, so hasError
    // means something only after this line.
    out = encoder.encode(text);
    return !encoder.hasError();
}

bool TCodePage::Fits(QStringView text) const {
    QByteArray ignored;
    return Encode(text, ignored);
}

// Throws when a byte has no character in the code page, where TCodePage::Decode would go on.
QString StringFromAnsi(const QByteArray& s, const TCodePage& codePage) {
    if (s.isEmpty()) return QString();
    QString r;
    if (!codePage.DecodeStrict(s, r))
        throw Exception(Translate("Cannot convert ansistring to string with specified codepage"));
    return r;
}

// Data shorter than a mark cannot match it. Without a mark the result is ueCodePage and the length
// 0, which callers can use directly as the offset of the text.
TUnitEncoding DetectByteOrderMark(QByteArrayView data, int* markLength) {
    TUnitEncoding e = ueCodePage;
    int n = 0;
    if (data.startsWith("\xEF\xBB\xBF")) {
        e = ueUtf8Bom;
        n = 3;
    } else if (data.startsWith("\xFF\xFE")) {
        e = ueUtf16LE;
        n = 2;
    } else if (data.startsWith("\xFE\xFF")) {
        e = ueUtf16BE;
        n = 2;
    }
    if (markLength) *markLength = n;
    return e;
}

namespace {

// The offset of the first byte that does not start valid UTF-8, -1 when all do. Strict UTF-8: no
// overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
qsizetype FirstInvalidUtf8(QByteArrayView data) {
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        int more = 0;
        // min is the smallest code point that needs this many bytes. The bytes C0 80 give cp 0,
        // below 0x80, and are refused as overlong.
        char32_t min = 0, cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return i;
        }
        // The last byte needed is at i + more. With E2 82 at the end of two bytes, 0 + 2 >= 2, so
        // the cut sequence is reported at its first byte.
        if (i + more >= n) return i;
        for (int k = 1; k <= more; ++k) {
            const unsigned char d = static_cast<unsigned char>(data[i + k]);
            if ((d & 0xC0) != 0x80) return i;
            // Each following byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is
            // U+20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Needs the complete code point: ED A0 80 has well-formed bytes but yields U+D800, a
        // surrogate.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += more + 1;
    }
    return -1;
}

bool IsValidUtf8(QByteArrayView data) {
    return FirstInvalidUtf8(data) < 0;
}

} // namespace

// On false, out keeps what it held.
bool Utf8Decodes(QByteArrayView bytes, QString& out) {
    if (!IsValidUtf8(bytes)) return false;
    out = QString::fromUtf8(bytes);
    return true;
}

// Returns 0 when all bytes are valid, else a 1-based line: for "a", a line feed, "b" and the byte
// FF it is 2. Only line feeds are counted.
int FirstNonUtf8Line(QByteArrayView bytes) {
    const qsizetype bad = FirstInvalidUtf8(bytes);
    return bad < 0 ? 0 : int(bytes.first(bad).count('\n')) + 1;
}

// Takes each character as a byte value and reads the bytes in the code page: 192 becomes U+0410 in
// windows-1251. One character above 255 shows that the value is not made of bytes, and the whole
// value is returned unchanged. A byte the code page lacks throws through StringFromAnsi.
QString CodePageCodes(const QString& value, const TCodePage& codePage) {
    QByteArray bytes(value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (u > 255) return value;
        bytes[i] = char(u);
    }
    return StringFromAnsi(bytes, codePage);
}

// A mark decides whatever detectUtf8 says. Plain ASCII is valid UTF-8 as well but is reported as
// ueCodePage, since nothing in it speaks for UTF-8.
TUnitEncoding DetectUnitEncoding(QByteArrayView data, bool detectUtf8) {
    const TUnitEncoding mark = DetectByteOrderMark(data);
    if (mark != ueCodePage || !detectUtf8) return mark;
    bool ascii = true;
    for (char c : data)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    return !ascii && IsValidUtf8(data) ? ueUtf8 : ueCodePage;
}

namespace {

[[noreturn]] void ThrowNotAsMarked(const QString& fileName, int line, const char* charset) {
    throw EReadError(FileLineMessage(
        fileName, line,
        Format(Translate("not %s, though its byte-order mark says so"), QString(charset))));
}

// The position of the first surrogate that is not half of a pair, -1 when there is none.
qsizetype FirstUnpairedSurrogate(QStringView t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!t[i].isSurrogate()) continue;
        // A proper pair is stepped over as a whole, so its low half is not met alone on the next
        // turn.
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
            ++i;
        else
            return i;
    }
    return -1;
}

// The first line end found stands for the whole text; with none, LineEnd is not touched. An empty
// text counts as ending with a line end.
void FindLineEnd(TUnitText& r) {
    const QString& t = r.Text;
    const auto end =
        std::find_if(t.cbegin(), t.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    const qsizetype i = end == t.cend() ? -1 : end - t.cbegin();
    if (i >= 0) {
        if (t[i] == u'\n')
            r.LineEnd = QStringLiteral("\n");
        else if (i + 1 < t.size() && t[i + 1] == u'\n')
            r.LineEnd = QStringLiteral("\r\n");
        else
            r.LineEnd = QStringLiteral("\r");
    }
    r.EndsWithLineEnd = t.isEmpty() || t.endsWith(u'\n') || t.endsWith(u'\r');
}

} // namespace

namespace {

enum TFolderFiles { ffLazarusProject, ffLazarusForm };

// Whether a folder holds a Lazarus project or package file, or a Lazarus form. A tree of units
// shares a few folders: each is listed again only when it has changed since.
bool FolderHolds(const QString& folder, TFolderFiles kind) {
    struct TKnown {
        QDateTime Changed;
        bool Holds = false;
    };
    // Shared by all calls in the process, so each access to the table is made under the mutex.
    static QMutex mutex;
    static QHash<QString, TKnown> known;
    // The kind is a single digit in front of the path, which keeps the two answers for one folder
    // apart.
    const QString key = QString::number(kind) + folder;
    // Taken before the folder is listed. If a file is added in between, the stored time is the
    // older one and the next call lists the folder again.
    const QDateTime changed = QFileInfo(folder).lastModified();
    {
        const QMutexLocker lock(&mutex);
        if (const auto found = known.constFind(key);
            found != known.cend() && found->Changed == changed)
            return found->Holds;
    }
    const QStringList patterns = kind == ffLazarusForm
                                     ? QStringList{QStringLiteral("*.lfm")}
                                     : QStringList{QStringLiteral("*.lpi"), QStringLiteral("*.lpr"),
                                                   QStringLiteral("*.lpk")};
    // The listing runs without the lock, so a slow folder does not hold up other threads. Two
    // threads may list the same folder; the later insert replaces the earlier.
    const bool holds = !QDir(folder).entryList(patterns, QDir::Files).isEmpty();
    const QMutexLocker lock(&mutex);
    known.insert(key, {changed, holds});
    return holds;
}

// Looks in the unit's folder and up to three above it, four in all: for /a/b/c/d/u.pas these are
// d, c, b and a. It ends early when there is no parent to go to.
bool InLazarusProject(const QFileInfo& unit) {
    QDir folder(unit.absolutePath());
    for (int up = 0; up <= 3; ++up) {
        if (FolderHolds(folder.absolutePath(), ffLazarusProject)) return true;
        if (!folder.cdUp()) break;
    }
    return false;
}

} // namespace

// The tests run from the cheapest to those that list folders. The extension, a UTF-8 codepage
// directive or a form of the same name each settle it alone; a mode directive or other forms in
// the folder count only together with a project or package file nearby.
bool IsLazarusUnit(const QString& fileName, QByteArrayView data) {
    const QFileInfo info(fileName);
    if (info.suffix().compare(u"lpr", Qt::CaseInsensitive) == 0) return true;
    // Directives are ASCII: the bytes read as Latin-1 find them in any encoding but UTF-16.
    const QString text = QString::fromLatin1(data);
    static const QRegularExpression codePageUtf8(QStringLiteral("\\{\\$codepage\\s+utf-?8\\s*\\}"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (codePageUtf8.match(text).hasMatch()) return true;
    const QString base = info.path() + u'/' + info.completeBaseName();
    if (QFileInfo::exists(base + QStringLiteral(".lfm"))) return true;
    static const QRegularExpression mode(QStringLiteral("\\{\\$mode\\s+[a-z]+\\s*\\}"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A unit without a mode of its own among the forms of a project takes the project's.
    if (!mode.match(text).hasMatch() && !FolderHolds(info.absolutePath(), ffLazarusForm))
        return false;
    return InLazarusProject(info);
}

TUnitText DecodeUnitText(const QByteArray& data, const QString& fileName, TCodePage& codePage,
                         bool detectUtf8, bool lazarus) {
    TUnitText r;
    int mark = 0;
    DetectByteOrderMark(data, &mark);
    r.Encoding = DetectUnitEncoding(data, detectUtf8);
    // Applies even when detectUtf8 is off, and to plain ASCII too. A mark still wins, and a
    // Lazarus unit whose bytes are not UTF-8 keeps the encoding found above, the code page.
    if (lazarus && mark == 0 && IsValidUtf8(data)) r.Encoding = ueUtf8;
    // The mark is cut off here for every encoding, so the branches below and their line counts
    // deal with the text alone.
    const QByteArrayView body = QByteArrayView(data).sliced(mark);
    switch (r.Encoding) {
    case ueCodePage:
        r.Text = codePage.Decode(body);
        break;
    case ueUtf8Bom:
        // Decoded as it stands, a byte that is no UTF-8 would change in the copy.
        if (const int line = FirstNonUtf8Line(body)) ThrowNotAsMarked(fileName, line, "UTF-8");
        [[fallthrough]];
    case ueUtf8:
        // The mark is already cut off; a second U+FEFF is the unit's text.
        r.Text = Utf8Text(body);
        break;
    case ueUtf16LE:
    case ueUtf16BE: {
        // ConvertInitialBom keeps a U+FEFF at the start of body as text; the decoder would
        // otherwise drop it as a mark, though the real one is already gone.
        QStringDecoder d(
            r.Encoding == ueUtf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        r.Text = d.decode(body);
        // An odd byte at the end, half a character, which the copy would change.
        if (body.size() % 2 != 0 || d.hasError())
            ThrowNotAsMarked(fileName, int(r.Text.count(u'\n')) + 1, "UTF-16");
        // The decoder keeps a lone surrogate; it is no character, as in UTF-8.
        if (const qsizetype bad = FirstUnpairedSurrogate(r.Text); bad >= 0)
            ThrowNotAsMarked(fileName, int(QStringView(r.Text).first(bad).count(u'\n')) + 1,
                             "UTF-16");
        break;
    }
    }
    FindLineEnd(r);
    return r;
}

// An empty file gives an empty array and no error. Since readAll cannot tell a failed read from a
// short file, the error state is asked afterwards.
QByteArray ReadWholeFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            Format(Translate("Cannot open file \"%s\": %s"), fileName, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(
            Format(Translate("Cannot read file \"%s\": %s"), fileName, file.errorString()));
    return data;
}

// Takes CR, LF and CR LF as line ends, even mixed. Empty lines in the middle are kept, but a line
// end at the close adds none: "a", CR LF, "b", LF gives two lines, and an empty text gives none.
QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a further, empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

// The counterpart of DecodeUnitText, which cuts the mark off: the marked encodings get it back
// here. Only the code page can lack a character of the text, and then it throws instead of
// returning bytes with substitutes.
QByteArray EncodeUnitText(const QString& text, TUnitEncoding encoding, const TCodePage& codePage,
                          const QString& fileName) {
    switch (encoding) {
    case ueUtf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case ueUtf8:
        return text.toUtf8();
    case ueUtf16LE:
    case ueUtf16BE: {
        QStringEncoder e(encoding == ueUtf16LE ? QStringConverter::Utf16LE
                                               : QStringConverter::Utf16BE,
                         QStringConverter::Flag::WriteBom);
        return e.encode(text);
    }
    case ueCodePage:
        break;
    }
    QByteArray out;
    if (!codePage.Encode(text, out))
        throw EInOutError(Format(Translate("File \"%s\" holds characters that code page %s "
                                           "cannot hold"),
                                 fileName, codePage.Name()));
    return out;
}
