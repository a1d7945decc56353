#pragma once
// A named pipe with a program of the test at its other end, on a thread of its own, for saves
// that must write into a pipe in place instead of replacing it with a file.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// What stands at path once links are followed: 0 when nothing does.
inline mode_t FileType(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

inline ino_t FileInode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Makes the pipe at path, or takes the one there. Its peer first writes feed into it, when given,
// for the code under test to read, then reads what that code writes until it closes the pipe; with
// readLimit it stops reading after that many bytes and closes its end, as a reader that goes away
// does.
class TPipePeer {
public:
    explicit TPipePeer(const QString& path, std::optional<QByteArray> feed = std::nullopt,
                       qsizetype readLimit = -1)
        : FPath(QFile::encodeName(path)) {
        Made = ::mkfifo(FPath.constData(), 0600) == 0 ||
               (errno == EEXIST && FileType(path) == S_IFIFO);
        if (!Made) return;
        FReceived = std::async(std::launch::async, [this, feed, readLimit] {
            // The peer's own writes must not end the test when the code under test stops
            // reading.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            if (feed) {
                const int fd = ::open(FPath.constData(), O_WRONLY);
                if (fd < 0) return QByteArray();
                for (qsizetype done = 0; done < feed->size();) {
                    const ssize_t n =
                        ::write(fd, feed->constData() + done, size_t(feed->size() - done));
                    if (n <= 0) break;
                    done += n;
                }
                ::close(fd);
            }
            QByteArray bytes;
            const int fd = ::open(FPath.constData(), O_RDONLY);
            if (fd < 0) return bytes;
            char block[4096];
            while (readLimit < 0 || bytes.size() < readLimit) {
                const ssize_t n = ::read(fd, block, sizeof block);
                if (n <= 0) break;
                bytes.append(block, n);
            }
            ::close(fd);
            return bytes;
        });
    }
    ~TPipePeer() {
        if (FReceived.valid()) Stop();
    }
    TPipePeer(const TPipePeer&) = delete;
    TPipePeer& operator=(const TPipePeer&) = delete;

    // What the code under test wrote into the pipe, once it closed it; the peer waits a minute
    // at most.
    QByteArray Received() {
        if (!FReceived.valid()) return {};
        if (FReceived.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            ADD_FAILURE() << "nothing closed the pipe " << FPath.constData();
            Stop();
            return {};
        }
        return FReceived.get();
    }

    bool Made = false;

private:
    // A peer still waiting for the other end to open gets one that closes at once.
    void Stop() {
        while (FReceived.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            for (const int mode : {O_RDONLY, O_WRONLY})
                if (const int fd = ::open(FPath.constData(), mode | O_NONBLOCK); fd >= 0)
                    ::close(fd);
        FReceived.get();
    }

    QByteArray FPath;
    std::future<QByteArray> FReceived;
};
