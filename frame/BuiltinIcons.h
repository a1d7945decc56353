#pragma once
// The pictures that ship inside the programs, one SVG per icon name ("close", "ok",
// "doc-open", ...). Windows fill their SVG image lists from here; an icon set may then
// replace them (ImageLoader.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

class SvgImageList;

// The SVG text of a built-in icon, or empty when there is none of that name.
QByteArray BuiltinSvg(const QString& iconName);
QStringList BuiltinIconNames();
// Adds the named icons in order; a name without a built-in picture gets an empty item, so
// that the indexes of the list stay those the window expects.
void AddBuiltinIcons(SvgImageList& list, const QStringList& iconNames);
