#pragma once
// The check every window shares: a settings file that cannot be written when the window closes
// is reported with the file and the reason, and stays as it was, with nothing left beside it.
#include "platform/SafeSave.h"
#include "tests/common/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

// closeWindow closes the window and returns the message it showed.
inline void ExpectUnwritableSettingsReported(const QString& ini, const QByteArray& before,
                                             const std::function<QString()>& closeWindow) {
    SetSafeSaveReplaceHook([ini](const QString& path) { return path == ini ? EIO : 0; });
    const QString message = closeWindow();
    SetSafeSaveReplaceHook({});
    EXPECT_TRUE(message.contains(ini)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EIO))))
        << message.toStdString();
    EXPECT_EQ(ReadBytes(ini), before);
    EXPECT_EQ(QDir(QFileInfo(ini).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
