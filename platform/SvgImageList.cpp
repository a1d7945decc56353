/*
 * Keeps named SVG texts and rasterizes them at the size and pixel density asked for. Pixmap and
 * the engine behind Icon both go through Render to RenderSvg, which parses the text anew on each
 * call, so no rendered image is cached here. Add and SetSvgText check a text before storing it.
 * Changes to the list or its size emit Changed; an icon already handed out holds its own text and
 * does not follow them.
 */
#include "platform/SvgImageList.h"

#include <QApplication>
#include <QIODevice>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return number;
    // Two ints can overflow 32 bits when multiplied. For 18, 120 and 96 the product is 2160;
    // adding half of 96 gives 2208, and the division yields 23, the exact 22.5 rounded up.
    const qint64 product = qint64(number) * numerator;
    const qint64 half = (denominator < 0 ? -denominator : denominator) / 2;
    const qint64 rounded = (product < 0) == (denominator < 0) ? product + half : product - half;
    return int(rounded / denominator);
}

QPixmap Disabled(const QPixmap& pixmap) {
    // A style exists only with a QApplication; under a plain QGuiApplication the pixels are grayed
    // by hand below.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }
    // This format is not premultiplied, so the gray comes from the true colors and alpha can be
    // halved alone. Opaque red becomes gray 87 with alpha 127.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(line[x]);
            line[x] = qRgba(gray, gray, gray, qAlpha(line[x]) / 2);
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

QPixmap Render(const QByteArray& svg, QSize logical, qreal ratio, QIcon::Mode mode) {
    // A logical 16 by 16 at ratio 1.5 is drawn with 24 by 24 pixels; setting the ratio on the
    // pixmap keeps it 16 wide on screen.
    const QSize pixels(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    const QImage image = RenderSvg(svg, pixels);
    if (image.isNull()) return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    // Active and Selected look the same as Normal.
    return mode == QIcon::Disabled ? Disabled(pixmap) : pixmap;
}

// Draws the SVG afresh for every size and density that is asked for.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QByteArray svg) : FSvg(std::move(svg)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, Render(FSvg, rect.size(), ratio, mode));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return Render(FSvg, size, 1.0, mode);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        return Render(FSvg, size, scale, mode);
    }
    // An SVG can be drawn at any size, so the wish is granted as it stands.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(FSvg); }
    QString key() const override { return QStringLiteral("QltSvgIconEngine"); }
    bool isNull() override { return FSvg.isEmpty(); }

private:
    QByteArray FSvg;
};

} // namespace

QImage RenderSvg(const QByteArray& svgText, QSize pixelSize) {
    if (svgText.isEmpty() || pixelSize.isEmpty()) return {};
    QSvgRenderer renderer(svgText);
    if (!renderer.isValid()) return {};
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing need not cover them all: a 200 by 100
    // picture fills only 32 by 16 of a 32 by 32 image.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    return image;
}

bool IsValidSvg(const QByteArray& svgText) {
    return !svgText.isEmpty() && QSvgRenderer(svgText).isValid();
}

SvgImageList::SvgImageList(int iconSize, QObject* parent) : QObject(parent), FSize(iconSize) {}

QString SvgImageList::IconName(int index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)].IconName : QString();
}

// Add does not refuse duplicate names; the first match wins, and later ones are reachable by index
// only.
int SvgImageList::IndexOf(const QString& iconName) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].IconName.compare(iconName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A text that does not parse still takes a place, with empty content, so the indexes of items
// added later do not shift. Such an item gives a null pixmap and a null icon until SetSvgText
// fills it.
int SvgImageList::Add(const QString& iconName, const QByteArray& svgText) {
    FItems.push_back({iconName, IsValidSvg(svgText) ? svgText : QByteArray()});
    emit Changed();
    return Count() - 1;
}

void SvgImageList::Clear() {
    FItems.clear();
    emit Changed();
}

// Unlike Add, a bad or empty text is refused here and the item keeps what it had.
bool SvgImageList::SetSvgText(int index, const QByteArray& svgText) {
    if (index < 0 || index >= Count() || !IsValidSvg(svgText)) return false;
    FItems[size_t(index)].SvgText = svgText;
    emit Changed();
    return true;
}

bool SvgImageList::LoadFromStream(int index, QIODevice& stream) {
    // The stream is read from its current position to the end, even when the index turns out to be
    // invalid.
    return SetSvgText(index, stream.readAll());
}

void SvgImageList::SetSize(int size) {
    if (size <= 0 || size == FSize) return;
    FSize = size;
    emit Changed();
}

void SvgImageList::Rescale(int fromDpi, int toDpi) {
    // Works from the current size, so rounding can add up over several calls: 17 from 192 to 96
    // dpi gives 9, and back again 18.
    if (fromDpi > 0 && toDpi > 0) SetSize(MulDiv(FSize, toDpi, fromDpi));
}

QPixmap SvgImageList::Pixmap(int index, qreal devicePixelRatio, QIcon::Mode mode) const {
    if (index < 0 || index >= Count()) return {};
    return Render(FItems[size_t(index)].SvgText, QSize(FSize, FSize), devicePixelRatio, mode);
}

QIcon SvgImageList::Icon(int index) const {
    if (index < 0 || index >= Count() || FItems[size_t(index)].SvgText.isEmpty()) return {};
    // The QIcon takes ownership of the engine. FSize is not passed on, so SetSize and Rescale
    // affect Pixmap but not icons, whose users choose the size.
    return QIcon(new SvgIconEngine(FItems[size_t(index)].SvgText));
}
