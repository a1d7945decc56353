#include "platform/ZipReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace {

struct Entry {
    const char* Name;
    QByteArray Data;
    bool Stored;
};

// Writes a real archive with libzip and returns its bytes.
QByteArray MakeZip(const QString& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return {};
    for (const Entry& e : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, e.Data.constData(), zip_uint64_t(e.Data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, e.Name, source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 e.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ZipReaderTest : public testing::Test {
protected:
    void SetUp() override {
        bytes = MakeZip(dir.filePath("icons.zip"), {{"close.svg", "<svg>close</svg>", true},
                                                    {"Warning.SVG", QByteArray(5000, 'w'), false},
                                                    {"sub/ok.svg", "<svg>ok</svg>", false},
                                                    {"empty.svg", "", true}});
        ASSERT_FALSE(bytes.isEmpty());
    }
    QTemporaryDir dir;
    QByteArray bytes;
};

TEST_F(ZipReaderTest, FindsRootEntriesIgnoringCaseAndReadsThem) {
    ZipReader zip;
    ASSERT_TRUE(zip.Open(bytes));
    const std::pair<const char*, QByteArray> cases[] = {
        {"close.svg", "<svg>close</svg>"},
        {"CLOSE.SVG", "<svg>close</svg>"},
        {"warning.svg", QByteArray(5000, 'w')}, // deflated
        {"empty.svg", ""},
    };
    for (const auto& [name, expected] : cases) {
        QByteArray data = "stale";
        EXPECT_TRUE(zip.ReadRootEntry(name, data)) << name;
        EXPECT_EQ(data, expected) << name;
    }
}

TEST_F(ZipReaderTest, EntriesInSubFoldersAndMissingEntriesAreNotFound) {
    ZipReader zip;
    ASSERT_TRUE(zip.Open(bytes));
    EXPECT_EQ(zip.FindRootEntry("ok.svg"), -1);
    EXPECT_GE(zip.FindRootEntry("sub/ok.svg"), 0); // only its full name finds it
    QByteArray data;
    EXPECT_FALSE(zip.ReadRootEntry("nothing.svg", data));
    EXPECT_EQ(zip.EntryNames().size(), 4);
}

TEST_F(ZipReaderTest, KeepsItsOwnCopyOfTheBytes) {
    ZipReader zip;
    {
        QByteArray copy = bytes;
        copy.detach();
        ASSERT_TRUE(zip.Open(copy));
    }
    QByteArray data;
    EXPECT_TRUE(zip.ReadRootEntry("close.svg", data));
}

TEST_F(ZipReaderTest, RejectsWhatIsNotAnArchive) {
    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray("this is not a zip archive at all"),
        bytes.left(bytes.size() / 2), // truncated: no central directory
        QByteArray(4096, '\0'),
    };
    for (const QByteArray& data : damaged) {
        ZipReader zip;
        EXPECT_FALSE(zip.Open(data)) << data.size();
        EXPECT_FALSE(zip.IsOpen());
        QByteArray out;
        EXPECT_FALSE(zip.ReadRootEntry("close.svg", out));
    }
}

TEST_F(ZipReaderTest, DamagedEntryDataFailsToRead) {
    QByteArray damaged = bytes;
    // The stored entry's bytes stand in the archive as they are; spoil one of them.
    const qsizetype at = damaged.indexOf("<svg>close</svg>");
    ASSERT_GE(at, 0);
    damaged[at + 6] = 'C';
    ZipReader zip;
    ASSERT_TRUE(zip.Open(damaged)); // the directory is intact, only the data is not
    QByteArray data;
    EXPECT_FALSE(zip.ReadRootEntry("close.svg", data)); // its checksum no longer matches
    EXPECT_TRUE(data.isEmpty());
}

// An entry whose directory record claims gigabytes is refused before anything is allocated
// for it; the archive's other entries still read.
TEST_F(ZipReaderTest, EntryClaimingGigabytesIsRefused) {
    QByteArray hostile = bytes;
    // The uncompressed size of "close.svg" in its local header and its directory record.
    const qsizetype local = hostile.indexOf("PK\x03\x04");
    const qsizetype central = hostile.indexOf("PK\x01\x02");
    ASSERT_GE(local, 0);
    ASSERT_GE(central, 0);
    for (const qsizetype at : {local + 22, central + 24}) {
        const quint32 claim = 0xC0000000; // 3 GiB
        for (int i = 0; i < 4; ++i)
            hostile[at + i] = char(claim >> (8 * i));
    }
    ZipReader zip;
    ASSERT_TRUE(zip.Open(hostile));
    QByteArray data("left over");
    EXPECT_FALSE(zip.ReadRootEntry("close.svg", data));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(zip.ReadRootEntry("warning.svg", data));
    EXPECT_EQ(data, QByteArray(5000, 'w'));
}

} // namespace
