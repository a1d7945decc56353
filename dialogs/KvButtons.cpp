/*
 * Places a glyph and a caption and drives two button widgets that share that drawing. A paint
 * passes the button's state, layout, margin and spacing to TButtonDraw::Draw, which measures the
 * caption, has CalcButtonLayout compute both positions and then draws them over a frame the widget
 * has already painted. The push button leaves input to QPushButton, while the speed button handles
 * its own mouse and shortcut events. The speed button keeps the latch in FDown and the look in
 * FState, so code that changes one has to keep the other in step. Buttons of a group reach each
 * other through their common parent widget.
 */
#include "dialogs/KvButtons.h"

#include "platform/SvgImageList.h"

#include <QDialog>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>

TButtonLayoutResult CalcButtonLayout(const QRect& client, QPoint offset, QSize glyphSize,
                                     QSize textSize, TButtonLayout layout, int margin, int spacing,
                                     bool rightToLeft) {
    if (rightToLeft) {
        if (layout == blGlyphLeft)
            layout = blGlyphRight;
        else if (layout == blGlyphRight)
            layout = blGlyphLeft;
    }
    // Positions are first worked out as if the client area began at 0,0; the client's corner and
    // the pressed offset are added at the end.
    const int CW = client.width();
    const int CH = client.height();
    const int GW = glyphSize.width();
    const int GH = glyphSize.height();
    const int TW = textSize.width();
    const int TH = textSize.height();
    QPoint glyph;
    QPoint text;
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    if (horizontal) {
        // Across the layout direction each part is centred by itself, with an odd pixel going
        // above or to the left: a glyph 16 high in a height of 23 gets (23 - 16 + 1) / 2 = 4 above
        // and 3 below.
        glyph.setY((CH - GH + 1) / 2);
        text.setY((CH - TH + 1) / 2);
    } else {
        glyph.setX((CW - GW + 1) / 2);
        text.setX((CW - TW + 1) / 2);
    }
    // With just one part there is no gap to keep. Clearing a negative spacing here also sends a
    // lone glyph or caption to the centring branch below instead of the one that divides the space
    // by three.
    if (textSize.isEmpty() || GW == 0) spacing = 0;
    const int C = horizontal ? CW : CH;
    const int G = horizontal ? GW : GH;
    const int T = horizontal ? TW : TH;
    if (margin == -1) {
        // For C = 100, G = 16 and T = 40 the free 44 pixels give (100 - 56) / 3 = 14, so the glyph
        // starts at 14 and the caption at 44, leaving 16 after it.
        if (spacing < 0) {
            margin = (C - (G + T)) / 3;
            spacing = margin;
        } else {
            // With a spacing of 4 the same sizes give (100 - 60 + 1) / 2 = 20: glyph at 20,
            // caption at 40. If the parts need more than C, the margin turns negative and they
            // stick out on both sides.
            margin = (C - (G + spacing + T) + 1) / 2;
        }
    } else if (spacing < 0) {
        // A fixed margin stays, and the rest is halved between the gap and the far side: with a
        // margin of 10 the spacing is (100 - 10 - 16 - 40) / 2 = 17.
        spacing = ((C - margin - G) - T) / 2;
    }
    // The margin is measured from the edge the glyph sits at, so the right and bottom layouts
    // count back from CW and CH.
    switch (layout) {
    case blGlyphLeft:
        glyph.setX(margin);
        text.setX(glyph.x() + GW + spacing);
        break;
    case blGlyphRight:
        glyph.setX(CW - margin - GW);
        text.setX(glyph.x() - spacing - TW);
        break;
    case blGlyphTop:
        glyph.setY(margin);
        text.setY(glyph.y() + GH + spacing);
        break;
    case blGlyphBottom:
        glyph.setY(CH - margin - GH);
        text.setY(glyph.y() - spacing - TH);
        break;
    }
    const QPoint shift = client.topLeft() + offset;
    return {glyph + shift, QRect(text + shift, textSize)};
}

// Measures with the mnemonic flag so that the ampersand of a shortcut letter takes no width. The
// client's width matters when textFlags asks for word wrap; the height of 0 sets no limit on the
// result.
QSize TButtonDraw::CaptionSize(const QWidget& control, const QRect& client, const QString& caption,
                               int textFlags) {
    if (caption.isEmpty()) return {0, 0};
    return control.fontMetrics()
        .boundingRect(QRect(0, 0, client.width(), 0), textFlags | Qt::TextShowMnemonic, caption)
        .size();
}

QRect TButtonDraw::Draw(QPainter& painter, const QWidget& control, const QRect& client,
                        QPoint offset, const QString& caption, TButtonLayout layout, int margin,
                        int spacing, TButtonState state, int textFlags) {
    // The space for the glyph follows from the list, not from the index: with a list set and an
    // index out of range nothing is drawn, but the caption still makes room. FImages is a
    // QPointer, so a list that has been destroyed reads as null here.
    FImageSize = FImages ? QSize(FImages->Size(), FImages->Size()) : QSize(0, 0);
    const QSize textSize = CaptionSize(control, client, caption, textFlags);
    // Qt::AlignRight in textFlags is the callers' mark for a right-to-left layout; it is not used
    // to align the caption.
    const TButtonLayoutResult placed =
        CalcButtonLayout(client, offset, FImageSize, textSize, layout, margin, spacing,
                         (textFlags & Qt::AlignRight) != 0);
    if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) {
        const QPixmap glyph =
            FImages->Pixmap(FImageIndex, control.devicePixelRatioF(),
                            state == bsDisabled ? QIcon::Disabled : QIcon::Normal);
        if (!glyph.isNull()) painter.drawPixmap(placed.GlyphPos, glyph);
    }
    if (!caption.isEmpty()) {
        // Of the caller's flags just word wrap is kept. The rectangle already has the caption's
        // size, so centring in it leaves the position to CalcButtonLayout.
        const int flags = (textFlags & Qt::TextWordWrap) | Qt::AlignCenter | Qt::TextShowMnemonic;
        control.style()->drawItemText(&painter, placed.TextBounds, flags, control.palette(),
                                      state != bsDisabled, caption, QPalette::ButtonText);
    }
    return placed.TextBounds;
}

// ---- TKvButton ------------------------------------------------------------------------------

TKvButton::TKvButton(QWidget* parent) : TKvButton(QString(), parent) {}

TKvButton::TKvButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAttribute(Qt::WA_Hover);
    // Connected in the constructor, this runs before handlers connected to clicked later, which
    // therefore find the dialog already finished with its result. In a window that is not a
    // QDialog the cast gives null and nothing closes.
    connect(this, &QPushButton::clicked, this, [this] {
        if (FModalResult == mrNone) return;
        if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(FModalResult);
    });
}

// Called by the setters of TGlyphPlacement and when the image list reports a change. The new size
// hint has to be announced to the parent's layout separately from the repaint.
void TKvButton::GlyphChanged() {
    updateGeometry();
    update();
}

void TKvButton::SetWordWrap(bool wrap) {
    FWordWrap = wrap;
    GlyphChanged();
}

int TKvButton::TextFlags() const {
    int flags = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : 0;
    if (FWordWrap) flags |= Qt::TextWordWrap;
    return flags;
}

QRect TKvButton::ContentRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QSize TKvButton::sizeHint() const {
    // Enough for glyph and caption side by side (or stacked) plus the style's frame.
    const QSize glyph = Images() ? QSize(Images()->Size(), Images()->Size()) : QSize(0, 0);
    // A width of 10000 and no wrap flag measure the caption unwrapped, also when FWordWrap is on.
    // A negative FSpacing counts as 0 in the hint, since it spreads space that is left over rather
    // than asking for more.
    const QSize caption = TButtonDraw::CaptionSize(*this, QRect(0, 0, 10000, 0), text(), 0);
    const int spacing = glyph.width() > 0 && !caption.isEmpty() ? std::max(FSpacing, 0) : 0;
    QSize content;
    if (FLayout == blGlyphLeft || FLayout == blGlyphRight)
        content = QSize(glyph.width() + spacing + caption.width(),
                        std::max(glyph.height(), caption.height()));
    else
        content = QSize(std::max(glyph.width(), caption.width()),
                        glyph.height() + spacing + caption.height());
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, content + QSize(8, 4), this);
}

QSize TKvButton::minimumSizeHint() const {
    return sizeHint();
}

void TKvButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The option arrives with the button's own text and icon. They are cleared because FDraw draws
    // the caption and glyph, and the style should contribute just the frame.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const TButtonState state = !isEnabled() ? bsDisabled : isDown() ? bsDown : bsUp;
    QPoint offset;
    if (state == bsDown)
        offset = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QRect content = ContentRect();
    // The rectangle is kept as laid out, without clipping to content, so a caption that is too
    // long shows up in LastCaptionRect as reaching beyond the button.
    FLastCaptionRect = FDraw.Draw(painter, *this, content, offset, text(), FLayout, FMargin,
                                  FSpacing, state, TextFlags());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void TKvButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) {
        updateGeometry();
        update();
    }
    QPushButton::changeEvent(event);
}

// ---- TKvSpeedButton -------------------------------------------------------------------------

TKvSpeedButton::TKvSpeedButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(22, 23);
}

// The mnemonic belongs to the caption, so the shortcut is renewed with it.
void TKvSpeedButton::SetCaption(const QString& caption) {
    FCaption = caption;
    UpdateShortcut();
    updateGeometry();
    update();
}

void TKvSpeedButton::UpdateShortcut() {
    // The old shortcut is released first, or the button would go on holding the letter of its
    // former caption. An id of 0 means that none is held, as for a caption without a mnemonic.
    if (FShortcutId) releaseShortcut(FShortcutId);
    FShortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(FCaption);
    if (!mnemonic.isEmpty()) FShortcutId = grabShortcut(mnemonic);
}

void TKvSpeedButton::GlyphChanged() {
    updateGeometry();
    update();
}

void TKvSpeedButton::SetFlat(bool flat) {
    FFlat = flat;
    update();
}

void TKvSpeedButton::SetTransparent(bool transparent) {
    FTransparent = transparent;
    update();
}

void TKvSpeedButton::SetGroupIndex(int index) {
    if (FGroupIndex == index) return;
    FGroupIndex = index;
    UpdateExclusive();
}

void TKvSpeedButton::SetAllowAllUp(bool allow) {
    if (FAllowAllUp == allow) return;
    FAllowAllUp = allow;
    UpdateExclusive();
}

// Without a group the button cannot latch, so down becomes false. A latched button refuses to come
// up unless FAllowAllUp is set; it is then released by a sibling through ForceUp.
void TKvSpeedButton::SetDown(bool down) {
    if (FGroupIndex == 0) down = false;
    if (down == FDown) return;
    if (FDown && !FAllowAllUp) return;
    FDown = down;
    if (down) {
        FState = bsExclusive;
    } else {
        FState = isEnabled() ? bsUp : bsDisabled;
    }
    update();
    // UpdateExclusive reads FDown, so it has to follow the assignment. Released siblings emit
    // downChanged(false) before this button emits downChanged(true).
    if (down) UpdateExclusive();
    emit downChanged(FDown);
}

// Sets the fields directly because SetDown would refuse to release a latched button when
// FAllowAllUp is false.
void TKvSpeedButton::ForceUp() {
    FDown = false;
    FState = isEnabled() ? bsUp : bsDisabled;
    update();
    emit downChanged(false);
}

void TKvSpeedButton::UpdateExclusive() {
    if (FGroupIndex == 0 || !parentWidget()) return;
    // A group covers direct children of one parent; buttons with the same index in another
    // container are independent. FAllowAllUp is copied straight into the field, as calling the
    // setter would start this loop again from each sibling.
    const auto siblings = parentWidget()->findChildren<TKvSpeedButton*>(Qt::FindDirectChildrenOnly);
    for (TKvSpeedButton* sibling : siblings) {
        if (sibling == this || sibling->FGroupIndex != FGroupIndex) continue;
        if (FDown && sibling->FDown) sibling->ForceUp();
        sibling->FAllowAllUp = FAllowAllUp;
    }
}

bool TKvSpeedButton::Inside(QPoint pos) const {
    return pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() <= height();
}

void TKvSpeedButton::Click() {
    emit clicked();
}

void TKvSpeedButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    // A latched button keeps its look while pressed, but still starts a drag so that the release
    // is handled.
    if (!FDown) {
        FState = bsDown;
        update();
    }
    FDragging = true;
}

void TKvSpeedButton::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging) return;
    // Dragging off an unlatched button shows it up again and dragging back shows it pressed, which
    // tells the user whether letting go will click.
    TButtonState state;
    if (Inside(event->position().toPoint()))
        state = FDown ? bsExclusive : bsDown;
    else
        state = FDown ? bsExclusive : bsUp;
    if (state != FState) {
        FState = state;
        update();
    }
}

void TKvSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!FDragging || event->button() != Qt::LeftButton) return;
    FDragging = false;
    const bool inside = Inside(event->position().toPoint());
    if (FGroupIndex == 0) {
        FState = bsUp;
        // The hot look ends with the click; the next enterEvent can bring it back.
        FMouseInControl = false;
        update();
    } else if (inside) {
        // In a group without FAllowAllUp, clicking the latched button changes nothing here, yet
        // clicked is still emitted below.
        SetDown(!FDown);
        if (FDown) FState = bsExclusive;
        update();
    } else {
        if (FDown) FState = bsExclusive;
        update();
    }
    // Comes last, so that a handler of clicked sees the new Down() and State().
    if (inside) Click();
}

void TKvSpeedButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of a double click has already been handled as press and release, so a button
    // it latched lands here. No drag starts, so the release that follows is ignored. A button that
    // is up takes the second press as an ordinary one.
    if (FDown) {
        emit doubleClicked();
        return;
    }
    mousePressEvent(event);
}

void TKvSpeedButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            FState = bsDisabled;
            FMouseInControl = false;
        } else {
            // FDown survives disabling, which lets a latched button return to its latched look.
            FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
        }
        update();
    }
    QWidget::changeEvent(event);
}

void TKvSpeedButton::enterEvent(QEnterEvent* event) {
    // Hover is tracked for flat buttons, whose frame depends on it.
    if (FFlat && isEnabled() && !FMouseInControl) {
        FMouseInControl = true;
        update();
    }
    QWidget::enterEvent(event);
}

void TKvSpeedButton::leaveEvent(QEvent* event) {
    if (FMouseInControl) {
        FMouseInControl = false;
        update();
    }
    QWidget::leaveEvent(event);
}

bool TKvSpeedButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        // The id tells this button's mnemonic from other shortcuts. Click() just emits clicked, so
        // a shortcut leaves FDown and FState as they were.
        if (shortcut->shortcutId() == FShortcutId && isEnabled() && isVisible() && parentWidget() &&
            parentWidget()->isVisible()) {
            Click();
            return true;
        }
    }
    return QWidget::event(event);
}

QSize TKvSpeedButton::sizeHint() const {
    const int glyph = FDraw.FImages ? FDraw.FImages->Size() : 0;
    const QSize text = TButtonDraw::CaptionSize(*this, QRect(0, 0, 10000, 0), FCaption, 0);
    // A 16 pixel glyph without caption gets no spacing and asks for 24 x 24; smaller contents are
    // raised to 22 x 23.
    const int spacing = glyph > 0 && !text.isEmpty() ? std::max(FSpacing, 0) : 0;
    if (FLayout == blGlyphLeft || FLayout == blGlyphRight)
        return QSize(glyph + spacing + text.width() + 8, std::max(glyph, text.height()) + 8)
            .expandedTo(QSize(22, 23));
    return QSize(std::max(glyph, text.width()) + 8, glyph + spacing + text.height() + 8)
        .expandedTo(QSize(22, 23));
}

void TKvSpeedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect area = rect();
    const bool pressed = FState == bsDown || FState == bsExclusive;
    if (!FTransparent) painter.fillRect(area, palette().button());
    if (FFlat) {
        // A flat button at rest has no frame at all, so glyph and caption stand directly on the
        // background.
        if (pressed || FMouseInControl) {
            QStyleOptionToolButton option;
            option.initFrom(this);
            option.rect = area;
            option.state |= QStyle::State_AutoRaise;
            if (FMouseInControl && isEnabled()) option.state |= QStyle::State_MouseOver;
            option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
            if (FState == bsExclusive) option.state |= QStyle::State_On;
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        }
    } else {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = area;
        if (pressed) option.state |= QStyle::State_Sunken;
        if (FState == bsExclusive) option.state |= QStyle::State_On;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    }
    // A latched button shows a checker of face and highlight, unless the mouse is over a flat one.
    if (FState == bsExclusive && !(FFlat && FMouseInControl)) {
        QBrush checker(palette().color(QPalette::Light), Qt::Dense4Pattern);
        // The inset of 2 pixels keeps the checker off the frame drawn before it.
        painter.fillRect(area.adjusted(2, 2, -2, -2), checker);
    }
    const QPoint offset = pressed ? QPoint(1, 1) : QPoint(0, 0);
    // Enabled state is asked from the widget itself, so the glyph and caption look disabled
    // whatever FState holds.
    FDraw.Draw(painter, *this, area.adjusted(1, 1, -1, -1), offset, FCaption, FLayout, FMargin,
               FSpacing, isEnabled() ? FState : bsDisabled,
               layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : 0);
}
