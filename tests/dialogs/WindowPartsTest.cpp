// The catalog dialog every window opens: what it offers, where it starts, what it gives back.
#include "dialogs/WindowParts.h"
#include "dialogs/DialogHook.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PickPoFile, OffersCatalogsAndTemplatesAndGivesTheWholePath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pot = dir.filePath("app.pot");
    QFile file(pot);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList filters;
    QString start, title;
    SetNextDialogAnswer([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        filters = dialog.nameFilters();
        start = dialog.directory().absolutePath();
        title = dialog.windowTitle();
        dialog.selectFile(pot);
        return int(QDialog::Accepted);
    });
    QString picked;
    ASSERT_TRUE(PickPoFile(nullptr, dir.path(), "Pick one", picked));
    EXPECT_EQ(filters, (QStringList{"po files (*.po *.pot)", "all (*.*)"}));
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
    EXPECT_EQ(title, "Pick one");
    EXPECT_EQ(picked, pot);

    SetNextDialogAnswer(QDialog::Rejected);
    picked.clear();
    EXPECT_FALSE(PickPoFile(nullptr, dir.path(), "Pick one", picked));
    EXPECT_TRUE(picked.isEmpty());
}

} // namespace
