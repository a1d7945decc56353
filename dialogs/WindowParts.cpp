/*
 * Gives windows their shared behaviour: picking a catalog, showing long paths, keeping position
 * and settings, and following the screen density. Both path widgets derive their display from
 * ElidedPath through ShownText, and painting and tool tip each ask ShownText, so a tip adds the
 * full path exactly when the painted text is shortened. Position and settings go through an
 * IniFile, with the position stored under the keys it is restored from. TDensityWatch holds the
 * density its images were last scaled for, and needs TakeScreen before the first show for that
 * value to match the window's screen.
 */
#include "dialogs/WindowParts.h"

#include "dialogs/DialogHook.h"
#include "dialogs/ShowMessageDlg.h"
#include "frame/Placement.h"
#include "frame/Startup.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/SvgImageList.h"
#include "platform/Translate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

QLabel* MakeLabel(const char* name, const char* caption, QWidget* parent, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->move(x, y);
    return label;
}

bool PickPoFile(QWidget* parent, const QString& folder, const QString& title, QString& picked) {
    QFileDialog dialog(parent);
    dialog.setDirectory(folder);
    dialog.selectFile(QString());
    dialog.setWindowTitle(title);
    // The filter is written "name|pattern|name|pattern"; Qt wants "name (pattern)" per line.
    // Templates are catalogs to count and compare too.
    const QStringList parts =
        Format(Translate("po files|*.%s|all|*.*"), QStringLiteral("po *.pot")).split(u'|');
    QStringList filters;
    // Pairs each name with the pattern after it: the untranslated text gives "po files (*.po
    // *.pot)" and "all (*.*)". A leftover part without a partner is dropped, which keeps parts[i +
    // 1] in range.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    dialog.setNameFilters(filters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Written on success only, so after a cancelled dialog the caller's value stands.
    picked = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    return true;
}

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    // Qt's middle elision cuts both halves alike, the file name too: the name is kept whole
    // and the folder gives up its end instead.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    const int nameWidth = metrics.horizontalAdvance(name);
    // Without a slash the whole path counts as the name. This test also guarantees that the folder
    // part below has room for at least the ellipsis; max guards against a negative width from a
    // very narrow field.
    if (slash < 0 || nameWidth + metrics.horizontalAdvance(QChar(0x2026)) > width)
        return metrics.elidedText(path, Qt::ElideMiddle, std::max(0, width));
    // With 10 pixels for every character and a width of 120, "/home/user/de.po" needs 160. The
    // name takes 50, the folder is elided to 70, and "/home/…de.po" results.
    return metrics.elidedText(path.left(slash + 1), Qt::ElideRight, width - nameWidth) + name;
}

namespace {

// The whole path below the widget's own tool tip, once the path does not fit.
QString PathTip(const QString& path, const QString& shown, const QString& ownTip) {
    if (shown == path) return ownTip;
    return ownTip.isEmpty() ? path : ownTip + u'\n' + path;
}

// True means the event is used up and must not reach the base class, which would show the plain
// tool tip instead. That holds for an empty tip too, where a tip still on screen is hidden.
bool ShowPathTip(QWidget* widget, QEvent* event, const QString& tip) {
    if (event->type() != QEvent::ToolTip) return false;
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, widget);
    return true;
}

} // namespace

QRect TPathEdit::TextRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // QLineEdit keeps two pixels between its contents and the text.
    return contents.marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

QString TPathEdit::ShownText() const {
    // The text being edited must be the real one, or the cursor would not match what is seen.
    if (hasFocus()) return text();
    return ElidedPath(text(), fontMetrics(), TextRect().width());
}

QString TPathEdit::PathToolTip() const {
    return PathTip(text(), ShownText(), toolTip());
}

void TPathEdit::paintEvent(QPaintEvent* event) {
    const QString shown = ShownText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Only an unfocused field gets here, so the panel and the text are enough and no cursor has to
    // be drawn.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(TextRect(), int(Qt::AlignLeft | Qt::AlignVCenter), shown);
}

bool TPathEdit::event(QEvent* event) {
    if (ShowPathTip(this, event, PathToolTip())) return true;
    return QLineEdit::event(event);
}

TPathComboBox::TPathComboBox(QWidget* parent) : QComboBox(parent) {}

void TPathComboBox::SetPathsEditable(bool editable) {
    setEditable(editable);
    // Replaces the plain line edit that setEditable creates. The combo box owns the new field and
    // deletes the former one, so a pointer from lineEdit() does not survive this call.
    if (editable) setLineEdit(new TPathEdit(this));
}

QRect TPathComboBox::TextRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                   this);
}

QString TPathComboBox::ShownText() const {
    // A list that is not editable has a null lineEdit(), which the cast passes on, and its own
    // text is elided instead. TPathEdit has no Q_OBJECT, so qobject_cast cannot be used here.
    if (auto* edit = dynamic_cast<const TPathEdit*>(lineEdit())) return edit->ShownText();
    return ElidedPath(currentText(), fontMetrics(), TextRect().width());
}

QString TPathComboBox::PathToolTip() const {
    return PathTip(currentText(), ShownText(), toolTip());
}

void TPathComboBox::paintEvent(QPaintEvent* event) {
    // The field of an editable list is a child widget that paints its own text.
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    // As QComboBox paints itself, with the shown text in place of the current one.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool TPathComboBox::event(QEvent* event) {
    if (!isEditable() && ShowPathTip(this, event, PathToolTip())) return true;
    return QComboBox::event(event);
}

QString SuiteCopyright() {
    return QStringLiteral("(c) 2026 Qlt Suite");
}

QString AboutText(const QString& versionName, const QString& versionDate,
                  const QString& contactMail) {
    return versionName + QStringLiteral(" - ") + versionDate + u'\n' + SuiteCopyright() + u'\n' +
           Translate("E-Mail: ") + contactMail;
}

void RestoreWindowPosition(QWidget* window, const IniFile& ini) {
    const int left = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Left"), -1);
    const int top = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Top"), -1);
    // The default of -1 marks a missing value; one missing coordinate is enough to leave the
    // window where it is.
    if (left < 0 || top < 0) return;
    int x = left, y = top;
    // Note the order: height comes before width. The frame's size is used because move() and the
    // stored x() and y() also refer to the frame.
    FitToWorkArea(x, y, window->frameGeometry().height(), window->frameGeometry().width());
    window->move(x, y);
}

void StoreWindowPosition(IniFile& ini, const QWidget* window) {
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Top"), window->y());
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Left"), window->x());
}

void SaveSettingsOnClose(const QString& iniName, const std::function<void(IniFile& ini)>& write,
                         const std::function<void(const QString& message)>& report) {
    try {
        IniFile ini(iniName);
        write(ini);
        ini.UpdateFile();
    } catch (const Exception& error) {
        // Closing goes on: the settings are lost, but the user is told.
        report(error.Message());
    }
    // Placed after the try block so that the help windows close after a reported failure as well.
    CloseAllHelp();
}

void TDensityWatch::TakeScreen(const QWidget* window) {
    if (const QScreen* current = window->screen()) FDpi = qRound(current->logicalDotsPerInch());
}

// Can be called from every show event, since FShown lets the watch be installed just once. The
// callback keeps this, so the TDensityWatch must live as long as the window can report a change. A
// caller's own changed has to call Change itself, or the icons and FDpi stay at the old density.
bool TDensityWatch::FirstShow(QWidget* window,
                              std::function<void(int oldDpi, int newDpi)> changed) {
    if (FShown) return false;
    FShown = true;
    if (!changed) changed = [this](int oldDpi, int newDpi) { Change(oldDpi, newDpi); };
    WatchScreenDensity(window,
                       [this, changed = std::move(changed)](int dpi) { changed(FDpi, dpi); });
    return true;
}

void TDensityWatch::Change(int oldDpi, int newDpi) {
    if (oldDpi == newDpi) return;
    FImages.Rescale(oldDpi, newDpi);
    FDpi = newDpi;
}
