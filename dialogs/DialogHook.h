#pragma once
// Running the suite's modal dialogs, with a door for tests: an answer preset for the next
// dialog is given instead of a modal loop, so that no test waits for a person.
//
// With an answer preset, the next dialog is shown (not modally, so its sizes and placement
// are real), the answer may act on it (type, tick, click) and returns the dialog's result;
// the dialog is then hidden. The answer is used once.

#include <functional>

class QDialog;

using DialogAnswer = std::function<int(QDialog& dialog)>;

void SetNextDialogAnswer(DialogAnswer answer);
// The next dialog returns this result without being touched.
void SetNextDialogAnswer(int result);
bool HasNextDialogAnswer();
void ClearNextDialogAnswer();

// exec() of the dialog, or the preset answer.
int RunModalDialog(QDialog& dialog);
