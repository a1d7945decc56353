/*
 * Reads a catalog's bytes on demand from an open descriptor or whole into memory, and reports
 * failures as EInOutError. TPoSourceFile picks the way once, in its constructor: it holds a
 * TPoFileBytes when Suits() accepts the name, otherwise the result of ReadCatalogBytes(), and its
 * other methods branch on which one it has. The size and change time taken at opening are what
 * later reads and CheckUnchanged() hold the file to.
 */
#include "catalog/PoBytes.h"

#include "catalog/PoParser.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/HugePages.h"
#include "platform/Translate.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
qint64 ChangeTime(const struct stat& info) {
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

[[noreturn]] void ThrowReadError(const QString& reason) {
    throw EInOutError(Format(Translate("Error reading file: %s"), reason));
}

QString ChangedWhileRead() {
    return Translate("the file was changed while it was read");
}
} // namespace

QString CatalogCharset(const TPoBytes& bytes) {
    return TPoLineReader(bytes.Read(0, std::min(bytes.Size(), PoCharsetProbe))).CharsetName();
}

// A name that cannot be looked up gives false as well; TPoSourceFile then tries the whole read,
// whose failed open reports the reason.
bool TPoFileBytes::Suits(const QString& filename) {
    struct stat info {};
    return ::stat(QFile::encodeName(filename).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

TPoFileBytes::TPoFileBytes(const QString& filename) {
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            Format(Translate("Cannot open file \"%s\": %s"), filename, file.errorString()));
    // The QFile closes its own descriptor when this constructor ends, so a duplicate is kept for
    // the later reads; close-on-exec keeps it out of programs this process starts.
    FHandle = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
    if (FHandle < 0) ThrowReadError(QString::fromLocal8Bit(std::strerror(errno)));
    // A constructor that throws gets no destructor: the copy of the descriptor is closed here.
    const auto fail = [this](const QString& reason) {
        ::close(FHandle);
        FHandle = -1;
        ThrowReadError(reason);
    };
    struct stat info {};
    if (::fstat(FHandle, &info) != 0) fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Replaced by something else since Suits() looked at it.
    if (!S_ISREG(info.st_mode)) fail(ChangedWhileRead());
    FSize = qsizetype(info.st_size);
    FChangeTime = ChangeTime(info);
}

TPoFileBytes::~TPoFileBytes() {
    if (FHandle >= 0) ::close(FHandle);
}

QByteArray TPoFileBytes::Read(qsizetype from, qsizetype to) const {
    QByteArray bytes;
    ReadInto(from, to, bytes);
    return bytes;
}

void TPoFileBytes::ReadInto(qsizetype from, qsizetype to, QByteArray& buffer) const {
    const qsizetype size = to - from;
    // Room is reused only when it is large enough and unshared: resizing a shared array would
    // first copy old bytes that are overwritten at once.
    if (buffer.capacity() < size || !buffer.isDetached()) {
        buffer = QByteArray(size, Qt::Uninitialized);
        PrepareLargeBuffer(buffer.data(), size_t(size));
    } else {
        buffer.resize(size);
    }
    // One pread() may deliver less than asked: of 100 bytes the first call may bring 60, and the
    // next asks for 40 at from + 60. It takes its offset as an argument and moves no file
    // position, so threads can share the descriptor.
    for (qsizetype done = 0; done < size;) {
        const ssize_t n =
            ::pread(FHandle, buffer.data() + done, size_t(size - done), off_t(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowReadError(QString::fromLocal8Bit(std::strerror(errno)));
        // The file ended before the bytes asked for; without this throw the loop would never
        // finish.
        if (n == 0) ThrowReadError(ChangedWhileRead());
        done += n;
    }
}

bool TPoFileBytes::Unchanged() const {
    struct stat info {};
    return ::fstat(FHandle, &info) == 0 && qsizetype(info.st_size) == FSize &&
           ChangeTime(info) == FChangeTime;
}

void TPoFileBytes::CheckUnchanged() const {
    if (!Unchanged()) ThrowReadError(ChangedWhileRead());
}

QByteArray ReadCatalogBytes(const QString& filename) {
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            Format(Translate("Cannot open file \"%s\": %s"), filename, file.errorString()));
    QByteArray source;
    if (!file.isSequential() && file.size() >= (qint64(1) << 20)) {
        source = QByteArray(file.size(), Qt::Uninitialized);
        PrepareLargeBuffer(source.data(), size_t(source.size()));
        qsizetype done = 0;
        while (done < source.size()) {
            const qint64 n = file.read(source.data() + done, source.size() - done);
            if (n <= 0) break;
            done += n;
        }
        source.truncate(done);
        // Picks up what was appended after the size was taken. After an error it is skipped, and
        // the check below reports that error.
        if (file.error() == QFileDevice::NoError) source += file.readAll();
    } else {
        source = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(Format(Translate("Error reading file: %s"), file.errorString()));
    return source;
}

TPoSourceFile::TPoSourceFile(const QString& filename) : FFileName(filename) {
    if (TPoFileBytes::Suits(filename)) {
        FFile = std::make_unique<TPoFileBytes>(filename);
    } else {
        FHeld = ReadCatalogBytes(filename);
    }
}

qsizetype TPoSourceFile::Size() const {
    return FFile ? FFile->Size() : FHeld.size();
}

void TPoSourceFile::ReadInto(qsizetype from, qsizetype to, QByteArray& buffer) const {
    if (FFile)
        FFile->ReadInto(from, to, buffer);
    else
        TPoBytes::ReadInto(from, to, buffer);
}

QByteArray TPoSourceFile::Read(qsizetype from, qsizetype to) const {
    if (FFile) return FFile->Read(from, to);
    // A view into FHeld, not a copy: it is valid only while this object lives.
    return QByteArray::fromRawData(FHeld.constData() + from, to - from);
}

bool TPoSourceFile::Unchanged() const {
    return !FFile || FFile->Unchanged();
}

void TPoSourceFile::CheckUnchanged() const {
    if (FFile) FFile->CheckUnchanged();
}
