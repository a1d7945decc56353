#include "platform/SafeSave.h"
#include "platform/Exception.h"
#include "tests/common/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

class SafeSaveTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        path = temp.filePath("settings.ini");
        WriteBytes(path, "old\n");
    }
    QTemporaryDir temp;
    QString path;
};

// The new content has no name in the folder until it replaces the target, so a program
// killed while writing leaves nothing behind; a save given up leaves the target as it was.
TEST_F(SafeSaveTest, NewContentIsNamelessUntilItReplacesTheTarget) {
    {
        TSafeSave save(path);
        save.Write(QByteArray(100000, 'x'));
        save.Flush();
        EXPECT_EQ(Names(temp.path()), QStringList{"settings.ini"});
        EXPECT_EQ(ReadBytes(path), "old\n");
    }
    EXPECT_EQ(Names(temp.path()), QStringList{"settings.ini"});
    EXPECT_EQ(ReadBytes(path), "old\n");

    SafeSaveFile(path, "new\n");
    EXPECT_EQ(ReadBytes(path), "new\n");
    EXPECT_EQ(Names(temp.path()), QStringList{"settings.ini"});
}

TEST_F(SafeSaveTest, NewFileKeepsTheModeOfTheOldOne) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    SafeSaveFile(path, "new\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Another file's mode can be given, as for a copy written under another name.
    const QString other = temp.filePath("other.ini");
    SafeSaveFile(other, "copy\n", path);
    ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A settings file that is a link to a file kept elsewhere stays a link; the file it leads to
// gets the new content.
TEST_F(SafeSaveTest, LinkStaysAndItsFileIsReplaced) {
    ASSERT_TRUE(QDir(temp.path()).mkdir("real"));
    const QString real = temp.filePath("real/settings.ini");
    WriteBytes(real, "old\n");
    const QString link = temp.filePath("link.ini");
    ASSERT_TRUE(QFile::link(real, link));
    SafeSaveFile(link, "new\n");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(real), "new\n");
}

TEST_F(SafeSaveTest, FolderTargetIsRefusedWithThePath) {
    const QString folder = temp.filePath("folder");
    ASSERT_TRUE(QDir(temp.path()).mkdir("folder"));
    try {
        SafeSaveFile(folder, "new\n");
        FAIL() << "a folder was written over";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(folder)) << e.Message().toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
