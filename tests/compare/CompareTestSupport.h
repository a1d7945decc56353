#pragma once
// What the compare tests share: answers to the engine's questions and file helpers.

#include "compare/CompareEngine.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

// Answers the engine's questions as preset and records what it asked and reported.
class TAnswers : public TCompareDialogs {
public:
    bool ConfirmAnswer = true;
    QStringList Confirms, Errors, Opened;

    bool ConfirmDialog(const QString& message) override {
        Confirms.append(message);
        return ConfirmAnswer;
    }
    // Set: the answer to the question about unsaved changes, which may give up.
    std::optional<TSaveAnswer> SaveAnswer;
    TSaveAnswer AskToSave(const QString& message) override {
        if (!SaveAnswer) return TCompareDialogs::AskToSave(message);
        Confirms.append(message);
        return *SaveAnswer;
    }
    void ErrorDialog(const QString& message) override { Errors.append(message); }
    void OpenDocument(const QString& path) override { Opened.append(path); }
};

// Copies a file into the test's folder, writable whatever the source's permissions.
inline QString CopyInto(const QString& source, const QDir& dir, const QString& name) {
    const QString target = dir.filePath(name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
}

inline QString Fixture(const char* name) {
    return FixtureDir() + QLatin1Char('/') + name;
}

// A catalog whose ids "Id 00" .. are all translated as given by translate(i).
template <typename F> QByteArray NumberedCatalog(int count, F translate) {
    QByteArray text = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (int i = 0; i < count; ++i)
        text += "\nmsgid \"Id " + QByteArray::number(i).rightJustified(2, '0') + "\"\nmsgstr \"" +
                translate(i) + "\"\n";
    return text;
}
