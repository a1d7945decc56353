#pragma once
// Image buttons: a glyph from an SVG image list next to, above or below the caption, so that
// glyphs scale with the monitor and follow the chosen icon style.
//
//   CalcButtonLayout  where glyph and caption go (pure arithmetic)
//   TButtonDraw       lays out and draws glyph and caption for both buttons
//   TKvButton         focusable push button with default, cancel and modal result
//   TKvSpeedButton    flat, unfocusable button with a latched state and exclusive groups
//
// The frame (bevel, hot, pressed, default, focus) is drawn by the application's Qt style, so
// the buttons look like every other button of the desktop.

#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;
#include "platform/SvgImageList.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// Results of a modal dialog, as the buttons return them.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

struct TButtonLayoutResult {
    QPoint GlyphPos;
    QRect TextBounds;
};

// Places a glyph of the given size and a caption of textSize (0 x 0 when empty) in the client
// rectangle. margin -1 centres glyph and caption as a block; a negative spacing spreads them
// evenly. rightToLeft swaps the left and right layouts. Integer arithmetic throughout.
TButtonLayoutResult CalcButtonLayout(const QRect& client, QPoint offset, QSize glyphSize,
                                     QSize textSize, TButtonLayout layout, int margin, int spacing,
                                     bool rightToLeft);

class TButtonDraw {
public:
    QPointer<SvgImageList> FImages;
    int FImageIndex = -1;
    QSize FImageSize;

    // The size the caption needs in a rectangle as wide as the client area.
    static QSize CaptionSize(const QWidget& control, const QRect& client, const QString& caption,
                             int textFlags);
    // Draws glyph and caption; returns the caption's rectangle.
    QRect Draw(QPainter& painter, const QWidget& control, const QRect& client, QPoint offset,
               const QString& caption, TButtonLayout layout, int margin, int spacing,
               TButtonState state, int textFlags);
};

// The glyph and where it stands beside the caption, as both buttons offer them. TButton is the
// widget: it repaints, and asks for a new size with GlyphChanged() where the size may change.
template <typename TButton> class TGlyphPlacement {
public:
    SvgImageList* Images() const { return FDraw.FImages; }
    void SetImages(SvgImageList* images) {
        if (FDraw.FImages == images) return;
        TButton* self = static_cast<TButton*>(this);
        if (FDraw.FImages) QObject::disconnect(FDraw.FImages, nullptr, self, nullptr);
        FDraw.FImages = images;
        if (images)
            QObject::connect(images, &SvgImageList::Changed, self,
                             [self] { self->GlyphChanged(); });
        self->GlyphChanged();
    }
    int ImageIndex() const { return FDraw.FImageIndex; }
    void SetImageIndex(int index) { Set(FDraw.FImageIndex, index); }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout layout) { Set(FLayout, layout); }
    // The margin moves glyph and caption inside the button, which keeps its size.
    int Margin() const { return FMargin; }
    void SetMargin(int margin) {
        FMargin = margin;
        static_cast<TButton*>(this)->update();
    }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing) { Set(FSpacing, spacing); }

protected:
    template <typename T> void Set(T& field, T value) {
        field = value;
        static_cast<TButton*>(this)->GlyphChanged();
    }

    TButtonDraw FDraw;
    TButtonLayout FLayout = blGlyphTop;
    int FMargin = -1;
    int FSpacing = 4;
};

class TKvButton : public QPushButton, public TGlyphPlacement<TKvButton> {
    Q_OBJECT
public:
    explicit TKvButton(QWidget* parent = nullptr);
    TKvButton(const QString& caption, QWidget* parent = nullptr);

    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap);
    // Closes the dialog the button is in with this result when clicked (mrNone: does not).
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int result) { FModalResult = result; }
    // Where the last paint put the caption, for checking that nothing is cut off.
    QRect LastCaptionRect() const { return FLastCaptionRect; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TGlyphPlacement<TKvButton>;
    void GlyphChanged();
    int TextFlags() const;
    QRect ContentRect() const;

    bool FWordWrap = false;
    int FModalResult = mrNone;
    QRect FLastCaptionRect;
};

class TKvSpeedButton : public QWidget, public TGlyphPlacement<TKvSpeedButton> {
    Q_OBJECT
public:
    explicit TKvSpeedButton(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow);
    bool Down() const { return FDown; }
    void SetDown(bool down);
    TButtonState State() const { return FState; }
    bool MouseInControl() const { return FMouseInControl; }

    QSize sizeHint() const override;

signals:
    void clicked();
    void doubleClicked();
    void downChanged(bool down);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class TGlyphPlacement<TKvSpeedButton>;
    void GlyphChanged();
    bool Inside(QPoint pos) const;
    // Releases a latched sibling of the group and shares AllowAllUp with the group.
    void UpdateExclusive();
    void ForceUp();
    void UpdateShortcut();
    void Click();

    QString FCaption;
    bool FFlat = false;
    bool FTransparent = true;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    TButtonState FState = bsUp;
    bool FMouseInControl = false;
    bool FDragging = false;
    int FShortcutId = 0;
};
