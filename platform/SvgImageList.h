#pragma once
// SVG image lists: ordered items, each an icon name and its SVG text, drawn at the list's
// icon size. The size is given at 96 dots per inch and rescaled with the monitor's density;
// pictures are rendered from the SVG at the pixel size they are shown at, so they stay crisp.

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <vector>

class QIODevice;

struct SvgIconItem {
    QString IconName;
    QByteArray SvgText;
};

class SvgImageList : public QObject {
    Q_OBJECT
public:
    explicit SvgImageList(int iconSize = 16, QObject* parent = nullptr);

    int Count() const { return int(FItems.size()); }
    const SvgIconItem& Item(int index) const { return FItems.at(size_t(index)); }
    QString IconName(int index) const;
    // Index of the item with that name, letter case ignored, or -1.
    int IndexOf(const QString& iconName) const;

    // Adds an item and returns its index; invalid SVG gives an item without a picture.
    int Add(const QString& iconName, const QByteArray& svgText);
    void Clear();

    // Replaces an item's picture; invalid SVG or a bad index keeps the old one and returns
    // false.
    bool SetSvgText(int index, const QByteArray& svgText);
    bool LoadFromStream(int index, QIODevice& stream);

    // Width and height of the pictures in logical pixels.
    int Size() const { return FSize; }
    void SetSize(int size);
    // Changes the size by the ratio of two densities (96 to the monitor's at creation, old
    // to new when a window moves to another monitor).
    void Rescale(int fromDpi, int toDpi);

    // The picture of an item for drawing at the list's size; null for a bad index or a
    // missing picture. devicePixelRatio renders it for screens with more than one device
    // pixel per logical pixel.
    QPixmap Pixmap(int index, qreal devicePixelRatio = 1.0, QIcon::Mode mode = QIcon::Normal) const;
    // An icon that renders the item's SVG at whatever size and density it is drawn.
    QIcon Icon(int index) const;

signals:
    // Pictures or size changed: whoever shows them fetches them again.
    void Changed();

private:
    std::vector<SvgIconItem> FItems;
    int FSize;
};

// Renders SVG text into a transparent image of the given device-pixel size; a null image
// for invalid SVG.
QImage RenderSvg(const QByteArray& svgText, QSize pixelSize);
bool IsValidSvg(const QByteArray& svgText);
