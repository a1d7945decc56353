#include "platform/SafeSave.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "tests/common/FileBytes.h"
#include "tests/common/NamedPipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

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

// The paths the replacement step was asked for, each refused: a save that reaches that step
// fails.
class TReplaceRefused {
public:
    TReplaceRefused() {
        SetSafeSaveReplaceHook([this](const QString& path) {
            Asked.append(path);
            return EIO;
        });
    }
    ~TReplaceRefused() { SetSafeSaveReplaceHook({}); }
    QStringList Asked;
};

// A regular file is replaced whole: a new file takes the old one's name.
TEST_F(SafeSaveTest, RegularFileIsReplacedByANewFile) {
    const ino_t before = FileInode(path);
    QStringList asked;
    SetSafeSaveReplaceHook([&](const QString& target) {
        asked.append(target);
        return 0;
    });
    SafeSaveFile(path, "new\n");
    SetSafeSaveReplaceHook({});
    EXPECT_EQ(asked, QStringList{path});
    EXPECT_EQ(ReadBytes(path), "new\n");
    EXPECT_EQ(FileType(path), mode_t(S_IFREG));
    EXPECT_NE(FileInode(path), before);
}

struct InPlaceCase {
    const char* name;
    bool throughLink; // the save names a link that leads to the pipe
    bool streamed;    // written in pieces through Device(), as the catalog writer writes
};

std::ostream& operator<<(std::ostream& os, const InPlaceCase& c) {
    return os << c.name;
}

class SafeSaveInPlace : public SafeSaveTest, public testing::WithParamInterface<InPlaceCase> {};

// A named pipe is written in place: its reader gets every byte, the pipe stays a pipe (and a
// link to it a link), and no temporary file or replacement ever comes near it.
TEST_P(SafeSaveInPlace, PipeGetsTheBytesAndStaysAPipe) {
    const InPlaceCase& c = GetParam();
    const QString pipe = temp.filePath("pipe");
    TPipePeer peer(pipe);
    ASSERT_TRUE(peer.Made) << std::strerror(errno);
    QString target = pipe;
    if (c.throughLink) {
        target = temp.filePath("link.po");
        ASSERT_TRUE(QFile::link(pipe, target));
    }
    ASSERT_FALSE(SafeSaveReplaces(target));
    // More than a pipe holds, so that the writer waits for its reader.
    QByteArray data;
    for (int i = 0; data.size() < 300000; ++i)
        data += "msgid \"" + QByteArray::number(i) + "\"\n";
    TReplaceRefused refused;
    try {
        if (c.streamed) {
            TSafeSave save(target);
            EXPECT_FALSE(save.Replaces());
            for (qsizetype at = 0; at < data.size(); at += 1000)
                ASSERT_EQ(save.Device().write(data.mid(at, 1000)), data.mid(at, 1000).size());
            save.Commit();
        } else {
            SafeSaveFile(target, data);
        }
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
    EXPECT_EQ(peer.Received(), data);
    EXPECT_TRUE(refused.Asked.isEmpty()) << refused.Asked.join(' ').toStdString();
    EXPECT_EQ(FileType(pipe), mode_t(S_IFIFO));
    EXPECT_EQ(QFileInfo(target).isSymLink(), c.throughLink);
    EXPECT_EQ(Names(temp.path()), c.throughLink ? QStringList({"link.po", "pipe", "settings.ini"})
                                                : QStringList({"pipe", "settings.ini"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, SafeSaveInPlace,
                         testing::Values(InPlaceCase{"Pipe", false, false},
                                         InPlaceCase{"LinkToAPipe", true, false},
                                         InPlaceCase{"PipeWrittenInPieces", false, true},
                                         InPlaceCase{"LinkToAPipeWrittenInPieces", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A device is only written to: /dev/null takes a save of data and one of settings, and is the
// device it was afterwards.
TEST(SafeSaveDevice, NullDeviceIsWrittenAndStaysADevice) {
    ASSERT_EQ(FileType("/dev/null"), mode_t(S_IFCHR));
    TReplaceRefused refused;
    EXPECT_NO_THROW(SafeSaveFile("/dev/null", "data\n"));
    IniFile settings("/dev/null");
    settings.WriteString("Window", "Left", "10");
    EXPECT_NO_THROW(settings.UpdateFile());
    EXPECT_TRUE(refused.Asked.isEmpty());
    EXPECT_EQ(FileType("/dev/null"), mode_t(S_IFCHR));
    EXPECT_TRUE(ReadBytes("/dev/null").isEmpty());
}

// A write in place that fails says why, with the path: a device that is always full, and a
// pipe whose reader goes away (which must not end the program either).
TEST_F(SafeSaveTest, AFailedWriteInPlaceIsReported) {
    const QString pipe = temp.filePath("pipe");
    const auto expectRefused = [](const QString& target, const QByteArray& data, int error) {
        try {
            SafeSaveFile(target, data);
            ADD_FAILURE() << "the save of " << target.toStdString() << " did not fail";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(target)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(error))))
                << e.Message().toStdString();
        }
    };
    {
        TPipePeer peer(pipe, std::nullopt, 100);
        ASSERT_TRUE(peer.Made) << std::strerror(errno);
        expectRefused(pipe, QByteArray(4 << 20, 'x'), EPIPE);
        EXPECT_GE(peer.Received().size(), 100);
        EXPECT_EQ(FileType(pipe), mode_t(S_IFIFO));
    }
    if (FileType("/dev/full") != S_IFCHR) GTEST_SKIP() << "no /dev/full on this system";
    expectRefused("/dev/full", "data\n", ENOSPC);
    EXPECT_EQ(FileType("/dev/full"), mode_t(S_IFCHR));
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
