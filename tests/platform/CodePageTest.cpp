/*
 * Checks that a configuration file selects the ANSI code page and that Qt converts text both ways
 * under the chosen name. The choice is process-wide state: LoadAnsiCodePage or SetAnsiCodePage
 * changes it, AnsiCodePage reads it back, and the helpers build a fresh converter from that name
 * on every call. The fixture therefore puts the default back after each test.
 */
#include "platform/CodePage.h"
#include "tests/common/FileBytes.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The text of bytes in the chosen code page, and back: what the chosen name gives a reader.
QString DecodeAnsi(const QByteArray& bytes) {
    QStringDecoder decoder(AnsiCodePage().toLatin1().constData());
    return decoder.decode(bytes);
}

QByteArray EncodeAnsi(const QString& text, bool* lossless) {
    QStringEncoder encoder(AnsiCodePage().toLatin1().constData());
    // Qt converts only when the result becomes a QByteArray, so the explicit type matters: with
    // auto, hasError() would be asked before any character had been encoded.
    QByteArray bytes = encoder.encode(text);
    *lossless = !encoder.hasError();
    return bytes;
}

class CodePageTest : public testing::Test {
protected:
    // Without this reset, a table case that chose windows-1251 would leak into the next test, and
    // the last test relies on windows-1252 without loading anything.
    void TearDown() override { SetAnsiCodePage("windows-1252"); }
    QTemporaryDir dir;

    QString Config(const QByteArray& text) {
        const QString path = dir.filePath("QltUtils.cfg");
        WriteBytes(path, text);
        return path;
    }
};

struct CodePageCase {
    const char* Config;   // content of the configuration file, or null for none
    const char* Expected; // the code page chosen
    QByteArray Bytes;     // bytes that decode to Text in it
    const char* Text;
};

class CodePageTable : public CodePageTest, public testing::WithParamInterface<CodePageCase> {};

TEST_P(CodePageTable, ChoosesAndConverts) {
    const CodePageCase& c = GetParam();
    // missing.cfg is never created, so a null Config exercises the fallback for an absent file.
    LoadAnsiCodePage(c.Config ? Config(c.Config) : dir.filePath("missing.cfg"));
    EXPECT_EQ(AnsiCodePage(), c.Expected);
    EXPECT_EQ(DecodeAnsi(c.Bytes), QString::fromUtf8(c.Text));
    bool lossless = false;
    EXPECT_EQ(EncodeAnsi(QString::fromUtf8(c.Text), &lossless), c.Bytes);
    EXPECT_TRUE(lossless);
}

INSTANTIATE_TEST_SUITE_P(
    Configs, CodePageTable,
    testing::Values(
        CodePageCase{nullptr, "windows-1252", "\x80\xe4\xdf", "€äß"},
        CodePageCase{"[Config]\nIconStyle=1\n", "windows-1252", "Gr\xfc\xdf", "Grüß"},
        CodePageCase{"[config]\nansicodepage=windows-1251\n", "windows-1251", "\xcf\xf0\xe8",
                     "При"},
        CodePageCase{"[Config]\nAnsiCodePage=windows-1250\n", "windows-1250", "\x8a\xe8", "Šč"},
        CodePageCase{"[Config]\nAnsiCodePage=no-such-page\n", "windows-1252", "\x80", "€"}));

// The unencodable character must cost exactly one byte, giving 3 in all; which byte replaces it is
// left open. A refused name must also leave the current page in force.
TEST_F(CodePageTest, ReportsCharactersTheCodePageCannotHold) {
    bool lossless = true;
    const QByteArray bytes = EncodeAnsi(QString::fromUtf8("a中b"), &lossless);
    EXPECT_FALSE(lossless);
    EXPECT_EQ(bytes.size(), 3);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[2], 'b');
    EXPECT_FALSE(SetAnsiCodePage("bogus"));
    EXPECT_EQ(AnsiCodePage(), "windows-1252");
}

} // namespace
