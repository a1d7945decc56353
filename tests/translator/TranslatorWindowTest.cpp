// Orvane's window, offscreen: started as the program starts it, fed a catalog through the
// standard dialog and a unit through the shell file dialog (both answered by the test), and
// closed so that its settings are written.
#include "translator/TranslatorWindow.h"
#include "dialogs/DialogHook.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/ShowMessageDlg.h"
#include "frame/Environment.h"
#include "frame/History.h"
#include "frame/ImageLoader.h"
#include "frame/Startup.h"
#include "platform/IniFile.h"
#include "platform/Translation.h"
#include "tests/common/PumpEvents.h"
#include "tests/common/Screenshot.h"
#include "tests/common/SettingsFault.h"
#include "tests/common/SharedKeys.h"
#include "tests/common/TestPaths.h"
#include "tests/common/WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray CatalogText =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgid \"Open\"\nmsgstr \"\xC3\x96"
    "ffnen\"\n\n"
    "msgid \"Save\"\nmsgstr \"Speichern\"\n\n"
    "#, fuzzy\nmsgid \"Close\"\nmsgstr \"Schlie\xC3\x9F"
    "en\"\n";
const QByteArray OtherCatalog =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgid \"Open\"\nmsgstr \"Ouvrir\"\n";
// A parse error in line 12: a context line, which the catalog reader does not accept.
const QByteArray ErrorLine12 = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
                               "msgid \"a\"\nmsgstr \"A\"\n\n"
                               "msgid \"b\"\nmsgstr \"B\"\n\n"
                               "#. a comment\nmsgstr \"x\"\nmsgid \"c\"\nmsgstr \"C\"\n";
const QByteArray UnitText =
    "unit Main;\n\ninterface\n\nuses Quillet;\n\nimplementation\n\n{$R *.dfm}\n\n"
    "procedure TMain.Quit;\nbegin\n  ShowMessage(_('Close'));\n"
    "  Caption := _('Unknown');\nend;\n\nend.\n";
// Two captions, so the form adds two rows, and these come before the rows of the unit.
const QByteArray FormText = "object Main: TMain\n  Caption = 'Open'\n  object bbSave: TButton\n"
                            "    Caption = 'Save'\n  end\nend\n";

class TranslatorWindowTest : public TWindowTest<TMainForm> {
protected:
    void SetUp() override {
        // Must come first: Write puts its files into the base fixture's folder.
        TWindowTest::SetUp();
        catalog = Write("locale/de/app.po", CatalogText);
        unit = Write("src/Main.pas", UnitText);
        form = Write("src/Main.dfm", FormText);
    }
    // The catalog is read in the background, so the window counts as busy until that has ended.
    bool Busy() const override { return form_->Loading(); }

    QString Write(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        WriteBytes(path, text);
        return path;
    }
    TMainForm& F() { return *form_; }

    // Chooses a catalog with the standard open dialog; returns the message that followed, or
    // an empty text when none did.
    QString ChooseCatalog(const QString& path) {
        bool asked = false;
        // The hook holds one answer, which the next dialog uses up. The file dialog takes this one
        // and, while still open, leaves a second for a message; MessageAfterChoice then sees from
        // what is left whether a message came.
        SetNextDialogAnswer([&](QDialog& d) {
            // The cast to a reference throws if another dialog opens, so a wrong dialog cannot
            // pass for the right one.
            auto& dialog = dynamic_cast<QFileDialog&>(d);
            EXPECT_EQ(dialog.windowTitle(), "Select po file");
            dialog.selectFile(path);
            asked = true;
            SetNextDialogAnswer(mrOk); // for a message that may follow
            return int(QDialog::Accepted);
        });
        W<TKvSpeedButton>("bbPoFile")->clicked();
        // A read error is shown when the background load ends, so the message can be looked for
        // only after that.
        Settle();
        // Without a dialog the first answer would still be waiting, and the result would look like
        // a choice without a message.
        EXPECT_TRUE(asked);
        return MessageAfterChoice();
    }
    // Chooses a unit with the shell file dialog, typed into its file name box.
    QString ChooseUnit(const QString& path) {
        bool asked = false;
        SetNextDialogAnswer([&](QDialog& d) {
            auto& dialog = dynamic_cast<TShellFileDialog&>(d);
            dialog.cbSelectedFile->setEditText(path);
            // Goes through the dialog's own OK button, so its handling of the typed name runs as
            // for a user; the result is then whatever the dialog decided.
            dialog.btbOK->click();
            asked = true;
            SetNextDialogAnswer(mrOk);
            return dialog.result();
        });
        W<TKvSpeedButton>("bbUnit")->clicked();
        // There is no waiting here, unlike in ChooseCatalog: the callers compare the rows as soon
        // as this returns.
        EXPECT_TRUE(asked);
        return MessageAfterChoice();
    }
    QString MessageAfterChoice() {
        // An answer still waiting means that no message used it. It is then cleared, or it would
        // answer the first dialog of the next step.
        const bool shown = !HasNextDialogAnswer();
        ClearNextDialogAnswer();
        return shown ? LastShownMessage().Message : QString();
    }

    // The rows as shown: check mark, template, kind letter, translation.
    QStringList Rows() {
        QStringList rows;
        const QAbstractItemModel* model = W<QTreeView>("lvStrings")->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const bool checked = model->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            rows << QString("%1 %2 %3 %4")
                        .arg(checked ? "[x]" : "[ ]", model->index(r, 0).data().toString(),
                             model->index(r, 1).data().toString(),
                             model->index(r, 2).data().toString());
        }
        return rows;
    }
    QStringList History() const { return Items(W<QComboBox>("edPoFile")); }

    // Full paths as Write returned them, set anew for each test.
    QString catalog, unit, form;
    // A reference to the base's pointer, not a copy, so it still names the current window after a
    // second Start() or after a test has put one in.
    std::unique_ptr<TMainForm>& form_ = window;
};

// The settings file is written when the window closes; a failed write is shown with the file
// and the reason, and the file stays as it was.
// The keys the three windows share, pressed in the language field.
TEST_F(TranslatorWindowTest, SharedKeysClickTheirButtons) {
    Start({catalog, unit});
    ExpectSharedKeys(F(), W<QLineEdit>("edLang"),
                     {{Qt::CTRL | Qt::Key_O, "bbPoFile", "Ctrl+O", TSharedEffect::AsksForAFile},
                      {QKeyCombination(Qt::Key_F1), "btnHelp", "F1", TSharedEffect::ShowsTheHelp},
                      {Qt::CTRL | Qt::Key_Q, "bbExit", "Ctrl+Q", TSharedEffect::ClosesTheWindow}},
                     [&] { Settle(); });
}

// The settings file is written when the window closes; a failed write is shown with the file
// and the reason, and the file stays as it was.
TEST_F(TranslatorWindowTest, SettingsThatCannotBeWrittenAreReported) {
    WriteSettings("[Config]\nTop=10\n");
    Start();
    // Closing is what writes the settings, so it is handed over as the action; MessageOf returns
    // the text that the helper checks.
    ExpectUnwritableSettingsReported(IniPath(), "[Config]\nTop=10\n",
                                     [&] { return MessageOf([&] { form_->close(); }); });
}

TEST_F(TranslatorWindowTest, FirstStartWithoutSettings) {
    ExpectNoMessage([&] { Start(); });
    EXPECT_EQ(W<QComboBox>("edPoFile")->currentText(), "");
    EXPECT_EQ(W<QComboBox>("edPoFile")->count(), 0);
    EXPECT_EQ(W<QLineEdit>("edPasFile")->text(), "");
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "");
    EXPECT_EQ(W<QTreeView>("lvStrings")->model()->rowCount(), 0);
    EXPECT_EQ(F().windowTitle(), "OrvaneTest (Version 3.1.0)");
    EXPECT_EQ(W<TKvButton>("bbReplace")->toolTip(),
              "Replace selected strings and save in subdirectory");
    EXPECT_EQ(W<QTreeView>("lvStrings")->model()->headerData(0, Qt::Horizontal).toString(),
              "Template");
    EXPECT_EQ(W<QTreeView>("lvStrings")->model()->headerData(2, Qt::Horizontal).toString(),
              "Translation");
    EXPECT_EQ(W<QTreeView>("lvStrings")->columnWidth(0), 240);
    EXPECT_EQ(W<QTreeView>("lvStrings")->columnWidth(1), 40);
    EXPECT_EQ(W<QTreeView>("lvStrings")->model()->headerData(1, Qt::Horizontal).toString(), "Kind");

    // A wider window widens the template as much as its translation.
    F().resize(1400, 700);
    QApplication::processEvents();
    const int templateWidth = W<QTreeView>("lvStrings")->columnWidth(0);
    EXPECT_GT(templateWidth, 500);
    const int translationWidth =
        W<QTreeView>("lvStrings")->viewport()->width() - templateWidth - 20;
    // They differ by what they differed at the design size.
    EXPECT_LE(std::abs(translationWidth - templateWidth), 40)
        << templateWidth << " and " << translationWidth;
}

// The catalog is read in the background: the window is shown at once with the progress in its
// status bar, and the unit it scanned meanwhile takes its translations once the catalog is in.
TEST_F(TranslatorWindowTest, TheCatalogIsReadInTheBackground) {
    StartFrame(QStringList());
    form_ = std::make_unique<TMainForm>(QStringList({catalog, unit}));
    form_->show();
    ASSERT_TRUE(F().Loading());
    EXPECT_EQ(W<QStatusBar>("StatusBar")->currentMessage(), "Reading the catalog... 0%");
    EXPECT_EQ(Rows(),
              QStringList({"[ ] Open D ", "[ ] Save D ", "[ ] Close P ", "[ ] Unknown P "}));
    Settle();
    EXPECT_EQ(W<QStatusBar>("StatusBar")->currentMessage(), "");
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "de");
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("[x] Open D Öffnen"), "[x] Save D Speichern",
                                   QString::fromUtf8("[ ] Close P Schließen"), "[ ] Unknown P "}));
}

TEST_F(TranslatorWindowTest, ScannedUnitWithAFuzzyRowAndItsCopy) {
    Start();
    EXPECT_EQ(ChooseCatalog(catalog), "");
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "de") << "the catalog's folder names the language";
    EXPECT_EQ(W<TKvButton>("bbReplace")->toolTip(),
              "Replace selected strings and save unit in subdirectory \"de\"");
    EXPECT_EQ(ChooseUnit(unit), "");
    EXPECT_EQ(W<QLineEdit>("edPasFile")->text(), unit);
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("[x] Open D Öffnen"), "[x] Save D Speichern",
                                   QString::fromUtf8("[ ] Close P Schließen"), "[ ] Unknown P "}));
    // The fuzzy translation stands apart.
    const QModelIndex fuzzy = W<QTreeView>("lvStrings")->model()->index(2, 2);
    EXPECT_TRUE(fuzzy.data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(
        W<QTreeView>("lvStrings")->model()->index(0, 2).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(fuzzy.data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_FALSE(SaveScreenshot(&F(), "orvane-en").isEmpty());

    // The user unchecks a row; the copy leaves it and the fuzzy row out.
    W<QTreeView>("lvStrings")
        ->model()
        ->setData(W<QTreeView>("lvStrings")->model()->index(1, 0), Qt::Unchecked,
                  Qt::CheckStateRole);
    ExpectNoMessage([&] { W<TKvButton>("bbReplace")->click(); });
    // The status line says where the copies went.
    EXPECT_EQ(W<QStatusBar>("StatusBar")->currentMessage(),
              "1 string replaced by translation; copies in " + dir.filePath("src/de"));
    EXPECT_EQ(ReadBytes(dir.filePath("src/de/Main.dfm")),
              "object Main: TMain\n  Caption = #214'ffnen'\n  object bbSave: TButton\n"
              "    Caption = 'Save'\n  end\nend\n");
    EXPECT_TRUE(ReadBytes(dir.filePath("src/de/Main.pas")).contains("uses QltDummy;\n"));
    EXPECT_EQ(ReadBytes(unit), UnitText);

    // Without the form file its {$R} names, the copy of the source is made and the status
    // line says so.
    QFile::remove(form);
    EXPECT_EQ(ChooseUnit(unit), "");
    W<QLineEdit>("edLang")->setText("fr");
    ExpectNoMessage([&] { W<TKvButton>("bbReplace")->click(); });
    EXPECT_EQ(W<QStatusBar>("StatusBar")->currentMessage(),
              QString("File: \"%1\" not found; 0 strings replaced by translation; copies in %2")
                  .arg(form, dir.filePath("src/fr")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("src/fr/Main.pas")));
}

// A Lazarus unit: the form letter names the .lfm, the kind column its header; a catalog in a
// folder that names no language gives the language of its file name, and the copies go there.
TEST_F(TranslatorWindowTest, LazarusUnitAndACatalogNamedByItsLanguage) {
    const QString po = Write("language/app.pt_BR.po", CatalogText);
    const QString lazarusUnit =
        Write("lsrc/fmain.pas", "unit fMain;\n{$mode objfpc}\ninterface\nimplementation\n"
                                "{$R *.lfm}\nbegin\n  ShowMessage(_('Close'));\nend.\n");
    Write("lsrc/fmain.lfm", "object frmMain: TfrmMain\n  Caption = 'Open'\n  Font.Name = 'Sans'\n"
                            "  LCLVersion = '2.2.6.0'\n  object btnSave: TButton\n"
                            "    Caption = 'Save'\n  end\nend\n");
    Start();
    EXPECT_EQ(ChooseCatalog(po), "");
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "pt_BR");
    EXPECT_EQ(ChooseUnit(lazarusUnit), "");
    EXPECT_EQ(W<QLabel>("Label4")->text(), "Strings found in unit (D = lfm, P = source)");
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("[x] Open D Öffnen"), "[x] Save D Speichern",
                                   QString::fromUtf8("[ ] Close P Schließen")}));
    EXPECT_FALSE(SaveScreenshot(&F(), "orvane-lazarus").isEmpty());
    ExpectNoMessage([&] { W<TKvButton>("bbReplace")->click(); });
    EXPECT_EQ(W<QStatusBar>("StatusBar")->currentMessage(),
              "2 strings replaced by translation; copies in " + dir.filePath("lsrc/pt_BR"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("lsrc/pt_BR/fmain.lfm")));
    EXPECT_FALSE(SaveScreenshot(&F(), "orvane-lazarus-replaced").isEmpty());
    // A Delphi unit names its .dfm again.
    EXPECT_EQ(ChooseUnit(unit), "");
    EXPECT_EQ(W<QLabel>("Label4")->text(), "Strings found in unit (D = dfm, P = source)");
}

// "Create template..." writes the template of the unit and its form where the file dialog
// says, the same template the command mode writes.
TEST_F(TranslatorWindowTest, CreateTemplateWritesTheUnitsTemplate) {
    Start({catalog, unit});
    const QString pot = dir.filePath("src/Main.pot");
    bool asked = false;
    SetNextDialogAnswer([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Create template");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), dir.filePath("src"));
        dialog.selectFile(pot);
        asked = true;
        SetNextDialogAnswer(mrOk); // for a message that must not follow
        return int(QDialog::Accepted);
    });
    W<TKvButton>("bbTemplate")->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(HasNextDialogAnswer()) << LastShownMessage().Message.toStdString();
    ClearNextDialogAnswer();
    const QByteArray text = ReadBytes(pot);
    EXPECT_TRUE(text.contains("\"Project-Id-Version: Main\\n\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("#. TMain.Caption\n#: " + form.toUtf8() + ":2\nmsgid \"Open\"\n"))
        << text.toStdString();
    EXPECT_EQ(W<QStatusBar>("StatusBar")->currentMessage(),
              QString("Template \"%1\" written with 4 texts").arg(pot));
    EXPECT_FALSE(SaveScreenshot(&F(), "orvane-template-en").isEmpty());

    // Without a unit there is nothing to extract.
    QFile::remove(unit);
    EXPECT_EQ(MessageOf([&] { W<TKvButton>("bbTemplate")->click(); }), "File not found: " + unit);
}

TEST_F(TranslatorWindowTest, GermanTexts) {
    WriteSettings(("[Config]\nPoFile=" + catalog + "\nLastUnit=" + unit + "\n").toUtf8());
    Start({"-lang:de"});
    EXPECT_EQ(W<QLabel>("Label3")->text(), QString::fromUtf8("Zu übersetzende Unit:"));
    EXPECT_EQ(W<TKvButton>("bbReplace")->text(), "Texte ersetzen");
    EXPECT_EQ(W<TKvButton>("bbTemplate")->text(), "Vorlage erstellen...");
    EXPECT_GE(W<TKvButton>("bbTemplate")->height(),
              W<TKvButton>("bbTemplate")->sizeHint().height());
    EXPECT_LE(W<TKvButton>("bbTemplate")->geometry().bottom(), W<TKvButton>("btnHelp")->y())
        << "overlaps help";
    EXPECT_EQ(W<TKvSpeedButton>("bbPoFile")->toolTip(),
              QString::fromUtf8("PO-Datei öffnen (Strg+O)"));
    EXPECT_EQ(W<TKvButton>("bbExit")->toolTip(), "Programm beenden (Strg+Q)");
    EXPECT_EQ(W<QTreeView>("lvStrings")->model()->headerData(2, Qt::Horizontal).toString(),
              QString::fromUtf8("Übersetzung"));
    EXPECT_EQ(W<TKvButton>("bbReplace")->toolTip(),
              QString::fromUtf8("Ausgewählte Texte ersetzen und Unit "
                                "speichern im Unterverzeichnis \"de\""));
    EXPECT_EQ(Rows().size(), 4);
    for (QLabel* label :
         {W<QLabel>("Label1"), W<QLabel>("Label2"), W<QLabel>("Label3"), W<QLabel>("Label4")})
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    EXPECT_LE(W<QLabel>("Label2")->geometry().right(), W<TKvSpeedButton>("bbPoFile")->x())
        << "language caption overlaps";
    EXPECT_FALSE(SaveScreenshot(&F(), "orvane-de").isEmpty());

    // The unit dialog's type box too.
    QString filter;
    SetNextDialogAnswer([&](QDialog& d) {
        filter = dynamic_cast<TShellFileDialog&>(d).cbFilter->currentText();
        return int(mrCancel);
    });
    W<TKvSpeedButton>("bbUnit")->clicked();
    EXPECT_EQ(filter, "Pascal-Dateien");
}

// A catalog or unit named on the command line that cannot be read is named in a message, not
// passed over with an empty field.
TEST_F(TranslatorWindowTest, FilesFromTheCommandLineThatAreMissingAreReported) {
    const QString gone = dir.filePath("locale/de/gone.po");
    // Set before Start() because the message appears during startup, when there is no window yet
    // to act on.
    SetNextDialogAnswer(mrOk);
    Start({gone, unit});
    EXPECT_FALSE(HasNextDialogAnswer()) << "no message shown";
    EXPECT_EQ(LastShownMessage().Message, gone + ": does not exist");
    ClearNextDialogAnswer();
    EXPECT_EQ(W<QComboBox>("edPoFile")->currentText(), "");
    // A file that could not be opened must not be offered again.
    EXPECT_FALSE(History().contains(gone));
    EXPECT_EQ(Rows().size(), 4) << "the unit is still scanned";
}

TEST_F(TranslatorWindowTest, CatalogErrorsKeepTheLanguage) {
    Start();
    EXPECT_EQ(ChooseCatalog(catalog), "");
    ASSERT_EQ(W<QLineEdit>("edLang")->text(), "de");
    // The folder says fr, so a language taken over in spite of the error would show in the next
    // check.
    const QString bad = Write("fr/bad.po", ErrorLine12);
    EXPECT_EQ(ChooseCatalog(bad), bad + ": line 12: msgstr without msgid.");
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "de");
    // The same msgid twice with different translations, again in a folder with another language
    // name.
    const QString dup =
        Write("it/dup.po", "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"a\"\nmsgstr \"B\"\n");
    EXPECT_FALSE(ChooseCatalog(dup).isEmpty());
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "de");
    // A catalog read in part is the one in use and stays listed; one that could not be read
    // leaves the list, which names the catalog in use again.
    EXPECT_EQ(History(), QStringList({dup, bad, catalog}));
    const QString gone = dir.filePath("es/gone.po");
    // Put into the list directly, since choosing a missing file would not enter it. It lands on
    // top, which is why entry 0 is activated below.
    AddToComboHistory(W<QComboBox>("edPoFile"), gone);
    EXPECT_EQ(MessageOf([&] {
                  emit W<QComboBox>("edPoFile")->activated(0);
                  // Waits inside the action, so a message that comes late is still counted.
                  Settle();
              }),
              "File not found: " + gone);
    EXPECT_EQ(History(), QStringList({dup, bad, catalog}));
    // The window falls back to the last catalog it read, even though that one was read only in
    // part.
    EXPECT_EQ(F().PoFile, dup);
    EXPECT_EQ(W<QComboBox>("edPoFile")->currentText(), dup);
    // Choosing an entry of the history loads that catalog.
    const int index = W<QComboBox>("edPoFile")->findText(catalog);
    // Fatal, because findText gives -1 for a missing entry and activating that would load nothing.
    ASSERT_GE(index, 0);
    // The field already says de, so without this change the check below would pass even if loading
    // left the language alone.
    W<QLineEdit>("edLang")->setText("xx");
    ExpectNoMessage([&] {
        emit W<QComboBox>("edPoFile")->activated(index);
        Settle();
    });
    EXPECT_EQ(F().PoFile, catalog);
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "de");
    // Choosing an old entry moves it to the top.
    EXPECT_EQ(History().first(), catalog);
}

TEST_F(TranslatorWindowTest, NewCatalogLeavesTheTranslationsShown) {
    Start();
    EXPECT_EQ(ChooseCatalog(catalog), "");
    EXPECT_EQ(ChooseUnit(unit), "");
    const QStringList before = Rows();
    const QString other = Write("fr/other.po", OtherCatalog);
    EXPECT_EQ(ChooseCatalog(other), "");
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "fr");
    // The language follows the new catalog at once, but the rows keep their old translations, so
    // work on them is not lost by opening another file.
    EXPECT_EQ(Rows(), before);
    // Choosing the unit again matches it with the new catalog.
    EXPECT_EQ(ChooseUnit(unit), "");
    EXPECT_EQ(Rows().first(), "[x] Open D Ouvrir");
}

TEST_F(TranslatorWindowTest, HistoryOfEightCatalogs) {
    QByteArray settings = "[PoFiles]\n";
    QStringList old;
    // Fills the keys History0 to History7. The paths do not exist, and the list must show them
    // nevertheless: only the catalog in use is checked at startup.
    for (int i = 0; i < 8; ++i) {
        old << QString("/po/old%1.po").arg(i);
        settings += QString("History%1=%2\n").arg(i).arg(old.last()).toUtf8();
    }
    WriteSettings(settings);
    Start();
    EXPECT_EQ(History(), old);
    EXPECT_EQ(ChooseCatalog(catalog), "");
    // The new catalog goes on top and old0 to old6 follow; old7 falls off the end, so eight
    // remain.
    EXPECT_EQ(History(), QStringList({catalog}) + old.mid(0, 7));
    EXPECT_EQ(ChooseCatalog(catalog), "");
    // A catalog that is already listed is not added again and pushes nothing out.
    EXPECT_EQ(History(), QStringList({catalog}) + old.mid(0, 7)) << "the same catalog twice";
    form_->close();
    // Read after closing, as the settings are written then and not with each choice.
    const IniFile saved(IniPath());
    EXPECT_EQ(saved.ReadSection("PoFiles").size(), 8);
    EXPECT_EQ(saved.ReadString("PoFiles", "History0"), catalog);
    // Each old entry has moved down by one, so the last key holds old6.
    EXPECT_EQ(saved.ReadString("PoFiles", "History7"), old[6]);
}

TEST_F(TranslatorWindowTest, TypingALanguageChangesTheHint) {
    Start();
    W<QLineEdit>("edLang")->clear();
    // The letters go in one by one, and both the hint and the core must end with "fr", not with
    // the first letter alone.
    W<QLineEdit>("edLang")->insert("f");
    W<QLineEdit>("edLang")->insert("r");
    EXPECT_EQ(W<TKvButton>("bbReplace")->toolTip(),
              "Replace selected strings and save unit in subdirectory \"fr\"");
    EXPECT_EQ(F().Core.Lang, "fr");
}

TEST_F(TranslatorWindowTest, UnitDialogStartsAtTheUnitsFolder) {
    Start();
    EXPECT_EQ(ChooseUnit(unit), "");
    QString title, folder, selected, filter;
    // The values are copied while the dialog is open, as it cannot be relied on once the answer is
    // given.
    SetNextDialogAnswer([&](QDialog& d) {
        auto& dialog = dynamic_cast<TShellFileDialog&>(d);
        title = dialog.windowTitle();
        folder = dialog.CurrentPath();
        filter = dialog.cbFilter->currentText();
        selected = dialog.cbSelectedFile->currentText();
        return int(mrCancel);
    });
    W<TKvSpeedButton>("bbUnit")->clicked();
    EXPECT_EQ(title, "Select unit");
    EXPECT_EQ(folder, dir.filePath("src"));
    EXPECT_EQ(filter, "pas files");
    // The file name box starts with the full path of the current unit, not just its name.
    EXPECT_EQ(selected, unit);
    EXPECT_EQ(F().PasFile, unit) << "cancel changes nothing";
    EXPECT_EQ(Rows().size(), 4);
}

TEST_F(TranslatorWindowTest, WrongInputIsReportedAndNothingIsHalfWritten) {
    Start();
    // Gives the language de, so the copies tried below would go to src/de.
    EXPECT_EQ(ChooseCatalog(catalog), "");
    // A unit that does not exist.
    const QString missing = dir.filePath("src/Gone.pas");
    EXPECT_EQ(ChooseUnit(missing), "File not found: " + missing);
    // The missing unit stays the chosen one, so replacing reports it again instead of using an
    // older one.
    EXPECT_EQ(MessageOf([&] { W<TKvButton>("bbReplace")->click(); }), "File not found: " + missing);

    // A form file that cannot be parsed: the scan stops with the file named; replacing then
    // writes neither copy.
    Write("src/Main.dfm", QByteArray("\xFF\x0A\x00X\x00\x30\x10\x05\x00\x00\x00TPF0", 16));
    // The message must name the form, because that is the damaged file although the unit was
    // chosen.
    EXPECT_TRUE(ChooseUnit(unit).contains(form));
    EXPECT_TRUE(
        MessageOf([&] { W<TKvButton>("bbReplace")->click(); }).contains("Damaged binary form"));
    // The unit alone could have been copied, but a copy without its matching form would be half a
    // result.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("src/de")));

    // An output folder that cannot be created.
    Write("src/Main.dfm", FormText);
    // The form is whole again, so the errors that follow come from the folder and the language
    // alone.
    EXPECT_EQ(ChooseUnit(unit), "");
    // A plain file takes the name of the folder that language "it" needs.
    Write("src/it", "a file in the way");
    W<QLineEdit>("edLang")->setText("it");
    EXPECT_TRUE(
        MessageOf([&] { W<TKvButton>("bbReplace")->click(); }).startsWith("Cannot create folder"));
    // A failed run must not leave a count of replaced strings in the status bar.
    EXPECT_EQ(W<QStatusBar>("StatusBar")->currentMessage(), "");
    // A language is a code, never a path.
    W<QLineEdit>("edLang")->setText("../it");
    EXPECT_TRUE(
        MessageOf([&] { W<TKvButton>("bbReplace")->click(); }).contains("is no language code"));
    // Seen from src, "../it" would be this folder beside it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("it")));
    W<QLineEdit>("edLang")->clear();
    EXPECT_TRUE(
        MessageOf([&] { W<TKvButton>("bbReplace")->click(); }).startsWith("No language is given"));
}

TEST_F(TranslatorWindowTest, SettingsWrittenOnCloseAndReadOnStart) {
    Start();
    EXPECT_EQ(ChooseCatalog(catalog), "");
    EXPECT_EQ(ChooseUnit(unit), "");
    F().move(40, 50);
    // Read back rather than taken as 40, 50, because the window system may place the window
    // differently.
    const QPoint pos = F().pos();
    form_->close();
    const IniFile saved(IniPath());
    EXPECT_EQ(saved.ReadString("Config", "PoFile"), catalog);
    EXPECT_EQ(saved.ReadString("Config", "LastUnit"), unit);
    EXPECT_EQ(saved.ReadInteger("Config", "Left"), pos.x());
    EXPECT_EQ(saved.ReadInteger("Config", "Top"), pos.y());

    // The second window starts in the same process, so the translation of the first start is taken
    // back before it.
    ResetTranslation();
    ExpectNoMessage([&] { Start(); });
    EXPECT_EQ(F().pos(), pos);
    EXPECT_EQ(W<QLineEdit>("edPasFile")->text(), unit);
    // Follows from the folder of the restored catalog.
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "de");
    EXPECT_EQ(Rows().size(), 4);
    form_->close();

    // Files that are gone are dropped from the display without a message.
    QFile::remove(catalog);
    QFile::remove(unit);
    ResetTranslation();
    // Files remembered from the last session may vanish unnoticed; files named on the command line
    // are reported, as the user has just asked for them.
    ExpectNoMessage([&] { Start(); });
    EXPECT_EQ(W<QComboBox>("edPoFile")->currentText(), "");
    EXPECT_FALSE(History().contains(catalog));
    EXPECT_EQ(W<QLineEdit>("edPasFile")->text(), "");
    EXPECT_EQ(Rows().size(), 0);
}

TEST_F(TranslatorWindowTest, CatalogAndUnitGivenAsArguments) {
    WriteSettings(("[Config]\nPoFile=" + dir.filePath("gone.po") + "\n").toUtf8());
    const QString other = Write("fr/other.po", OtherCatalog);
    const QString current = QDir::currentPath();
    // The arguments are relative, so they must be resolved against this folder. It is put back
    // right after the start, and the window must then hold full paths.
    QDir::setCurrent(dir.path());
    // The unit comes before the catalog here and after it in other tests: their order does not
    // matter. The catalog from the settings is missing, but the argument takes its place, so no
    // message appears.
    ExpectNoMessage([&] { Start({"-lang:en", "src/Main.pas", "fr/other.po"}); });
    QDir::setCurrent(current);
    EXPECT_EQ(F().PoFile, other);
    EXPECT_EQ(F().PasFile, unit);
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "fr");
    EXPECT_EQ(Rows().first(), "[x] Open D Ouvrir");
}

// After "--" a catalog whose name begins with "-" is a file, not an option.
TEST_F(TranslatorWindowTest, ACatalogAfterTheEndOfOptionsMayBeginWithADash) {
    const QString other = Write("fr/-other.po", OtherCatalog);
    const QString current = QDir::currentPath();
    QDir::setCurrent(dir.filePath("fr"));
    ExpectNoMessage([&] { Start({"-lang:en", "--", "../src/Main.pas", "-other.po"}); });
    QDir::setCurrent(current);
    EXPECT_EQ(F().PoFile, other);
    EXPECT_EQ(F().PasFile, unit);
    EXPECT_EQ(W<QLineEdit>("edLang")->text(), "fr");
    EXPECT_EQ(Rows().first(), "[x] Open D Ouvrir");
}

TEST_F(TranslatorWindowTest, AboutAndHelp) {
    Start();
    const QString about = MessageOf([&] { W<TKvButton>("bbInfo")->click(); });
    EXPECT_EQ(about, F().ProgVersName + " - " + F().ProgVersDate + "\n" + SuiteCopyright() +
                         "\nE-Mail: " + TMainForm::ContactMail());
    // Help opens in a window of its own, which must not count as a message.
    ExpectNoMessage([&] { W<TKvButton>("btnHelp")->click(); });
    ASSERT_EQ(THelpWindow::OpenWindows().size(), 1);
    const QUrl page = THelpWindow::OpenWindows().first()->Browser()->source();
    EXPECT_EQ(page.fileName(), "tools.html");
    // The page covers several tools, so the link must lead to this one's section.
    EXPECT_EQ(page.fragment(), "orvane");
    W<TKvButton>("bbExit")->click();
    QApplication::processEvents();
    EXPECT_FALSE(F().isVisible());
    // Leaving the program closes the help window too; left open, it would keep the program
    // running.
    EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
}

} // namespace
