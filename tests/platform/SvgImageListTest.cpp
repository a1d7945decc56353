/*
 * Renders an SVG icon list and reads pixels back, so the colour at the centre of a pixmap tells
 * which picture was drawn. The fixture gives each test a fresh list of base size 24, with a red
 * square at index 0 and a green one at index 1. The tests then rescale, replace or look up these
 * items and check the size, the density, the colour and the results for bad input.
 */
#include "platform/SvgImageList.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QByteArray Square(const char* colour) {
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                      "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"") +
           colour + "\"/></svg>";
}

QRgb Centre(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

class SvgImageListTest : public testing::Test {
protected:
    void SetUp() override {
        list.Add("close", Square("#ff0000"));
        list.Add("Ok", Square("#00ff00"));
    }
    SvgImageList list{24};
};

TEST_F(SvgImageListTest, ItemsKeepOrderAndNames) {
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IconName(1), "Ok");
    EXPECT_EQ(list.IndexOf("OK"), 1);
    EXPECT_EQ(list.IndexOf("cancel"), -1);
    EXPECT_TRUE(list.IconName(5).isEmpty());
}

struct RenderCase {
    int FromDpi;
    int ToDpi;
    qreal Ratio;
    int Pixels; // device pixels of the rendered picture
};

class SvgRender : public SvgImageListTest, public testing::WithParamInterface<RenderCase> {};

TEST_P(SvgRender, RendersAtScaledSizeAndDensity) {
    const RenderCase& c = GetParam();
    list.Rescale(c.FromDpi, c.ToDpi);
    const QPixmap pixmap = list.Pixmap(0, c.Ratio);
    EXPECT_EQ(pixmap.width(), c.Pixels);
    EXPECT_EQ(pixmap.height(), c.Pixels);
    EXPECT_EQ(pixmap.devicePixelRatio(), c.Ratio);
    EXPECT_EQ(Centre(pixmap), qRgb(255, 0, 0));
}

// The expected pixels are 24 * ToDpi / FromDpi * Ratio: 24 * 120 / 96 = 30 at ratio 1, and in the
// last case 24 * 96 / 144 = 16, times 1.5 = 24.
INSTANTIATE_TEST_SUITE_P(Densities, SvgRender,
                         testing::Values(RenderCase{96, 96, 1.0, 24}, RenderCase{96, 144, 1.0, 36},
                                         RenderCase{96, 120, 1.0, 30}, RenderCase{96, 96, 2.0, 48},
                                         RenderCase{144, 96, 1.5, 24}));

TEST_F(SvgImageListTest, IconRendersAtTheSizeAskedFor) {
    const QIcon icon = list.Icon(1);
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 24, 48, 64}) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        EXPECT_EQ(pixmap.size(), QSize(size, size));
        EXPECT_EQ(Centre(pixmap), qRgb(0, 255, 0));
    }
    // The disabled look has no fixed colour here; it just has to differ from the plain green
    // picture.
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    EXPECT_NE(disabled.pixel(12, 12), qRgb(0, 255, 0));
}

TEST_F(SvgImageListTest, ReplacingFromAStreamChangesThePicture) {
    // The spy is attached after SetUp has added its items, so the count of 1 below belongs to the
    // replacement alone.
    QSignalSpy changed(&list, &SvgImageList::Changed);
    QByteArray svg = Square("#0000ff");
    QBuffer stream(&svg);
    stream.open(QIODevice::ReadOnly);
    EXPECT_TRUE(list.LoadFromStream(0, stream));
    EXPECT_EQ(Centre(list.Pixmap(0)), qRgb(0, 0, 255));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SvgImageListTest, InvalidSvgKeepsTheOldPicture) {
    for (const QByteArray& bad : {QByteArray(), QByteArray("not svg"), QByteArray("<svg><rect")}) {
        EXPECT_FALSE(list.SetSvgText(0, bad));
        EXPECT_EQ(Centre(list.Pixmap(0)), qRgb(255, 0, 0));
    }
    // The SVG is valid here, so the refusal comes from the index: the list holds just 0 and 1.
    EXPECT_FALSE(list.SetSvgText(7, Square("#0000ff")));
    EXPECT_FALSE(list.SetSvgText(-1, Square("#0000ff")));
}

TEST_F(SvgImageListTest, ItemWithoutPictureDrawsNothing) {
    const int index = list.Add("missing", "");
    EXPECT_TRUE(list.Pixmap(index).isNull());
    EXPECT_TRUE(list.Icon(index).isNull());
    EXPECT_TRUE(list.Pixmap(99).isNull());
}

} // namespace
