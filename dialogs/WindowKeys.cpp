/*
 * Runs a window's bound commands from the keyboard by filtering the key presses of the window and
 * the widgets below it. Bind stores a button with the call that clicks it and writes the key's
 * name into its tool tip; eventFilter hands key presses to KeyPress, which searches the bindings
 * in the order they were bound. The bindings hold plain pointers, so a bound button has to live as
 * long as keys can arrive.
 */
#include "dialogs/WindowKeys.h"

#include "dialogs/KvButtons.h"
#include "platform/Translate.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <utility>

QKeyCombination WindowCommandKey(TWindowCommand command) {
    switch (command) {
    case TWindowCommand::Open:
        return Qt::ControlModifier | Qt::Key_O;
    case TWindowCommand::Save:
        return Qt::ControlModifier | Qt::Key_S;
    case TWindowCommand::Reload:
        return QKeyCombination(Qt::Key_F5);
    case TWindowCommand::Help:
        return QKeyCombination(Qt::Key_F1);
    case TWindowCommand::Quit:
        return Qt::ControlModifier | Qt::Key_Q;
    }
    return {};
}

QString WindowCommandKeyText(TWindowCommand command) {
    const QKeyCombination key = WindowCommandKey(command);
    const QString name = QKeySequence(key.key()).toString(QKeySequence::PortableText);
    // Ctrl is the one modifier put into words, so a command key with Shift or Alt would be named
    // without it. Save gives "S" and then "Ctrl+S"; Reload gives plain "F5".
    if (key.keyboardModifiers() & Qt::ControlModifier) return Translate("Ctrl") + '+' + name;
    return name;
}

TWindowKeys::TWindowKeys(QWidget* window) : QObject(window) {
    Watch(window);
}

void TWindowKeys::Watch(QWidget* widget) {
    widget->installEventFilter(this);
    // This reaches every level below the widget, owned dialogs included, which is why eventFilter
    // compares windows. Qt does not double a filter that is installed again, so watching a widget
    // twice does no harm.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TWindowKeys::Bind(TWindowCommand command, QAbstractButton* button) {
    Add({command, button, [button] { button->click(); }});
}

void TWindowKeys::Bind(TWindowCommand command, TKvSpeedButton* button) {
    // The signal is emitted directly, so the check in KeyPress is what keeps a disabled button
    // from acting.
    Add({command, button, [button] { emit button->clicked(); }});
}

void TWindowKeys::Add(TBinding binding) {
    QWidget* button = binding.button;
    const QString tip = button->toolTip().isEmpty() && binding.command == TWindowCommand::Help
                            ? Translate("Help")
                            : button->toolTip();
    const QString key = WindowCommandKeyText(binding.command);
    // A tip "Save" becomes "Save (Ctrl+S)"; a button without a tip shows "Ctrl+S" alone.
    button->setToolTip(tip.isEmpty() ? key : tip + " (" + key + ')');
    FButtons.push_back(std::move(binding));
}

bool TWindowKeys::KeyPress(QKeyCombination key) {
    // Other modifier bits, such as the one for the keypad, are dropped because they would spoil
    // the exact comparison below. Shift still counts: Ctrl+Shift+S does not save.
    const Qt::KeyboardModifiers held =
        key.keyboardModifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeyCombination pressed(held, key.key());
    for (const TBinding& binding : FButtons) {
        if (WindowCommandKey(binding.command) != pressed) continue;
        // The key of a disabled or hidden button is taken all the same, so that it does not go on
        // to the control with the focus.
        if (binding.button->isEnabled() && binding.button->isVisible()) binding.click();
        return true;
    }
    return false;
}

bool TWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A dialog or pop-up the window owns keeps its keys: F1 there is not the window's help.
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != parent()) return QObject::eventFilter(watched, event);
        // Taken before any control sees it, so that no field types or swallows it.
        if (KeyPress(static_cast<QKeyEvent*>(event)->keyCombination())) return true;
    } else if (event->type() == QEvent::ChildAdded) {
        // Controls made later (a view's viewport, a list's field) pass their keys on too.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            Watch(child);
    }
    return QObject::eventFilter(watched, event);
}
