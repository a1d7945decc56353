#pragma once
// The fixture the three window tests share: an environment of the test's own (English, the
// settings and the home in a temporary folder), the window started as its program starts it,
// the wait for the work it does in the background, and its controls found by name.
#include "dialogs/DialogHook.h"
#include "dialogs/KvButtons.h"
#include "dialogs/ShowMessageDlg.h"
#include "frame/Environment.h"
#include "frame/ImageLoader.h"
#include "frame/Paths.h"
#include "frame/Startup.h"
#include "platform/Translation.h"
#include "tests/common/FileBytes.h"
#include "tests/common/PumpEvents.h"
#include "tests/common/WindowWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// The command line of a program whose only mode is its window, read as a program reads it: the
// design's options for the frame, the files for the window.
inline TParsedCommandLine WindowCommandLine(const QStringList& args) {
    static const TProgramCommandLine program{QStringLiteral("window"), "", {TCommandMode{}}};
    return ParseCommandLine(program, args);
}

template <class Window> class TWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetTranslation();
        for (const char* name :
             {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "XDG_CONFIG_HOME", "HOME"})
            Saved.emplace_back(name, qgetenv(name));
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            qunsetenv(name);
        qputenv("LANG", "en_US.UTF-8");
        qputenv("HOME", QFile::encodeName(dir.filePath("home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("home/Documents")));
        ClearNextDialogAnswer();
    }
    void TearDown() override {
        window.reset();
        ClearNextDialogAnswer();
        for (const auto& [name, value] : Saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        ResetTranslation();
        ZipImageCollection().Clear();
    }

    // The program's main block: the frame, then the window, shown; then its background work
    // is waited for.
    void Start(const QStringList& args = {}) {
        window.reset();
        const TParsedCommandLine cl = WindowCommandLine(args);
        ASSERT_EQ(cl.Action, TParsedCommandLine::caWindow) << cl.Error.toStdString();
        StartFrame(cl.DesignOptions);
        window = std::make_unique<Window>(cl.Files);
        window->show();
        QApplication::processEvents();
        Settle();
    }
    // True while the window works in the background (a count, a load).
    virtual bool Busy() const = 0;
    // Handles the window's events until its background work is shown. The limit is no speed
    // target: it only keeps a broken task from hanging the test run.
    void Settle() {
        ASSERT_TRUE(PumpWhile([&] { return window && Busy(); }, std::chrono::seconds(120)))
            << "the window's background work never ended";
    }

    QString IniPath() const {
        return dir.filePath("config/QltRodarodaz/") + ProgramName() + ".ini";
    }
    void WriteSettings(const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(dir.filePath("config/QltRodarodaz")));
        WriteBytes(IniPath(), text);
    }

    // A control of the window, found by its name.
    template <class T> T* W(const char* name) const { return FindWidget<T>(*window, name); }
    // The texts of a list's items, first to last.
    static QStringList Items(const QComboBox* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }

    // Runs the action expecting one message dialog, given the answer, and waits for the
    // background work it starts; returns the message, or an empty text (and a failure) when
    // none was shown.
    template <typename Action> QString MessageOf(Action action, int answer = mrOk) {
        SetNextDialogAnswer(answer);
        action();
        Settle();
        EXPECT_FALSE(HasNextDialogAnswer()) << "no message shown";
        const bool shown = !HasNextDialogAnswer();
        ClearNextDialogAnswer();
        return shown ? LastShownMessage().Message : QString();
    }
    template <typename Action> void ExpectNoMessage(Action action) {
        SetNextDialogAnswer(mrOk);
        action();
        Settle();
        EXPECT_TRUE(HasNextDialogAnswer()) << LastShownMessage().Message.toStdString();
        ClearNextDialogAnswer();
    }

    std::vector<std::pair<const char*, QByteArray>> Saved;
    QTemporaryDir dir;
    std::unique_ptr<Window> window;
};
