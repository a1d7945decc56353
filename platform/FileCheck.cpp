#include "platform/FileCheck.h"

#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFile>
#include <QFileInfo>

QString FileMessage(const QString& path, const QString& reason) {
    return Format(Translate("%s: %s"), path, reason);
}

QString UnreadableFileError(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return FileMessage(path, Translate("does not exist"));
    if (info.isDir()) return FileMessage(path, Translate("is a folder"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) return {};
    if (file.error() == QFileDevice::OpenError && !info.isReadable())
        return FileMessage(path, Translate("cannot be read: permission denied"));
    return FileMessage(path, Format(Translate("cannot be read: %s"), file.errorString()));
}
