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
