/*
 * Gives the fuzz targets a temporary folder for their input files and one way to report a broken
 * expectation. The folder is made on first use and shared by the process, so a file written under
 * the same name replaces the previous input's. Errors in this support code also end in
 * FuzzFailure.
 */
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

QTemporaryDir& Folder() {
    // /dev/shm is held in memory on Linux, which spares the disk. The X's become random
    // characters, so parallel runs do not collide.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/qlt-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/qlt-fuzz-XXXXXX"));
    if (!dir.isValid()) FuzzFailure("cannot create the fuzz folder");
    return dir;
}

} // namespace

QString FuzzDir() {
    return Folder().path();
}

QString WriteFuzzFile(const QString& name, const uint8_t* data, size_t size) {
    // fromRawData does not copy the bytes; they need to last only until the write below is done.
    return WriteFuzzFile(
        name, QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
}

QString WriteFuzzFile(const QString& name, const QByteArray& data) {
    const QString path = FuzzDir() + u'/' + name;
    QFile file(path);
    // Truncating keeps a longer earlier input from showing through, and a short write counts as a
    // failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        FuzzFailure("cannot write the input file", path);
    return path;
}

void ClearFuzzDir() {
    // Plain file system calls: the targets that write several files clear the folder for
    // every input, and QDir's listing costs more than the input's own work.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FuzzDir().toStdString(), error)) {
        std::filesystem::remove_all(entry.path(), error);
        // Stops at once, or the next removal would overwrite the error checked below.
        if (error) break;
    }
    if (error) FuzzFailure("cannot clear the fuzz folder", QString::fromStdString(error.message()));
}

void FuzzFailure(const char* what, const QString& detail) {
    std::fprintf(stderr, "fuzz: %s%s%s\n", what, detail.isEmpty() ? "" : ": ",
                 detail.toUtf8().constData());
    // Aborting lets the fuzzer record the input as a crash. It skips destructors, so the temporary
    // folder stays behind.
    std::abort();
}
