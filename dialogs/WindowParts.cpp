#include "dialogs/WindowParts.h"

#include "dialogs/DialogHook.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

QLabel* MakeLabel(const char* name, const char* caption, QWidget* parent, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->move(x, y);
    return label;
}

bool PickPoFile(QWidget* parent, const QString& folder, const QString& title, QString& picked) {
    QFileDialog dialog(parent);
    dialog.setDirectory(folder);
    dialog.selectFile(QString());
    dialog.setWindowTitle(title);
    // The filter is written "name|pattern|name|pattern"; Qt wants "name (pattern)" per line.
    // Templates are catalogs to count and compare too.
    const QStringList parts =
        Format(Translate("po files|*.%s|all|*.*"), QStringLiteral("po *.pot")).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    dialog.setNameFilters(filters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    picked = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    return true;
}
