// The start-up every program goes through, driven for a tiny window: translation, icon sets,
// paths and version, placement, and the history list read at creation and written at closing.
#include "frame/Startup.h"
#include "frame/BuiltinIcons.h"
#include "frame/Environment.h"
#include "frame/History.h"
#include "frame/ImageLoader.h"
#include "frame/Placement.h"
#include "platform/IniFile.h"
#include "platform/SvgImageList.h"
#include "platform/Translate.h"
#include "platform/Translation.h"
#include "platform/ZipReader.h"
#include "tests/common/FileBytes.h"
#include "tests/common/Screenshot.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The order matches the buttons: ShowIcons puts icon i on button i, so both lists need the same
// length and order.
const QStringList WindowIcons{"doc-open", "help-blue", "info-blue", "switchoff"};

// A small dialog with labels, an editable file list, a tree and four buttons, so that translation,
// icons and history each have something to work on. FormCreate has to run before FormClose,
// because it sets the IniName that closing writes to.
class TStartupForm : public QDialog {
public:
    TStartupForm() {
        setObjectName("frmStartup");
        auto* layout = new QVBoxLayout(this);
        laTitle = new QLabel("Catalog statistics", this);
        laTitle->setObjectName("laTitle");
        QFont big = laTitle->font();
        big.setBold(true);
        laTitle->setFont(big);
        layout->addWidget(laTitle);
        auto* row = new QHBoxLayout;
        laFile = new QLabel("Catalog file:", this);
        laFile->setObjectName("laFile");
        cbFiles = new QComboBox(this);
        cbFiles->setObjectName("cbFiles");
        cbFiles->setEditable(true);
        // This is also the length of the history, since FormCreate and FormClose pass -1 as the
        // limit.
        cbFiles->setMaxVisibleItems(8);
        cbFiles->setMinimumWidth(260);
        row->addWidget(laFile);
        row->addWidget(cbFiles, 1);
        layout->addLayout(row);
        lvHeader = new QTreeWidget(this);
        lvHeader->setObjectName("lvHeader");
        lvHeader->setHeaderLabels({"Field", "Value"});
        lvHeader->setRootIsDecorated(false);
        lvHeader->setMinimumHeight(90);
        layout->addWidget(lvHeader);
        auto* buttons = new QHBoxLayout;
        // The three arrays run in parallel, one place for each button. An empty caption or hint
        // means that the button has none.
        const char* captions[] = {"&Open", "&Help", "", "&Quit"};
        const char* hints[] = {"Open po file", "", "About the program", ""};
        const char* names[] = {"bbOpen", "btnHelp", "bbInfo", "bbExit"};
        for (int i = 0; i < 4; ++i) {
            auto* button = new QPushButton(captions[i], this);
            button->setObjectName(names[i]);
            button->setToolTip(hints[i]);
            buttons->addWidget(button);
            Buttons.append(button);
        }
        layout->addLayout(buttons);
        AddBuiltinIcons(imlGlyphs, WindowIcons);
        // Connected after the list is filled, so filling it does not call ShowIcons. Later changes
        // to the pictures reach the buttons through this signal.
        connect(&imlGlyphs, &SvgImageList::Changed, this, &TStartupForm::ShowIcons);
    }

    // What a main window does when it is created.
    void FormCreate() {
        // Relies on StartFrame having run, because language and icon sets must be settled before
        // the window's texts and pictures are adapted.
        PrepareWindow(this, {&imlGlyphs});
        // Called outright, since with the built-in icons no picture is replaced and nothing else
        // would put icons on the buttons.
        ShowIcons();
        InitPaths(AppPath, UserPath, ProgPath, true);
        InitVersion(Translate("Catalog statistics"), " - Vers. 3.3", "(c) test", 3, ProgVersName,
                    ProgVersDate);
        setWindowTitle(ProgVersName);
        // Needs the AppPath that InitPaths has just filled in; the position and the history below
        // are both read from this file.
        IniName = MakeFileName(AppPath, ProgramName(), "ini");
        const IniFile ini(IniName);
        // -1 is handed on when no position has been stored yet, as on a first start.
        PlaceForm(this, QPoint(ini.ReadInteger("Config", "Left", -1),
                               ini.ReadInteger("Config", "Top", -1)));
        LoadComboHistory(ini, "PoFiles", cbFiles, -1, false);
    }

    // What it does when it closes.
    void FormClose() {
        // The file is opened anew, so the values are written over its present content. They reach
        // the disk only with UpdateFile at the end.
        IniFile ini(IniName);
        ini.WriteInteger("Config", "Top", y());
        ini.WriteInteger("Config", "Left", x());
        SaveComboHistory(ini, "PoFiles", cbFiles, -1, false);
        ini.UpdateFile();
    }

    void ShowIcons() {
        for (int i = 0; i < Buttons.size(); ++i) {
            Buttons[i]->setIcon(imlGlyphs.Icon(i));
            Buttons[i]->setIconSize(QSize(imlGlyphs.Size(), imlGlyphs.Size()));
        }
    }

    // The size of 24 also sets the icon size of the buttons, and the German test renders its
    // comparison pictures at the same size.
    SvgImageList imlGlyphs{24};
    QLabel* laTitle;
    QLabel* laFile;
    QComboBox* cbFiles;
    QTreeWidget* lvHeader;
    QList<QPushButton*> Buttons;
    QString AppPath, UserPath, ProgPath, IniName, ProgVersName, ProgVersDate;
};

// Gives each test a known language and a settings folder of its own by way of the environment,
// then puts back everything it changed.
class StartupWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ResetTranslation();
        ZipImageCollection().Clear();
        // All five variables are recorded before any is changed. qgetenv returns a null array for
        // one that is not set, which keeps it apart from one that is set but empty.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "XDG_CONFIG_HOME"})
            Saved.emplace_back(name, qgetenv(name));
        // These three take precedence over LANG when the language of messages is looked up, so a
        // value left in them would override the English set below.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            qunsetenv(name);
        qputenv("LANG", "en_US.UTF-8");
        // Sends the settings to the temporary folder, so that the tests neither read nor change
        // those of the person running them.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    }
    void TearDown() override {
        // A variable that was not set before is removed again, not set to an empty text.
        for (const auto& [name, value] : Saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        ResetTranslation();
        ZipImageCollection().Clear();
        LoadIconSets("images", {}, {"-design:none"});
    }

    // The program's main block, then the window's creation.
    void Start(const QStringList& args) {
        // The order matters: StartFrame settles language and icon style from the arguments,
        // FormCreate applies them, and only then is the window shown.
        StartFrame(args);
        form.FormCreate();
        form.show();
    }

    void WriteSettings(const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(dir.filePath("config/QltRodarodaz")));
        // Folder and file name have to match what FormCreate puts together from AppPath and
        // ProgramName, or the window would start without these settings.
        WriteBytes(dir.filePath("config/QltRodarodaz/") + ProgramName() + ".ini", text);
    }

    // Returns an empty array when the archive or the entry cannot be read, so a caller should
    // check for that before comparing.
    static QByteArray PlainIcon(const QString& name) {
        QFile file(QStringLiteral(QLT_OUTPUT_DIR "/images/default-plain.zip"));
        ZipReader zip;
        QByteArray svg;
        if (file.open(QIODevice::ReadOnly) && zip.Open(file.readAll()))
            zip.ReadRootEntry(name + ".svg", svg);
        return svg;
    }

    std::vector<std::pair<const char*, QByteArray>> Saved;
    QTemporaryDir dir;
    // Built together with the fixture and so before SetUp runs, which means that the constructor
    // sets the English texts and FormCreate has to translate them. Declared after dir, it is
    // destroyed before the folder is removed.
    TStartupForm form;
};

TEST_F(StartupWindowTest, GermanWithPlainIcons) {
    ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no fonts: texts would be boxes";
    WriteSettings("[Config]\nTop=40\nLeft=30\n[PoFiles]\nHistory0=/po/de/app.po\n"
                  "History1=/po/fr/app.po\n");
    // The last argument is a plain file name and must not disturb the two options before it.
    Start({"-lang:de", "-design:plain", "/po/de/app.po"});

    EXPECT_EQ(LanguageCode(), "de");
    EXPECT_EQ(ExtraDomains(), QStringList({"delphi10", "units"}));
    EXPECT_EQ(ImageDir(), "images");
    // The default and the dialogs archives are both registered.
    EXPECT_EQ(ZipImageCollection().Count(), 2);
    EXPECT_EQ(form.laTitle->text(), "Katalogstatistik");
    EXPECT_EQ(form.laFile->text(), "Katalogdatei:");
    EXPECT_EQ(form.Buttons[0]->text(), QString::fromUtf8("Ö&ffnen"));
    EXPECT_EQ(form.Buttons[0]->toolTip(), QString::fromUtf8("PO-Datei öffnen"));
    EXPECT_EQ(form.Buttons[2]->toolTip(), QString::fromUtf8("Über das Programm"));
    EXPECT_EQ(form.lvHeader->headerItem()->text(1), "Wert");
    // The name and version text that FormCreate passes to InitVersion do not appear in this title.
    EXPECT_EQ(form.windowTitle(), "QltFrameTest (Version 4.0.0)");
    // A text of the frame's own catalog, found through the extra domain "units".
    EXPECT_EQ(Translate("Cannot write file \"%s\": %s"),
              "Datei \"%s\" kann nicht geschrieben werden: %s");

    for (int i = 0; i < WindowIcons.size(); ++i) {
        const QByteArray plain = PlainIcon(WindowIcons[i]);
        // PlainIcon gives an empty array on failure, and this stops the test there with a clear
        // cause.
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_EQ(form.imlGlyphs.Item(i).SvgText, plain) << WindowIcons[i].toStdString();
        EXPECT_NE(plain, BuiltinSvg(WindowIcons[i]));
        // Compares what the button really shows with a fresh rendering of the archive's SVG, which
        // also proves that ShowIcons ran after the replacement. Both images are brought to one
        // format, as QImage treats different formats as unequal.
        const QImage shown = form.Buttons[i]->icon().pixmap(24, 24).toImage();
        const QImage plainPicture = RenderSvg(plain, QSize(24, 24));
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                  plainPicture.convertToFormat(QImage::Format_ARGB32));
    }

    // Left=30 becomes x and Top=40 becomes y.
    EXPECT_EQ(form.pos(), QPoint(30, 40));
    EXPECT_EQ(form.cbFiles->count(), 2);
    EXPECT_EQ(form.cbFiles->currentText(), "/po/de/app.po");
    EXPECT_FALSE(SaveScreenshot(&form, "startup-de-plain").isEmpty());

    // The new file goes to the top and pushes the other two down by one, so the French file moves
    // from History1 to History2.
    AddToComboHistory(form.cbFiles, "/po/it/app.po");
    form.move(50, 60);
    form.FormClose();
    const IniFile saved(form.IniName);
    EXPECT_EQ(saved.ReadString("PoFiles", "History0"), "/po/it/app.po");
    EXPECT_EQ(saved.ReadString("PoFiles", "History2"), "/po/fr/app.po");
    EXPECT_EQ(saved.ReadInteger("Config", "Left"), 50);
    EXPECT_EQ(saved.ReadInteger("Config", "Top"), 60);
}

TEST_F(StartupWindowTest, EnglishWithBuiltInIcons) {
    // No settings were written, so the language comes from LANG, the icons stay built in and the
    // history is empty.
    Start({});
    EXPECT_EQ(LanguageCode(), "en");
    EXPECT_EQ(form.laFile->text(), "Catalog file:");
    EXPECT_EQ(form.Buttons[0]->text(), "&Open");
    for (int i = 0; i < WindowIcons.size(); ++i)
        EXPECT_EQ(form.imlGlyphs.Item(i).SvgText, BuiltinSvg(WindowIcons[i]));
    EXPECT_EQ(form.cbFiles->count(), 0);
    EXPECT_FALSE(IsComboDropDown(form.cbFiles));
    EXPECT_TRUE(QFile::exists(form.AppPath)); // the settings folder was made
    EXPECT_FALSE(SaveScreenshot(&form, "startup-en-builtin").isEmpty());
}

TEST_F(StartupWindowTest, StyleFromConfigurationFileAndLanguageFromIt) {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("config/QltRodarodaz")));
    // LangID=de has to win over the English in LANG, and IconStyle=1 has to select the plain icons
    // without any option.
    WriteBytes(dir.filePath("config/QltRodarodaz/QltUtils.cfg"),
               "[Language]\nLangID=de\n[Config]\nIconStyle=1\n");
    Start({"-d"}); // an option without value changes nothing
    EXPECT_EQ(IconStyle(), 1);
    EXPECT_EQ(form.laFile->text(), "Katalogdatei:");
    // Index 3 is "switchoff" in WindowIcons.
    EXPECT_EQ(form.imlGlyphs.Item(3).SvgText, PlainIcon("switchoff"));
}

} // namespace
