#pragma once
// The keys of the commands the three windows share, one set for all of them: open, save,
// reload, help and quit. A key clicks its command's button wherever the focus is in the window,
// and the button's tool tip names the key.

#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;
class TKvSpeedButton;

enum class TWindowCommand { Open, Save, Reload, Help, Quit };

// Ctrl+O, Ctrl+S, F5, F1 and Ctrl+Q.
QKeyCombination WindowCommandKey(TWindowCommand command);
// The key as the tool tips name it, in the user's language ("Strg+O" in German).
QString WindowCommandKeyText(TWindowCommand command);

// The keys of one window. Built after the window's texts are translated, so that the names of
// the keys follow the translated tool tips.
class TWindowKeys : public QObject {
public:
    explicit TWindowKeys(QWidget* window);
    // The command's key clicks button; its tool tip (or, without one, the command's name)
    // gets the key's name.
    void Bind(TWindowCommand command, QAbstractButton* button);
    void Bind(TWindowCommand command, TKvSpeedButton* button);
    // What a key press does: true when the key is one of the bound commands', which it then
    // runs if its button is usable.
    bool KeyPress(QKeyCombination key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TBinding {
        TWindowCommand command;
        QWidget* button;
        std::function<void()> click;
    };
    void Watch(QWidget* widget);
    void Add(TBinding binding);
    std::vector<TBinding> FButtons;
};
