#include "platform/FileCheck.h"

#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFile>
#include <QFileInfo>

QString FileMessage(const QString& path, const QString& reason) {
    return Format(Translate("%s: %s"), path, reason);
}

QString FileLineMessage(const QString& path, qint64 line, const QString& reason) {
    return FileMessage(path, Format(Translate("line %u: %s"), line, reason));
}

QString UnreadableFileReason(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return Translate("does not exist");
    if (info.isDir()) return Translate("is a folder");
    // Opening a named pipe waits for its writer and takes what it writes from the reading that
    // follows, so only the access right is asked of anything that is not a regular file.
    if (!info.isFile())
        return info.isReadable() ? QString() : Translate("cannot be read: permission denied");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) return {};
    if (file.error() == QFileDevice::OpenError && !info.isReadable())
        return Translate("cannot be read: permission denied");
    return Format(Translate("cannot be read: %s"), file.errorString());
}

QString UnreadableFileError(const QString& path) {
    const QString reason = UnreadableFileReason(path);
    return reason.isEmpty() ? reason : FileMessage(path, reason);
}
