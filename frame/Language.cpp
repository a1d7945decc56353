/*
 * Turns a Windows language identifier or the locale environment into a two-letter language code,
 * with "en" as the answer when the source gives no usable one.
 */
#include "frame/Language.h"

#include <QtGlobal>

QString LanguageCodeFromId(int langId) {
    struct Entry {
        int Id;
        const char* Code;
    };
    static const Entry table[] = {
        {1, "ar"},   {2, "bg"},   {3, "ca"},   {4, "zh"},   {5, "cs"},   {6, "da"},   {7, "de"},
        {8, "el"},   {9, "en"},   {10, "es"},  {11, "fi"},  {12, "fr"},  {14, "hu"},  {15, "is"},
        {16, "it"},  {17, "ja"},  {18, "ko"},  {19, "nl"},  {20, "no"},  {21, "pl"},  {22, "pt"},
        {23, "rm"},  {24, "ro"},  {25, "ru"},  {26, "hr"},  {27, "sk"},  {28, "sq"},  {29, "sv"},
        {30, "th"},  {31, "tr"},  {32, "ur"},  {33, "id"},  {34, "uk"},  {35, "be"},  {36, "sl"},
        {37, "et"},  {38, "lv"},  {39, "lt"},  {41, "fa"},  {42, "vi"},  {43, "hy"},  {47, "mk"},
        {48, "st"},  {51, "ve"},  {52, "xh"},  {53, "zu"},  {54, "af"},  {55, "ka"},  {56, "fo"},
        {57, "hi"},  {58, "mt"},  {59, "se"},  {60, "ga"},  {63, "kk"},  {64, "ky"},  {65, "sw"},
        {66, "tk"},  {67, "uz"},  {68, "tt"},  {70, "pa"},  {72, "or"},  {73, "ta"},  {79, "sa"},
        {80, "mn"},  {81, "bo"},  {82, "cy"},  {84, "lo"},  {86, "gl"},  {97, "ne"},  {98, "fy"},
        {99, "ps"},  {106, "yo"}, {110, "lb"}, {114, "om"}, {119, "so"}, {120, "ii"}, {128, "ug"},
        {129, "mi"}, {131, "co"}, {136, "wo"}, {145, "gd"}, {146, "ku"},
    };
    // The bits above the low ten tell regional variants apart and are dropped: 0x0407 and 0x0C07
    // both reduce to 7 and give "de".
    const int primary = langId & 0x3ff;
    for (const Entry& entry : table)
        if (entry.Id == primary) return QString::fromLatin1(entry.Code);
    return QStringLiteral("en");
}

// The locale's language as gettext would choose it, reduced to two letters.
QString SystemLanguageCode() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first variable with a value decides, and later ones are not read. LANGUAGE may hold
        // a list separated by colons, of which the first entry counts: "de_AT:en" gives "de".
        const QString value = qEnvironmentVariable(variable).section(u':', 0, 0).trimmed();
        if (value.isEmpty()) continue;
        const QString code = value.left(2).toLower();
        // The whole value is compared, since "POSIX" would otherwise pass the letter test as "po".
        // The length is tested before the two letters are indexed.
        if (value == u"C" || value.startsWith(u"C.") || value == u"POSIX" || code.size() < 2 ||
            !code[0].isLetter() || !code[1].isLetter())
            return QStringLiteral("en");
        return code;
    }
    return QStringLiteral("en");
}
