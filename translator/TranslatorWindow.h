#pragma once
// Orvane's window: a catalog, a unit, the strings found in it with their translations, the
// language, and the button that writes the translated copy. Scanning, matching and writing
// are TUnitTranslator's (the command mode drives the same class); the window shows its state
// and forwards the user's choices.

#include "dialogs/KvButtons.h"
#include "dialogs/ProgramWindow.h"
#include "dialogs/ShellFileDlg.h"
#include "dialogs/WindowParts.h"
#include "frame/BackgroundTask.h"
#include "platform/SvgImageList.h"
#include "translator/UnitTranslator.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTreeView;

class TMainForm : public TProgramWindow {
    Q_OBJECT
public:
    // files are the files of the command line: one ending in ".po" names the catalog, another
    // the unit; without them the last ones of the settings are used.
    explicit TMainForm(const QStringList& files = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    static QString ContactMail();

    // The catalog, the unit and its form file, the found strings and the language.
    TUnitTranslator Core;
    QString& PoFile = Core.PoFile;
    QString& PasFile = Core.PasFile;

    // Reads the catalog PoFile names in the background, its progress in the status bar.
    void LoadPoFile();
    // True while the catalog is read.
    bool Loading() const { return FLoad.Running(); }
    void ScanUnit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The controls; tests find them by their object names.
    QLabel* Label1;
    QComboBox* edPoFile;
    TKvSpeedButton* bbPoFile;
    QLabel* Label2;
    QLineEdit* edLang;
    QLabel* Label3;
    QLineEdit* edPasFile;
    TKvSpeedButton* bbUnit;
    QLabel* Label4;
    QTreeView* lvStrings;
    TKvButton* bbReplace;
    TKvButton* bbTemplate;
    TKvButton* btnHelp;
    TKvButton* bbInfo;
    TKvButton* bbExit;
    QStatusBar* StatusBar;
    // Created after the window and kept until the program ends.
    std::unique_ptr<TShellFileDialog> ShellFileDialog;

    void FormCreate(const QStringList& files);
    void FormShow() override;
    void FormClose() override;
    void FormResize();
    void bbPoFileClick();
    void edPoFileCloseUp(int index);
    void bbUnitClick();
    void edLangChange(const QString& text);
    void bbReplaceClick();
    void bbTemplateClick();
    void btnHelpClick();
    void bbInfoClick();
    void ShowError(const QString& message);

    bool FPoFileGiven = false; // named on the command line
    bool FPasFileGiven = false;
    // The catalog's reading shares only its own result, so that the window need not wait.
    TBackgroundTask FLoad{this};
    // A unit scanned while a catalog was read takes its translations from that catalog.
    bool FScanWaitsForCatalog = false;
};
