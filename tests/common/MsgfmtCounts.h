#pragma once
// gettext's compiler as the judge of a catalog's counts: what msgfmt --statistics says of a
// file, and small catalogs of the entries where rules of counting may differ (fuzzy entries
// without a translation, plural entries with an empty form).

#include "tests/common/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// An entry falls in one of three parts: translated (and not fuzzy), fuzzy, untranslated.
struct TCountParts {
    qsizetype Translated = 0, Fuzzy = 0, Untranslated = 0;
    qsizetype Entries() const { return Translated + Fuzzy + Untranslated; }
    TCountParts& operator+=(const TCountParts& other) {
        Translated += other.Translated;
        Fuzzy += other.Fuzzy;
        Untranslated += other.Untranslated;
        return *this;
    }
    bool operator==(const TCountParts&) const = default;
};

inline void PrintTo(const TCountParts& parts, std::ostream* os) {
    *os << parts.Translated << " translated, " << parts.Fuzzy << " fuzzy, " << parts.Untranslated
        << " untranslated";
}

inline bool MsgfmtInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("msgfmt")).isEmpty();
}

// What msgfmt --statistics counts in the file; a failure of the run fails the test.
inline TCountParts MsgfmtCounts(const QString& path) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("msgfmt"), {QStringLiteral("--statistics"), QStringLiteral("-o"),
                                             QStringLiteral("/dev/null"), path});
    EXPECT_TRUE(process.waitForFinished(120000));
    const QString text = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << text.toStdString();
    const auto number = [&](const char* pattern) -> qsizetype {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
        return match.hasMatch() ? match.captured(1).toLongLong() : 0;
    };
    return {number("(\\d+) translated message"), number("(\\d+) fuzzy translation"),
            number("(\\d+) untranslated message")};
}

struct TCountsCase {
    const char* Name;
    const char* Body; // the entries after the header; each id has a word or more
};

inline void PrintTo(const TCountsCase& c, std::ostream* os) {
    *os << c.Name;
}

inline const std::vector<TCountsCase>& CountsCases() {
    static const std::vector<TCountsCase> cases{
        {"Translated", "msgid \"apple\"\nmsgstr \"Apfel\"\n"},
        {"Untranslated", "msgid \"apple\"\nmsgstr \"\"\n"},
        {"Fuzzy", "#, fuzzy\nmsgid \"apple\"\nmsgstr \"Apfel\"\n"},
        {"FuzzyWithoutTranslation", "#, fuzzy\nmsgid \"apple\"\nmsgstr \"\"\n"},
        {"FuzzyAmongFlagsWithoutTranslation",
         "#, c-format, fuzzy\nmsgid \"%d apples\"\nmsgstr \"\"\n"},
        {"PluralFirstFormEmpty",
         "msgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"\"\nmsgstr[1] \"Äpfel\"\n"},
        {"PluralLaterFormEmpty",
         "msgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\nmsgstr[1] \"\"\n"},
        {"PluralEveryFormEmpty",
         "msgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n"},
        {"FuzzyPluralFirstFormEmpty", "#, fuzzy\nmsgid \"apple\"\nmsgid_plural \"apples\"\n"
                                      "msgstr[0] \"\"\nmsgstr[1] \"Äpfel\"\n"},
        {"FuzzyPluralLaterFormEmpty", "#, fuzzy\nmsgid \"apple\"\nmsgid_plural \"apples\"\n"
                                      "msgstr[0] \"Apfel\"\nmsgstr[1] \"\"\n"},
        {"FuzzyPluralEveryFormEmpty", "#, fuzzy\nmsgid \"apple\"\nmsgid_plural \"apples\"\n"
                                      "msgstr[0] \"\"\nmsgstr[1] \"\"\n"},
        // Obsolete entries count nowhere, however they are marked.
        {"EveryKindBesideObsoleteOnes",
         "msgid \"one\"\nmsgstr \"eins\"\n\n"
         "msgid \"two\"\nmsgstr \"\"\n\n"
         "#, fuzzy\nmsgid \"three\"\nmsgstr \"drei\"\n\n"
         "#, fuzzy\nmsgid \"four\"\nmsgstr \"\"\n\n"
         "msgid \"five\"\nmsgid_plural \"fives\"\nmsgstr[0] \"\"\nmsgstr[1] \"fünf\"\n\n"
         "msgid \"six\"\nmsgid_plural \"sixes\"\nmsgstr[0] \"sechs\"\nmsgstr[1] \"\"\n\n"
         "#, fuzzy\nmsgid \"seven\"\nmsgid_plural \"sevens\"\nmsgstr[0] \"\"\n"
         "msgstr[1] \"sieben\"\n\n"
         "#, fuzzy\n#~ msgid \"old\"\n#~ msgstr \"\"\n\n"
         "#~ msgid \"older\"\n#~ msgstr \"älter\"\n"},
    };
    return cases;
}

// Writes the case's catalog, a German one with two plural forms, into dir; returns its path.
inline QString WriteCountsCatalog(const QString& dir, const TCountsCase& c) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(c.Name) + QStringLiteral(".po"));
    WriteBytes(path, QByteArray("#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n"
                                "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n") +
                         c.Body);
    return path;
}
