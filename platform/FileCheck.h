#pragma once
// Why a file cannot be read, in the words every program uses: the file's name, a colon and the
// reason ("is a folder", "does not exist", "cannot be read: permission denied").

#include <QString>

// Why a file cannot be opened for reading ("does not exist", ...), or empty when it can be.
QString UnreadableFileReason(const QString& path);
// The same as a message about the file: "<file>: <reason>", or empty.
QString UnreadableFileError(const QString& path);

// "<file>: <reason>", the form of every message about one file.
QString FileMessage(const QString& path, const QString& reason);
// "<file>: line <n>: <reason>", about one line of a file.
QString FileLineMessage(const QString& path, qint64 line, const QString& reason);
