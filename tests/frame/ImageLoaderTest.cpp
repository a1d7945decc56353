/*
 * Checks which pictures an icon list ends up with: the ones it was filled with, or replacements
 * from a zip archive chosen by group and icon style. LoadIconSets settles the folder and the style
 * and registers the archives in a shared collection; ApplyIconSet then replaces pictures by name
 * in the lists it is given, so it has to come second. Collection and style outlive a single test,
 * and the fixture therefore resets them. Square pictures in different colours tell the source
 * apart: red for the original, blue or green for an archive. The last tests go through the real
 * icons, both built in and in the archives of the build.
 */
#include "frame/ImageLoader.h"
#include "frame/BuiltinIcons.h"
#include "frame/Environment.h"
#include "platform/SvgImageList.h"
#include "tests/common/FileBytes.h"
#include "tests/frame/ZipFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct StyleCase {
    QStringList Args;
    const char* Config; // content of the configuration file, or null for none
    int Expected;
};

class IconStyleTest : public testing::TestWithParam<StyleCase> {};

TEST_P(IconStyleTest, FromDesignOptionElseConfigurationFile) {
    QTemporaryDir dir;
    const QString config = dir.filePath("QltUtils.cfg");
    // Without a configuration text no file is written, so those rows also cover a missing file.
    if (GetParam().Config) {
        WriteBytes(config, GetParam().Config);
    }
    EXPECT_EQ(GetIconStyle(GetParam().Args, config), GetParam().Expected);
}

// An option with a value beats the file, and the last of several options wins: plain followed by
// none gives 0. Names and values may be shortened and written in any letter case, while an unknown
// value such as "fancy" gives 0. A number in the file is taken as it is, so 7 stays 7, but a word
// there counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconStyleTest,
    testing::Values(StyleCase{{}, nullptr, 0}, StyleCase{{"-design:plain"}, nullptr, 1},
                    StyleCase{{"-d:p"}, nullptr, 1}, StyleCase{{"-DESIGN:PLAIN"}, nullptr, 1},
                    StyleCase{{"-design:n"}, nullptr, 0}, StyleCase{{"-design:fancy"}, nullptr, 0},
                    StyleCase{{"-design:plain", "-design:none"}, nullptr, 0},
                    StyleCase{{"/design:plain"}, nullptr, 0}, // a path, not an option
                    StyleCase{{}, "[Config]\nIconStyle=1\n", 1},
                    StyleCase{{"-design:none"}, "[Config]\nIconStyle=1\n", 0},
                    StyleCase{{"-design"}, "[Config]\nIconStyle=1\n", 1}, // no value: ignored
                    StyleCase{{"-lang:de"}, "[config]\niconstyle=7\n", 7},
                    StyleCase{{}, "[Config]\nIconStyle=plain\n", 0}));

class ImageLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        ZipImageCollection().Clear();
        images = dir.filePath("images");
        QDir().mkpath(images);
        // The order fixes the indexes the tests pass to Colour: close is 0, ok is 1 and cancel is
        // 2.
        list.Add("close", SquareSvg("#ff0000"));
        list.Add("ok", SquareSvg("#ff0000"));
        list.Add("cancel", SquareSvg("#ff0000"));
    }
    void TearDown() override {
        ZipImageCollection().Clear();
        // Loading no groups with "none" puts the shared style back to 0, so that a plain style set
        // by one test does not reach the next.
        LoadIconSets(images, {}, {"-design:none"});
    }

    // Pixel 12, 12 is the centre of a 24 pixel picture, away from any blurred edge.
    QRgb Colour(int index) const { return list.Pixmap(index).toImage().pixel(12, 12); }

    QTemporaryDir dir;
    QString images;
    SvgImageList list{24};
};

TEST_F(ImageLoaderTest, DesignOptionReplacesPicturesByNameIgnoringCase) {
    // Each entry tries another rule: a name in capitals is found, one in a sub-folder is not, and
    // bytes that are no SVG are refused without harming the picture in the list.
    ASSERT_TRUE(MakeZip(images + "/dialogs-plain.zip", {{"CLOSE.SVG", SquareSvg("#0000ff")},
                                                        {"sub/ok.svg", SquareSvg("#0000ff")},
                                                        {"cancel.svg", "not svg at all"}}));
    LoadIconSets(images, {"dialogs"}, {"-design:plain"});
    EXPECT_EQ(IconStyle(), 1);
    EXPECT_EQ(ImageDir(), images);
    ApplyIconSet("dialogs", {&list});
    EXPECT_EQ(Colour(0), qRgb(0, 0, 255));
    EXPECT_EQ(Colour(1), qRgb(255, 0, 0)); // only in a sub-folder: not found
    EXPECT_EQ(Colour(2), qRgb(255, 0, 0)); // invalid picture: the old one stays
}

TEST_F(ImageLoaderTest, StyleZeroReplacesNothingEvenWithArchives) {
    ASSERT_TRUE(MakeZip(images + "/default-plain.zip", {{"close.svg", SquareSvg("#0000ff")}}));
    LoadIconSets(images, {"dialogs"}, {});
    EXPECT_EQ(IconStyle(), 0);
    ApplyIconSet("", {&list});
    EXPECT_EQ(Colour(0), qRgb(255, 0, 0));
}

TEST_F(ImageLoaderTest, EmptyGroupMeansDefault) {
    ASSERT_TRUE(MakeZip(images + "/default-plain.zip", {{"ok.svg", SquareSvg("#00ff00")}}));
    // Only "dialogs" is asked for, yet the default archive is registered too, as the count of 1
    // shows.
    LoadIconSets(images, {"dialogs"}, {"-design:plain"});
    EXPECT_EQ(ZipImageCollection().Count(), 1); // no dialogs archive: nothing registered
    // A group without an archive does not fall back to the default one, so the picture stays red.
    ApplyIconSet("dialogs", {&list});
    EXPECT_EQ(Colour(1), qRgb(255, 0, 0));
    // A null list among the arguments is skipped, and the lists beside it are still handled.
    ApplyIconSet("", {&list, nullptr});
    EXPECT_EQ(Colour(1), qRgb(0, 255, 0));
}

TEST_F(ImageLoaderTest, MissingFolderOrDamagedArchiveKeepsBuiltInIcons) {
    LoadIconSets(dir.filePath("no-images"), {"dialogs"}, {"-design:plain"});
    EXPECT_EQ(ZipImageCollection().Count(), 0);
    ApplyIconSet("dialogs", {&list});
    EXPECT_EQ(Colour(0), qRgb(255, 0, 0));

    // The bytes begin like a zip file but hold no readable archive, so the file exists and opening
    // it as a zip fails.
    WriteBytes(images + "/dialogs-plain.zip", "PK\x03\x04 but not really a zip archive");
    ZipImageCollection().Clear();
    LoadIconSets(images, {"dialogs"}, {"-design:plain"});
    // Unlike a missing file, a damaged one is registered, with a null ZipFile. Code that walks the
    // collection has to check for that before reading from an item.
    ASSERT_EQ(ZipImageCollection().Count(), 1);
    EXPECT_EQ(ZipImageCollection().Item(0).ImgGroup, "dialogs");
    EXPECT_EQ(ZipImageCollection().Item(0).ZipFile, nullptr);
    EXPECT_EQ(ZipImageCollection().GetZipFile("dialogs"), nullptr);
    ApplyIconSet("dialogs", {&list});
    EXPECT_EQ(Colour(0), qRgb(255, 0, 0));
}

TEST_F(ImageLoaderTest, FirstRegisteredSetOfAGroupWins) {
    ASSERT_TRUE(MakeZip(images + "/one.zip", {{"close.svg", SquareSvg("#0000ff")}}));
    ASSERT_TRUE(MakeZip(images + "/two.zip", {{"close.svg", SquareSvg("#00ff00")}}));
    // A collection of its own keeps these groups out of the shared one.
    TZipImageCollection collection;
    // A missing file gives null and does not take the group's place: one.zip, added next, still
    // becomes the first of "extra". Adding two.zip succeeds as well, but the lookup keeps
    // returning the first.
    EXPECT_EQ(collection.AddZipImages("extra", images + "/missing.zip"), nullptr);
    ASSERT_NE(collection.AddZipImages("Extra", images + "/one.zip"), nullptr);
    ASSERT_NE(collection.AddZipImages("extra", images + "/two.zip"), nullptr);
    const ZipReader* zip = collection.GetZipFile("EXTRA");
    ASSERT_NE(zip, nullptr);
    QByteArray svg;
    ASSERT_TRUE(zip->ReadRootEntry("close.svg", svg));
    EXPECT_EQ(svg, SquareSvg("#0000ff"));
}

TEST_F(ImageLoaderTest, ArchiveNamesFollowFolderGroupAndStyle) {
    // A relative folder is taken from the program's own folder, while an absolute one, as in the
    // second call, is used unchanged.
    LoadIconSets("images", {}, {"-design:plain"});
    EXPECT_EQ(IconSetFileName("dialogs"), ProgramDir() + "images/dialogs-plain.zip");
    LoadIconSets(images, {}, {"-d:p"});
    EXPECT_EQ(IconSetFileName("default"), images + "/default-plain.zip");
}

// The icons every window of the suite uses, by group.
const QStringList DefaultIcons{
    "ok",          "help-blue", "doc-open",    "arrow-right-red", "collapse",    "undo",
    "b-down",      "b-up",      "b-left",      "b-down-fast",     "b-up-fast",   "b-left-fast",
    "b-down-stop", "b-up-stop", "b-left-down", "doc-app",         "doc-edit",    "refresh",
    "save",        "info-blue", "switchoff",   "replace",         "replace-blue"};
// ok, info-blue, b-up and b-down are in both groups, so each archive needs its own copy of them.
const QStringList DialogIcons{
    "close",           "cancel",    "ok",          "error",     "arrow-rev-green",
    "warning",         "info-blue", "query-green", "computer",  "desktop",
    "documents",       "net",       "folder-new",  "folder-up", "folder-home",
    "arrow-left-blue", "b-up",      "b-down",      "list-rem"};

TEST(BuiltinIcons, EveryIconOfTheSuiteIsBuiltInAndDraws) {
    for (const QStringList& names : {DefaultIcons, DialogIcons}) {
        SvgImageList list(24);
        AddBuiltinIcons(list, names);
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_FALSE(list.Item(i).SvgText.isEmpty()) << list.IconName(i).toStdString();
            const QImage image = list.Pixmap(i, 2.0).toImage();
            // Counts the pixels that are more than half opaque. An SVG can be present and valid
            // and still draw nothing, which a check of its text would not notice.
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 128;
            EXPECT_GT(opaque, 40) << list.IconName(i).toStdString();
        }
    }
    EXPECT_TRUE(BuiltinSvg("no-such-icon").isEmpty());
    EXPECT_EQ(BuiltinSvg("CLOSE"), BuiltinSvg("close"));
}

// The plain archives the build puts beside the programs hold every icon of their group, each a
// valid picture that differs from the built-in one.
TEST(BuiltinIcons, PlainArchivesOfTheBuildCoverTheirGroups) {
    const std::pair<const char*, QStringList> groups[] = {{"default", DefaultIcons},
                                                          {"dialogs", DialogIcons}};
    for (const auto& [group, names] : groups) {
        QFile file(QStringLiteral(QLT_OUTPUT_DIR "/images/") + group + "-plain.zip");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << group;
        ZipReader zip;
        ASSERT_TRUE(zip.Open(file.readAll()));
        // The names in a group are all different, so an equal count together with every name being
        // found below means that the archive holds no further entries.
        EXPECT_EQ(zip.EntryNames().size(), names.size()) << group;
        for (const QString& name : names) {
            QByteArray svg;
            EXPECT_TRUE(zip.ReadRootEntry(name + ".svg", svg)) << name.toStdString();
            EXPECT_TRUE(IsValidSvg(svg)) << name.toStdString();
            EXPECT_NE(svg, BuiltinSvg(name)) << name.toStdString();
        }
    }
}

} // namespace
