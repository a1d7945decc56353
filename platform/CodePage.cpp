/*
 * Holds one code page name for the whole process, changed only through SetAnsiCodePage, which
 * checks it against Qt's decoders.
 */
#include "platform/CodePage.h"

#include "platform/IniFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Built on first use, so even a call during static initialization finds the default.
QString& Current() {
    static QString name = QString::fromLatin1(DefaultCodePage);
    return name;
}

bool IsKnown(const QString& name) {
    return !name.isEmpty() && QStringDecoder(name.toLatin1().constData()).isValid();
}

} // namespace

QString AnsiCodePage() {
    return Current();
}

bool SetAnsiCodePage(const QString& name) {
    const bool known = IsKnown(name.trimmed());
    // A refused name also discards the earlier choice: after "windows-1251", an unknown name
    // leaves "windows-1252".
    Current() = known ? name.trimmed() : QString::fromLatin1(DefaultCodePage);
    return known;
}

void LoadAnsiCodePage(const QString& configFileName) {
    const IniFile ini(configFileName);
    SetAnsiCodePage(ini.ReadString(QStringLiteral("Config"), QStringLiteral("AnsiCodePage"),
                                   QString::fromLatin1(DefaultCodePage)));
}

QString Utf8Text(QByteArrayView bytes) {
    // With this flag the bytes EF BB BF 41 give two characters, not one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
