#pragma once
// The one single-byte code page in which Pascal units and form files are read and written.
// Its name comes from the shared configuration file (section "Config", key "AnsiCodePage");
// without one, or when the name is unknown, it is "windows-1252".

#include <QByteArray>
#include <QString>

// The code page when none is configured, or the configured name is unknown.
inline constexpr const char* DefaultCodePage = "windows-1252";

QString AnsiCodePage();
// An unknown name selects the default and returns false.
bool SetAnsiCodePage(const QString& name);
// Reads the name from the shared configuration file; a missing file or key selects the default.
void LoadAnsiCodePage(const QString& configFileName);

// UTF-8 bytes as text, every character kept: QString::fromUtf8 drops a leading U+FEFF, which
// in the middle of a file, or in a string of its own, is a character like any other.
QString Utf8Text(QByteArrayView bytes);
