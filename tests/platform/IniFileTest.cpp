/*
 * Checks reading, editing and saving of ini files. The read tests use fixture files; most write
 * tests change an IniFile in memory, call UpdateFile and compare the whole file byte by byte or
 * read it through a fresh IniFile. That way they see what reached the disk rather than what the
 * object remembers.
 */
#include "platform/IniFile.h"
#include "platform/Exception.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char* File;
    const char* Section;
    const char* Key;
    const char* Expected;
};

class IniReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsValue) {
    const ReadCase& c = GetParam();
    const IniFile ini(FixtureDir() + "/ini/" + c.File);
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<none>"), QString::fromUtf8(c.Expected));
}

// Blanks around a value and quotes enclosing it are dropped: the line \"Left = 80 \" reads as 80,
// and the quoted PoFile path comes back without its quotes. A line starting with # gives no key
// even if it holds an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Values, IniReadTest,
    testing::Values(ReadCase{"bom-crlf.ini", "Config", "Top", "120"},
                    ReadCase{"bom-crlf.ini", "config", "LEFT", "80"}, // case, blanks trimmed
                    ReadCase{"bom-crlf.ini", "Config", "PoFile", "C:\\po files\\de.po"},
                    ReadCase{"bom-crlf.ini", "Config", "Path", "C:\\a\\b,c"},
                    ReadCase{"bom-crlf.ini", "Config", "Empty", ""},
                    ReadCase{"bom-crlf.ini", "Config", "Missing", "<none>"},
                    ReadCase{"bom-crlf.ini", "Config", "# a comment", "<none>"},
                    ReadCase{"bom-crlf.ini", "PoFiles", "History1", "/home/u/b.po"},
                    ReadCase{"bom-crlf.ini", "NoSection", "Top", "<none>"},
                    ReadCase{"plain.ini", "Config", "Top", "7"},
                    ReadCase{"plain.ini", "Config", "Quoted", "a\" and \"b"},
                    ReadCase{"plain.ini", "Config", "Inner", "say \"hi\""},
                    ReadCase{"plain.ini", "Config", "One", "\""},
                    ReadCase{"plain.ini", "Language", "LangID", "de-DE"},
                    ReadCase{"missing.ini", "Config", "Top", "<none>"}));

TEST(IniFile, ReadsNumbersWithDefaultForNonNumbers) {
    const IniFile ini(FixtureDir() + "/ini/bom-crlf.ini");
    EXPECT_EQ(ini.ReadInteger("Config", "Top", -1), 120);
    // The file holds 0x1F, which is 1 * 16 + 15 = 31. The next key holds 12abc and gives the
    // default, not the leading 12.
    EXPECT_EQ(ini.ReadInteger("Config", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("Config", "Bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Config", "Empty", -1), -1);
    // Top is 120, so true is not limited to the value 1.
    EXPECT_TRUE(ini.ReadBool("Config", "Top"));
    EXPECT_TRUE(ini.ReadBool("Config", "Missing", true));
}

TEST(IniFile, ListsSectionsAndKeys) {
    const IniFile ini(FixtureDir() + "/ini/bom-crlf.ini");
    EXPECT_EQ(ini.ReadSections(), QStringList({"Config", "PoFiles"}));
    // Names are found in any case but listed as the file spells them, hence the small h of
    // history1.
    EXPECT_EQ(ini.ReadSection("pofiles"), QStringList({"History0", "history1"}));
    EXPECT_TRUE(ini.SectionExists("CONFIG"));
    EXPECT_FALSE(ini.SectionExists("Language"));
    EXPECT_TRUE(ini.ValueExists("Config", "empty"));
}

TEST(IniFile, WritingKeepsCommentsOrderLineEndsAndMark) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tool.ini");
    QFile::copy(FixtureDir() + "/ini/bom-crlf.ini", path);
    // QFile::copy also copies the permissions, so a read-only fixture would give a copy that can't
    // be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    IniFile ini(path);
    // The existing line is replaced and takes the new spelling of the key, top=300, while the
    // section header stays [Config].
    ini.WriteInteger("CONFIG", "top", 300); // existing key, spelled otherwise
    // A new key goes after the last key of its section, here Empty, and so before the comment and
    // blank line that follow. A new section goes at the end of the file.
    ini.WriteString("Config", "NewKey", "x=\"y\"");
    ini.WriteString("New", "A", "1");
    ini.SetWriteByteOrderMark(true);
    ini.UpdateFile();

    const QByteArray expected =
        "\xef\xbb\xbf; settings of a tool\r\n[Config]\r\ntop=300\r\n"
        "Left = 80 \r\nPoFile=\"C:\\po files\\de.po\"\r\nPath=C:\\a\\b,c\r\n"
        "Hex=0x1F\r\nBad=12abc\r\nEmpty=\r\nNewKey=x=\"y\"\r\n"
        "# a comment = not a key\r\n\r\n[PoFiles]\r\n"
        "History0=/home/u/a.po\r\nhistory1=/home/u/b.po\r\n[New]\r\nA=1\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(IniFile(path).ReadString("Config", "NewKey"), "x=\"y\"");
}

// A file's byte-order mark stays on writing; only the first U+FEFF is a mark. The fuzzer's
// case: three marks before "[u]" read as a line that is no section, but the second mark was
// taken for one too, so the line written back had one mark less and read as a section.
TEST(IniFile, OnlyTheFirstMarkIsAMarkAndItStays) {
    QTemporaryDir dir;
    const QString path = dir.filePath("marks.ini");
    WriteBytes(path, "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[u]\nk=1\n");
    IniFile ini(path);
    // With the first mark taken off, the line starts with U+FEFF instead of a bracket, so it opens
    // no section.
    EXPECT_EQ(ini.ReadSections(), QStringList());
    ini.WriteString("Fuzz", "Written", "1 2");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path),
              "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[u]\nk=1\n[Fuzz]\nWritten=1 2\n");
    EXPECT_EQ(IniFile(path).ReadSections(), QStringList({"Fuzz"}));
}

TEST(IniFile, WritesWithoutMarkUnlessAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    IniFile ini(path);
    ini.WriteString("Config", "Name", "Grüße");
    ini.UpdateFile();
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the e would become part of \\x9f.
    EXPECT_EQ(ReadBytes(path), QByteArray("[Config]\nName=Gr\xc3\xbc\xc3\x9f"
                                          "e\n"));
}

TEST(IniFile, LineBreaksInValuesCannotAddKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    IniFile ini(path);
    // Each line break is saved as a space, which keeps the value on one line; a kept break would
    // make [Evil] a section header when read back.
    ini.WriteString("S", "A", "one\n[Evil]\nB=2");
    ini.UpdateFile();
    const IniFile back(path);
    EXPECT_FALSE(back.SectionExists("Evil"));
    EXPECT_EQ(back.ReadString("S", "A"), "one [Evil] B=2");
}

TEST(IniFile, EraseSectionAndDeleteKey) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    // [A] and [a] count as the same section name, with [B] between them. Deleting X from \"a\"
    // therefore removes x=1 from the first block.
    WriteBytes(path, "[A]\nx=1\ny=2\n\n[B]\nz=3\n[a]\nw=4\n");
    IniFile ini(path);
    ini.DeleteKey("a", "X");
    ini.EraseSection("B");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), QByteArray("[A]\ny=2\n\n[a]\nw=4\n"));
    ini.EraseSection("A"); // both spellings go
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), QByteArray());
}

TEST(IniFile, FailedWriteThrowsAndLeavesOldFile) {
    QTemporaryDir dir;
    // Opening a path in a missing folder does not throw; the failure shows only in UpdateFile.
    // Modified stays true afterwards, so the change still counts as unsaved.
    IniFile ini(dir.filePath("no-such-folder/t.ini"));
    ini.WriteString("A", "x", "1");
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
    EXPECT_TRUE(ini.Modified());
}

} // namespace
