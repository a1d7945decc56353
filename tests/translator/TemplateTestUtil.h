#pragma once
// Shared by the template tests: a template made of the files of a folder, and the check that
// our own reader takes it as a catalog.

#include "catalog/PoEntryList.h"
#include "tests/common/FileBytes.h"
#include "tests/common/FixedPoClock.h"
#include "translator/Template.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The template of the files in dir, made on a fixed date; the references name the files
// relative to the folder, as a user working in it would.
inline TTemplateResult TemplateOfFolder(const QTemporaryDir& dir) {
    const TFixedPoClock clock(QDateTime(QDate(2026, 12, 16), QTime(18, 30), Qt::UTC));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    TTemplateResult result;
    try {
        result = MakeTemplate({"."}, {});
    } catch (...) {
        QDir::setCurrent(before);
        throw;
    }
    QDir::setCurrent(before);
    return result;
}

// Our own reader takes the template as a catalog, with as many entries as it says.
inline void ExpectReadsAsCatalog(const QTemporaryDir& dir, const TTemplateResult& result) {
    const QString pot = dir.filePath("t.pot");
    WriteBytes(pot, result.Text);
    TPoCatalogIndex catalog;
    EXPECT_EQ(catalog.LoadFromFile(pot), 0) << catalog.LoadError().toStdString();
    EXPECT_EQ(catalog.TotalEntries(), result.Entries);
}
