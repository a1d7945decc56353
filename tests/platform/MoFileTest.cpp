#include "platform/MoFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Compiled by msgfmt at build time from fixtures/sample.po, in both byte orders.
const QString LittleEndian = QStringLiteral(QLT_MO_DIR "/sample-le.mo");
const QString BigEndian = QStringLiteral(QLT_MO_DIR "/sample-be.mo");

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MoFileByteOrder : public testing::TestWithParam<QString> {};

TEST_P(MoFileByteOrder, LooksUpTranslations) {
    MoFile mo;
    ASSERT_TRUE(mo.LoadFromFile(GetParam()));
    EXPECT_EQ(mo.Lookup("Open"), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(mo.Lookup("menu", "Open"), QString::fromUtf8("Öffnen…"));
    EXPECT_EQ(mo.Lookup("%d file"), QString::fromUtf8("%d Datei\0%d Dateien", 19));
    EXPECT_EQ(mo.Lookup("Two\nlines"), "Zwei\nZeilen");
    EXPECT_EQ(mo.Lookup("Marked"), QChar(0xFEFF) + QStringLiteral("Markiert"));
    EXPECT_TRUE(mo.Lookup("Not yet").isNull()); // msgfmt leaves untranslated entries out
    EXPECT_TRUE(mo.Lookup("Unsure").isNull());  // and fuzzy ones
    EXPECT_TRUE(mo.Lookup("open").isNull());
    EXPECT_TRUE(mo.Header().contains("Language: de"));
}

INSTANTIATE_TEST_SUITE_P(Orders, MoFileByteOrder, testing::Values(LittleEndian, BigEndian));

TEST(MoFile, DecodesTheCharsetTheHeaderNames) {
    MoFile mo;
    ASSERT_TRUE(mo.LoadFromFile(QStringLiteral(QLT_MO_DIR "/sample-latin1.mo")));
    EXPECT_EQ(mo.Lookup("Close"), QString::fromUtf8("Schließen"));
}

TEST(MoFile, MissingFileIsEmpty) {
    MoFile mo;
    EXPECT_FALSE(mo.LoadFromFile("/no/such/file.mo"));
    EXPECT_TRUE(mo.IsEmpty());
}

// Every prefix of a good catalog, and catalogs whose offsets point outside, are rejected whole
// and never read out of bounds.
TEST(MoFile, DamagedCatalogsAreIgnored) {
    const QByteArray good = ReadBytes(LittleEndian);
    ASSERT_GT(good.size(), 28);
    for (qsizetype size = 0; size < good.size(); ++size) {
        MoFile mo;
        EXPECT_FALSE(mo.LoadFromData(good.left(size))) << size;
        EXPECT_TRUE(mo.IsEmpty());
    }
    QByteArray badTable = good;
    badTable[12] = char(0xf0); // originals table offset far outside
    QByteArray badString = good;
    badString[19] = char(0x7f); // translations table offset far outside
    QByteArray badMagic = good;
    badMagic[0] = 'x';
    QByteArray badRevision = good;
    badRevision[7] = 2; // major revision 2 in little-endian order
    QByteArray hugeCount = good;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = char(0xff);
    for (const QByteArray& data : {badTable, badString, badMagic, badRevision, hugeCount,
                                   QByteArray(1000, '\xde'), QByteArray("garbage")}) {
        MoFile mo;
        EXPECT_FALSE(mo.LoadFromData(data));
        EXPECT_TRUE(mo.Lookup("Open").isNull());
    }
}

TEST(MoFile, StringPointingPastTheEndIsRejected) {
    QByteArray data = ReadBytes(LittleEndian);
    // The second entry of the translations table: make its length run past the end.
    const quint32 table = quint8(data[16]) | quint8(data[17]) << 8 | quint8(data[18]) << 16 |
                          quint32(quint8(data[19])) << 24;
    const quint32 at = table + 8;
    data[at] = data[at + 1] = data[at + 2] = char(0xff);
    MoFile mo;
    EXPECT_FALSE(mo.LoadFromData(data));
}

// Offsets and lengths near 4 GiB, whose sums overflow 32 bits, point outside the file too.
TEST(MoFile, OffsetsThatWrapAroundAreRejected) {
    const QByteArray good = ReadBytes(LittleEndian);
    const quint32 table = quint8(good[12]) | quint8(good[13]) << 8 | quint8(good[14]) << 16 |
                          quint32(quint8(good[15])) << 24;
    auto put = [](QByteArray& data, qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = char(v >> (8 * i));
    };
    QByteArray stringWraps = good;
    put(stringWraps, table, 0x20);           // length of the first original
    put(stringWraps, table + 4, 0xFFFFFFF0); // its offset: offset + length wraps to 0x10
    QByteArray tableWraps = good;
    put(tableWraps, 12, 0xFFFFFFF8); // the table itself: offset + count * 8 wraps
    for (const QByteArray& data : {stringWraps, tableWraps}) {
        MoFile mo;
        EXPECT_FALSE(mo.LoadFromData(data));
        EXPECT_TRUE(mo.IsEmpty());
    }
}

} // namespace
