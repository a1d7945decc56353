#include "platform/SafeSave.h"

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

SafeSaveReplaceHook& ReplaceHook() {
    static SafeSaveReplaceHook hook;
    return hook;
}

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Where the user may, the new file takes the old one's group; a change of group may clear
// set-id bits, so the mode is set again after it.
void KeepFileMode(int fd, const QString& from) {
    struct stat old {};
    if (fd < 0 || ::stat(QFile::encodeName(from).constData(), &old) != 0) return;
    (void)::fchmod(fd, old.st_mode & 07777);
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid &&
        ::fchown(fd, uid_t(-1), old.st_gid) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

void SetSafeSaveReplaceHook(SafeSaveReplaceHook hook) {
    ReplaceHook() = std::move(hook);
}

TSafeSave::TSafeSave(const QString& path, const QString& modeFrom)
    : FPath(path), FModeFrom(modeFrom.isEmpty() ? path : modeFrom), FFile(path) {
    // Writing straight into the target when its folder is read-only would lose the old
    // content on the first failure; refusing is the safe answer.
    FFile.setDirectWriteFallback(false);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) Fail(FFile.errorString());
    FDevice.Fd = FFile.handle();
    FDevice.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TSafeSave::TDevice::writeData(const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(Fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Error = n < 0 ? errno : EIO;
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

TSafeSave::~TSafeSave() {
    if (!FCommitted && FFile.isOpen()) FFile.cancelWriting();
}

void TSafeSave::Write(QByteArrayView data) {
    if (FDevice.write(data.data(), data.size()) != data.size()) Fail(WriteError());
}

void TSafeSave::Flush() {
    if (FFlushed) return;
    if (FDevice.Error != 0) Fail(WriteError());
    if (::fsync(FFile.handle()) != 0) Fail(ErrnoText(errno));
    KeepFileMode(FFile.handle(), FModeFrom);
    FFlushed = true;
}

void TSafeSave::Commit() {
    Flush();
    if (const auto& hook = ReplaceHook())
        if (const int error = hook(FPath)) Fail(ErrnoText(error));
    if (!FFile.commit()) Fail(FFile.errorString());
    FCommitted = true;
    SyncFolder(FPath);
}

QString TSafeSave::WriteError() const {
    return FDevice.Error == 0 ? QString() : ErrnoText(FDevice.Error);
}

void TSafeSave::Fail(const QString& reason) {
    // Discarding before the throw leaves no temporary file even while the caller unwinds.
    if (FFile.isOpen()) {
        FFile.cancelWriting();
        (void)FFile.commit();
    }
    throw EInOutError(Format(Translate("Cannot write file \"%s\": %s"), FPath, reason));
}

void SafeSaveFile(const QString& path, QByteArrayView data, const QString& modeFrom) {
    TSafeSave save(path, modeFrom);
    save.Write(data);
    save.Commit();
}
