/*
 * Keeps one pending answer in a function-local static that the setters fill and RunModalDialog
 * empties; without one, the dialog runs its usual modal loop.
 */
#include "dialogs/DialogHook.h"

#include <QDialog>

#include <utility>

namespace {
DialogAnswer& NextAnswer() {
    static DialogAnswer answer;
    return answer;
}
} // namespace

void SetNextDialogAnswer(DialogAnswer answer) {
    NextAnswer() = std::move(answer);
}

void SetNextDialogAnswer(int result) {
    NextAnswer() = [result](QDialog&) { return result; };
}

bool HasNextDialogAnswer() {
    return bool(NextAnswer());
}

void ClearNextDialogAnswer() {
    NextAnswer() = {};
}

int RunModalDialog(QDialog& dialog) {
    if (!NextAnswer()) return dialog.exec();
    // Taken before it runs: an answer may itself open a dialog.
    const DialogAnswer answer = std::exchange(NextAnswer(), {});
    // A dialog used before may still hold the result of its last run.
    dialog.setResult(0);
    dialog.show();
    const int result = answer(dialog);
    dialog.hide();
    return result;
}
