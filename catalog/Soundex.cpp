#include "catalog/Soundex.h"

namespace {
// Digit of each letter A..Z; '0' for letters that carry no digit.
constexpr char Codes[] = "01230120022455012623010202";

QChar AsciiUpper(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? QChar(char16_t(u - 32)) : c;
}
bool IsAsciiLetter(QChar c) {
    const char16_t u = AsciiUpper(c).unicode();
    return u >= u'A' && u <= u'Z';
}
} // namespace

QString Soundex(QStringView text, int length) {
    length = std::max(length, 1);
    qsizetype i = 0;
    while (i < text.size() && !IsAsciiLetter(text[i]))
        ++i;
    if (i == text.size()) return {};
    const QChar first = AsciiUpper(text[i]);
    QString code(first);
    char last = Codes[first.unicode() - u'A'];
    for (++i; i < text.size() && code.size() < length; ++i) {
        const QChar c = AsciiUpper(text[i]);
        if (!IsAsciiLetter(c)) continue;
        const char digit = Codes[c.unicode() - u'A'];
        // H and W do not separate two consonants of the same group.
        if (c == u'H' || c == u'W') continue;
        if (digit != '0' && digit != last) code += QLatin1Char(digit);
        last = digit;
    }
    while (code.size() < length)
        code += u'0';
    return code;
}
