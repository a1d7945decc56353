#pragma once
// Saves a picture of a widget as <build>/screenshots/<name>.png, so that a person can look at
// what a test showed. Returns the file's path, or an empty string when it could not be saved.

#include <QDir>
#include <QString>
#include <QWidget>

inline QString SaveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = QStringLiteral(QLT_SCREENSHOT_DIR);
    if (!QDir().mkpath(dir)) return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path) ? path : QString();
}
