#include "platform/SafeSave.h"

#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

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

// A pipe whose reader went away raises SIGPIPE, which would end the program without a word.
// While it is blocked on this thread the write fails with EPIPE instead, and a signal the write
// raised is taken back before the old mask returns.
class TPipeSignalBlock {
public:
    TPipeSignalBlock() {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        FWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
        FBlocked = pthread_sigmask(SIG_BLOCK, &FPipe, &FOld) == 0;
    }
    ~TPipeSignalBlock() {
        if (!FBlocked) return;
        if (Raised && !FWasPending) {
            const timespec none{};
            while (sigtimedwait(&FPipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
    }
    TPipeSignalBlock(const TPipeSignalBlock&) = delete;
    TPipeSignalBlock& operator=(const TPipeSignalBlock&) = delete;
    bool Raised = false;

private:
    sigset_t FPipe;
    sigset_t FOld;
    bool FWasPending = false;
    bool FBlocked = false;
};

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

bool SafeSaveReplaces(const QString& path) {
    struct stat target {};
    return ::stat(QFile::encodeName(path).constData(), &target) != 0 || S_ISREG(target.st_mode);
}

TSafeSave::TSafeSave(const QString& path, const QString& modeFrom)
    : FPath(path), FModeFrom(modeFrom.isEmpty() ? path : modeFrom), FFile(path) {
    if (!SafeSaveReplaces(path)) {
        FInPlace = true;
        // A named pipe opens once a reader has opened it; a folder is refused here.
        int fd = -1;
        do
            fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) Fail(ErrnoText(errno));
        FDevice.Fd = fd;
        FDevice.InPlace = true;
    } else {
        // Writing straight into the target when its folder is read-only would lose the old
        // content on the first failure; refusing is the safe answer.
        FFile.setDirectWriteFallback(false);
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) Fail(FFile.errorString());
        FDevice.Fd = FFile.handle();
    }
    FDevice.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TSafeSave::TDevice::writeData(const char* data, qint64 size) {
    std::optional<TPipeSignalBlock> block;
    if (InPlace) block.emplace();
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(Fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Error = n < 0 ? errno : EIO;
            if (block && Error == EPIPE) block->Raised = true;
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

TSafeSave::~TSafeSave() {
    if (FInPlace && FDevice.Fd >= 0) ::close(FDevice.Fd);
    if (!FCommitted && FFile.isOpen()) FFile.cancelWriting();
}

void TSafeSave::Write(QByteArrayView data) {
    if (FDevice.write(data.data(), data.size()) != data.size()) Fail(WriteError());
}

void TSafeSave::Flush() {
    if (FFlushed) return;
    if (FDevice.Error != 0) Fail(WriteError());
    if (FInPlace) {
        // Pipes, terminals and most devices have nothing to put on disk; a disk written as a
        // device does, and says so when it cannot.
        if (::fsync(FDevice.Fd) != 0 && errno != EINVAL && errno != EROFS) Fail(ErrnoText(errno));
        FFlushed = true;
        return;
    }
    if (::fsync(FFile.handle()) != 0) Fail(ErrnoText(errno));
    KeepFileMode(FFile.handle(), FModeFrom);
    FFlushed = true;
}

void TSafeSave::Commit() {
    Flush();
    if (FInPlace) {
        const int fd = FDevice.Fd;
        FDevice.Fd = -1;
        if (::close(fd) != 0 && errno != EINTR) Fail(ErrnoText(errno));
        FCommitted = true;
        return;
    }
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
    if (FInPlace && FDevice.Fd >= 0) {
        ::close(FDevice.Fd);
        FDevice.Fd = -1;
    }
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
