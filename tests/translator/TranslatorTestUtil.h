#pragma once
// Shared by the unit translator's tests: fixture files, rows as pairs.

#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"
#include "translator/FoundStrings.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

inline QString Fixture(const QString& name) {
    return FixtureDir() + u'/' + name;
}

// A text of a test table; "␀" stands for NUL, which would end the literal.
inline QString U(const char16_t* s) {
    QString r = QString::fromUtf16(s);
    r.replace(QChar(0x2400), QChar(0));
    return r;
}

// A row as the tests compare it: the kind letter and the template.
using Row = std::pair<QString, QString>;

inline std::vector<Row> Rows(const TFoundStringList& list) {
    std::vector<Row> rows;
    for (qsizetype i = 0; i < list.Count(); ++i)
        rows.emplace_back(TFoundStringList::KindLetter(list.Row(i).Kind), list.Row(i).Template);
    return rows;
}

// The template of each row; a plural row's as "id␀plural" (a NUL there), as the tables write it.
inline std::vector<QString> Templates(const TFoundStringList& list) {
    std::vector<QString> t;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const TFoundString& row = list.Row(i);
        t.push_back(row.Plural ? row.Template + QChar(0) + *row.Plural : row.Template);
    }
    return t;
}
