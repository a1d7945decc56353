#pragma once
// Why a file cannot be read, in the words every program uses: the file's name, a colon and the
// reason ("is a folder", "does not exist", "cannot be read: permission denied").

#include <QString>

// The message for a file that cannot be opened for reading, or empty when it can be.
QString UnreadableFileError(const QString& path);

// "<file>: <reason>", the form of every message about one file.
QString FileMessage(const QString& path, const QString& reason);
