#pragma once
// The one way the suite replaces a file the user owns. The new content goes to a temporary
// file in the target's folder (unnamed where the system allows, so that a killed program
// leaves nothing behind), is flushed to disk, takes the old file's permissions and group,
// and replaces the target by a rename. Until then the target is untouched; on any failure
// the temporary file is discarded and an EInOutError names the path and the reason.
//
// Only a regular file, or a new one, is replaced. A target that exists as something else once
// links are followed (a device such as /dev/null, a named pipe, a terminal) is opened and
// written in place: a rename would put a plain file where the device was.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <functional>

class TSafeSave {
public:
    // Opens the temporary file for path. The new file takes the permissions and group of
    // modeFrom, or of path itself when modeFrom is empty. Throws EInOutError.
    explicit TSafeSave(const QString& path, const QString& modeFrom = QString());
    ~TSafeSave(); // discards the temporary file unless Commit() succeeded
    TSafeSave(const TSafeSave&) = delete;
    TSafeSave& operator=(const TSafeSave&) = delete;

    const QString& Path() const { return FPath; }
    // False when the target is written in place, so that there is no old file to keep.
    bool Replaces() const { return !FInPlace; }
    // For writers that stream; after a short write, WriteError() says why.
    QIODevice& Device() { return FDevice; }
    void Write(QByteArrayView data);
    // Puts what was written on disk with the target's mode, without replacing the target yet.
    // Throws EInOutError.
    void Flush();
    // Flushes, then replaces the target (closes it, when written in place). Throws
    // EInOutError.
    void Commit();
    // The reason a write to Device() failed; empty while none has.
    QString WriteError() const;
    // Discards the temporary file and throws EInOutError with the path and reason.
    [[noreturn]] void Fail(const QString& reason);

private:
    // Writes straight to the temporary file's descriptor and keeps the system's reason for a
    // failed write: QSaveFile's own buffered writes lose the reason, and a failure during its
    // final flush does not stop its commit.
    class TDevice : public QIODevice {
    public:
        int Fd = -1;
        int Error = 0;
        bool InPlace = false; // a pipe whose reader went away fails the write, not the program

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override;
    };

    QString FPath;
    QString FModeFrom;
    QSaveFile FFile;
    TDevice FDevice;
    bool FInPlace = false;
    bool FFlushed = false;
    bool FCommitted = false;
};

// True when a save of path replaces it through a temporary file: it is a regular file, or
// nothing, once links are followed.
bool SafeSaveReplaces(const QString& path);

// Replaces path by data in one safe save.
void SafeSaveFile(const QString& path, QByteArrayView data, const QString& modeFrom = QString());

// For tests only: called after the data is on disk and before the target is replaced (never
// for a target written in place). A nonzero result is taken as the errno of a failed
// replacement. An empty function removes it.
using SafeSaveReplaceHook = std::function<int(const QString& path)>;
void SetSafeSaveReplaceHook(SafeSaveReplaceHook hook);
