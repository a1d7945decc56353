#pragma once
// Reading zip archives that lie in memory (libzip on a buffer). Only what the icon sets need:
// finding an entry at the archive's root by name, ignoring letter case, and reading it whole.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct zip;

class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the archive held in data (the reader keeps its own reference to the bytes).
    // Returns false, and stays closed, for anything that is not a readable zip archive.
    bool Open(const QByteArray& data);
    void Close();
    bool IsOpen() const { return FArchive != nullptr; }

    QStringList EntryNames() const;
    // Index of the root entry with that name (letter case ignored), or -1. Entries in
    // sub-folders never match.
    qsizetype FindRootEntry(const QString& name) const;
    // The entry's bytes; false when it cannot be read or is implausibly large.
    bool ReadEntry(qsizetype index, QByteArray& out) const;
    bool ReadRootEntry(const QString& name, QByteArray& out) const;

private:
    QByteArray FData;
    zip* FArchive = nullptr;
};
