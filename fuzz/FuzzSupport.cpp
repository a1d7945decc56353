#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir& Folder() {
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
    return WriteFuzzFile(
        name, QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
}

QString WriteFuzzFile(const QString& name, const QByteArray& data) {
    const QString path = FuzzDir() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        FuzzFailure("cannot write the input file", path);
    return path;
}

void ClearFuzzDir() {
    QDir dir(FuzzDir());
    for (const QString& entry :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = dir.filePath(entry);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

void FuzzFailure(const char* what, const QString& detail) {
    std::fprintf(stderr, "fuzz: %s%s%s\n", what, detail.isEmpty() ? "" : ": ",
                 detail.toUtf8().constData());
    std::abort();
}
