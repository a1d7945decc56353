#pragma once
// Drives the keys the three windows share: each key, pressed in a control of the window, clicks
// its button once and does what the button does, and the button's tool tip names the key.
#include "dialogs/DialogHook.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/KvButtons.h"
#include "tests/common/WindowWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

enum class TSharedEffect { AsksForAFile, Runs, ShowsTheHelp, ClosesTheWindow };

struct TSharedKey {
    QKeyCombination key;
    const char* button;
    const char* named; // as the tool tip names it
    TSharedEffect effect;
};

inline void PressKey(QWidget* target, QKeyCombination key) {
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(target, &release);
}

// The text of the section of the help page the browser was opened at: from the heading that
// holds its anchor to the next heading.
inline QString ShownHelpSection(const QTextBrowser& browser) {
    const QString anchor = browser.source().fragment();
    QString text;
    bool inside = false;
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        const bool heading = block.blockFormat().headingLevel() > 0;
        if (heading && inside) break;
        for (auto it = block.begin(); heading && !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor)) inside = true;
        if (inside) text += block.text() + u'\n';
    }
    return text;
}

// settle waits for the work a command starts in the background.
inline void ExpectSharedKeys(QWidget& window, QWidget* target,
                             std::initializer_list<TSharedKey> keys,
                             const std::function<void()>& settle) {
    for (const TSharedKey& k : keys) {
        SCOPED_TRACE(k.named);
        auto* button = FindWidget<QWidget>(window, k.button);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->toolTip().endsWith(QStringLiteral(" (") + k.named + ')') ||
                    button->toolTip() == k.named)
            << button->toolTip().toStdString();
        int clicks = 0;
        const auto count = [&clicks] { ++clicks; };
        const QMetaObject::Connection counted =
            qobject_cast<QAbstractButton*>(button)
                ? QObject::connect(qobject_cast<QAbstractButton*>(button),
                                   &QAbstractButton::clicked, count)
                : QObject::connect(qobject_cast<TKvSpeedButton*>(button), &TKvSpeedButton::clicked,
                                   count);
        if (k.effect == TSharedEffect::AsksForAFile) SetNextDialogAnswer(QDialog::Rejected);
        PressKey(target, k.key);
        QApplication::processEvents();
        settle();
        QObject::disconnect(counted);
        EXPECT_EQ(clicks, 1);
        switch (k.effect) {
        case TSharedEffect::AsksForAFile:
            EXPECT_FALSE(HasNextDialogAnswer()) << "no file was asked for";
            ClearNextDialogAnswer();
            break;
        case TSharedEffect::Runs:
            break;
        case TSharedEffect::ShowsTheHelp:
            EXPECT_EQ(THelpWindow::OpenWindows().size(), 1);
            // The program's own section of the help lists every key the window shares.
            for (const THelpWindow* help : THelpWindow::OpenWindows()) {
                const QString section = ShownHelpSection(*help->Browser());
                EXPECT_FALSE(section.isEmpty())
                    << help->Browser()->source().toString().toStdString();
                for (const TSharedKey& listed : keys)
                    EXPECT_TRUE(section.contains(QString::fromUtf8(listed.named)))
                        << listed.named << " is not in the help's section";
            }
            for (THelpWindow* help : THelpWindow::OpenWindows())
                help->close();
            QApplication::processEvents();
            break;
        case TSharedEffect::ClosesTheWindow:
            EXPECT_FALSE(window.isVisible());
            break;
        }
    }
}
