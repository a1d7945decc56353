/*
 * Builds a dialog of common widgets with English texts, translates the whole tree in place and
 * compares what the widgets then show. The fixture first selects the German catalogs and clears
 * the ignore lists, which are shared state like the translation settings, and undoes both
 * afterwards. The tests cover the full translation, classes and properties that are left out, and
 * a translation from one named domain.
 */
#include "platform/WidgetTranslation.h"
#include "platform/Translation.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class WidgetTranslationTest : public testing::Test {
protected:
    void SetUp() override {
        ResetTranslation();
        ClearIgnored();
        SetLocaleDir(QStringLiteral(QLT_LOCALE_DIR));
        SetTextDomain("app");
        UseLanguage("de");

        // Object names and typed text are given words the catalogs do translate, so a name or an
        // input changed by mistake would show.
        dialog.setObjectName("Settings");
        dialog.setWindowTitle("Settings");
        label = new QLabel("Name", &dialog);
        label->setToolTip("Show the settings");
        label->setObjectName("File");
        button = new QPushButton("&Close", &dialog);
        box = new QGroupBox("Options", &dialog);
        combo = new QComboBox(box);
        combo->addItems({"First", "Settings"});
        editable = new QComboBox(box);
        editable->setEditable(true);
        // The same item stands in the fixed list and in the editable one; it is translated in the
        // first and kept in the second.
        editable->addItems({"First"});
        edit = new QLineEdit("Settings", box);
        edit->setPlaceholderText("Name");
        tree = new QTreeWidget(&dialog);
        tree->setHeaderLabels({"File", "Name", ""});
        menu = new QMenu("File", &dialog);
        action = menu->addAction("Settings");
        fontLabel = new QLabel("Arial", &dialog);
        fontLabel->setObjectName("fontLabel");
    }
    void TearDown() override {
        ClearIgnored();
        ResetTranslation();
    }

    // The dialog owns the widgets below through their parents, and the menu owns its action; the
    // pointers stay valid until the dialog is destroyed with the fixture.
    QDialog dialog;
    QLabel* label;
    QPushButton* button;
    QGroupBox* box;
    QComboBox* combo;
    QComboBox* editable;
    QLineEdit* edit;
    QTreeWidget* tree;
    QMenu* menu;
    QAction* action;
    QLabel* fontLabel;
};

TEST_F(WidgetTranslationTest, TranslatesTheTextsOfAWholeTree) {
    TranslateWidgetTree(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Einstellungen");
    EXPECT_EQ(label->text(), QString::fromUtf8("Name (übersetzt)"));
    EXPECT_EQ(label->toolTip(), "Einstellungen zeigen");
    EXPECT_EQ(button->text(), QString::fromUtf8("&Schließen"));
    EXPECT_EQ(box->title(), "Optionen");
    EXPECT_EQ(combo->itemText(0), "Erstes");
    EXPECT_EQ(combo->itemText(1), "Einstellungen");
    EXPECT_EQ(tree->headerItem()->text(0), "Datei");
    EXPECT_EQ(tree->headerItem()->text(1), QString::fromUtf8("Name (übersetzt)"));
    EXPECT_EQ(menu->title(), "Datei");
    EXPECT_EQ(action->text(), "Einstellungen");
    EXPECT_EQ(edit->placeholderText(), QString::fromUtf8("Name (übersetzt)"));
    // Data stays data: object names, what the user typed, editable lists.
    EXPECT_EQ(dialog.objectName(), "Settings");
    EXPECT_EQ(label->objectName(), "File");
    EXPECT_EQ(edit->text(), "Settings");
    EXPECT_EQ(editable->itemText(0), "First");
}

TEST_F(WidgetTranslationTest, SkipsIgnoredClassesAndProperties) {
    IgnoreClass("QGroupBox");                  // the box itself, not its children
    IgnoreClassProperty("QWidget", "toolTip"); // every widget class derives from it
    IgnoreClassProperty("QComboBox", "items");
    TranslateWidgetTree(&dialog);
    EXPECT_EQ(box->title(), "Options");
    EXPECT_EQ(label->toolTip(), "Show the settings");
    EXPECT_EQ(label->text(), QString::fromUtf8("Name (übersetzt)"));
    EXPECT_EQ(combo->itemText(0), "First");
    EXPECT_EQ(edit->placeholderText(), QString::fromUtf8("Name (übersetzt)"));
    // This label matches no ignored class or property, so its text still changes.
    EXPECT_EQ(fontLabel->text(), "Helvetica");
}

TEST_F(WidgetTranslationTest, TranslatesInTheGivenDomainOnly) {
    TranslateWidgetTree(&dialog, "dialogs");
    EXPECT_EQ(button->text(), QString::fromUtf8("S&chließen (Dialog)"));
    // "Settings" has a translation in app but none in dialogs, and no fallback to app takes place.
    EXPECT_EQ(dialog.windowTitle(), "Settings");
}

} // namespace
