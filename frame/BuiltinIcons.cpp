/*
 * Reads the SVG pictures in the program's Qt resource folder, singly by name, as a list of names,
 * or straight into an image list.
 */
#include "frame/BuiltinIcons.h"

#include "platform/SvgImageList.h"

#include <QDir>
#include <QFile>

namespace {
const QString IconFolder = QStringLiteral(":/qlt/icons/");
}

QByteArray BuiltinSvg(const QString& iconName) {
    // Lowered because resource paths are case-sensitive: "Doc-Open" reads doc-open.svg.
    QFile file(IconFolder + iconName.toLower() + QStringLiteral(".svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList BuiltinIconNames() {
    QStringList names;
    for (const QString& file : QDir(IconFolder).entryList({QStringLiteral("*.svg")}, QDir::Files))
        names.append(file.chopped(4));
    return names;
}

void AddBuiltinIcons(SvgImageList& list, const QStringList& iconNames) {
    for (const QString& name : iconNames)
        list.Add(name, BuiltinSvg(name));
}
