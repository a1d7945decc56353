#pragma once
// Parts every window of the suite builds the same way: its labels, the dialog that picks a
// catalog, the fields that show a path, the position kept between runs, the about text, the
// density it follows and the settings it writes when it closes.

#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <functional>

class IniFile;
class QLabel;
class QWidget;
class SvgImageList;

// A label at its place; it takes the size of its caption when first shown, after the window's
// texts are translated, unless sized before. The name lets tests and the widget translation
// find it.
QLabel* MakeLabel(const char* name, const char* caption, QWidget* parent, int x, int y);

// Asks for a catalog to open (a .po file or a .pot template) in folder; false when the user
// gave none. Runs through RunModalDialog, so that tests answer it.
bool PickPoFile(QWidget* parent, const QString& folder, const QString& title, QString& picked);

// A path as a field of width pixels shows it: the end of its folder left out, so that the
// start of the folder and the whole file name stay visible; only a name too long for the
// field loses its own middle.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

// A field holding a path: while it is not being edited and the path is too long for it, the
// path is shown elided in the middle (ElidedPath) and its tool tip shows the whole path.
class TPathEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // What the field shows now; the text itself when it fits or while it has the focus.
    QString ShownText() const;
    // The tool tip it gives: the whole path below its own tool tip when the path is elided.
    QString PathToolTip() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect TextRect() const;
};

// A list of paths (a history) that shows its current path as TPathEdit does; an editable one
// edits it in a TPathEdit.
class TPathComboBox : public QComboBox {
public:
    explicit TPathComboBox(QWidget* parent = nullptr);
    // Makes the list editable or not; the field of an editable one is a TPathEdit.
    void SetPathsEditable(bool editable);
    QString ShownText() const;
    QString PathToolTip() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect TextRect() const;
};

// The suite's copyright, as the about text and the version block name it.
QString SuiteCopyright();

// The text of a window's about box: its version and date, the copyright and where to write.
QString AboutText(const QString& versionName, const QString& versionDate,
                  const QString& contactMail);

// Places a window where the settings remember it ([Config] Left and Top), moved into the work
// area of its monitor; without a remembered place the window manager places it.
void RestoreWindowPosition(QWidget* window, const IniFile& ini);
// Remembers where the window is ([Config] Top and Left).
void StoreWindowPosition(IniFile& ini, const QWidget* window);

// What a window does as it closes: write writes its settings into its ini file, which is then
// saved; a settings file that cannot be written is reported through report and closing goes
// on. The help windows close with it.
void SaveSettingsOnClose(const QString& iniName, const std::function<void(IniFile& ini)>& write,
                         const std::function<void(const QString& message)>& report);

// The density of the monitor a window is on, which its icons are drawn for, followed as the
// window moves to a monitor of another density.
class TDensityWatch {
public:
    explicit TDensityWatch(SvgImageList& images) : FImages(images) {}
    // Takes the density of the window's monitor now, before it is first shown.
    void TakeScreen(const QWidget* window);
    // True at the window's first show only, when the watch starts: a change of density
    // calls changed (by default Change) with the old and the new density.
    bool FirstShow(QWidget* window, std::function<void(int oldDpi, int newDpi)> changed = {});
    // Redraws the icons for the new density.
    void Change(int oldDpi, int newDpi);
    int Dpi() const { return FDpi; }

private:
    SvgImageList& FImages;
    int FDpi = 96;
    bool FShown = false;
};
