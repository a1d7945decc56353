/*
 * Drives the translation runtime through its global settings: a locale folder, a default domain,
 * extra domains and a language, which is chosen last. The fixture clears these around each test,
 * so nothing set in one reaches the next. Tables of cases look up plain and counted texts in
 * catalogs compiled at build time. Other tests write their own catalogs into a temporary folder,
 * damaged or with a chosen plural rule, and point the locale folder there before choosing the
 * language again. One test switches languages while three threads translate.
 */
#include "platform/Translation.h"
#include "platform/Translate.h"
#include "tests/common/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Compiled by msgfmt at build time from fixtures/locale/<lang>/<domain>.po.
const QString Locale = QStringLiteral(QLT_LOCALE_DIR);

class TranslationTest : public testing::Test {
protected:
    void SetUp() override {
        ResetTranslation();
        SetLocaleDir(Locale);
        // The order of the extra domains counts: "Later" is expected as "Später (Units)" because
        // units is added before later.
        SetTextDomain("app");
        AddExtraDomain("units");
        AddExtraDomain("later");
    }
    void TearDown() override { ResetTranslation(); }
};

struct LookupCase {
    const char* Language;
    const char* Text;
    const char* Expected;
};

class TranslationLookup : public TranslationTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(TranslationLookup, DefaultDomainFirstThenExtraDomainsInOrder) {
    UseLanguage(GetParam().Language);
    EXPECT_EQ(Translate(GetParam().Text), QString::fromUtf8(GetParam().Expected));
}

// Asking for the empty text must give the empty text: in a gettext catalog the empty id holds the
// header, which a plain look-up would return as a translation. "DE" has to find the same catalog
// as "de".
INSTANTIATE_TEST_SUITE_P(
    Texts, TranslationLookup,
    testing::Values(LookupCase{"de", "Settings", "Einstellungen"},
                    LookupCase{"de", "Shared", "Gemeinsam (Programm)"}, // default domain wins
                    LookupCase{"de", "Only in units", "Nur in Units"},
                    LookupCase{"de", "Later", "Später (Units)"}, // first extra domain wins
                    LookupCase{"de", "Only in later", "Nur in Later"},
                    LookupCase{"de", "Unknown text", "Unknown text"}, LookupCase{"de", "", ""},
                    LookupCase{"DE", "Settings", "Einstellungen"},
                    LookupCase{"pt_BR", "Settings", "Configurações"}, // regional falls back
                    LookupCase{"fr", "Settings", "Settings"},         // no catalogs at all
                    LookupCase{"", "Settings", "Settings"}));

// DGetText asks one domain and no other: "Settings" comes back untranslated from dialogs although
// the default domain has it. An empty domain name means the default domain, and dialogs is read
// without having been added as an extra domain.
TEST_F(TranslationTest, OneDomainOnly) {
    UseLanguage("de");
    EXPECT_EQ(DGetText("dialogs", "&Close"), QString::fromUtf8("S&chließen (Dialog)"));
    EXPECT_EQ(DGetText("", "&Close"), QString::fromUtf8("&Schließen"));
    EXPECT_EQ(DGetText("dialogs", "Settings"), "Settings");
    EXPECT_EQ(DGetText("nonexistent", "Settings"), "Settings");
}

TEST_F(TranslationTest, DamagedCatalogIsIgnoredAndOthersStillWork) {
    QTemporaryDir dir;
    const QString messages = dir.filePath("de/LC_MESSAGES");
    ASSERT_TRUE(QDir().mkpath(messages));
    QFile::copy(Locale + "/de/LC_MESSAGES/units.mo", messages + "/units.mo");
    QFile good(Locale + "/de/LC_MESSAGES/app.mo");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The first 40 bytes hold the 28-byte header and 12 bytes more, so the header still looks
    // right while the tables and texts it points to are cut off.
    WriteBytes(messages + "/app.mo", good.readAll().left(40));
    WriteBytes(messages + "/later.mo", QByteArray(3000, '\x95'));

    SetLocaleDir(dir.path());
    UseLanguage("de");
    EXPECT_EQ(Translate("Settings"), "Settings");
    EXPECT_EQ(Translate("Shared"), "Gemeinsam (Units)");
    EXPECT_EQ(Translate("Only in later"), "Only in later");
}

// Catalogs are read on several threads, and their messages are translated there, while the
// user may choose another language: every text comes back whole, in one language or another.
// (A catalog freed under a reading thread shows in the AddressSanitizer build.)
TEST_F(TranslationTest, TextsAreTranslatedOnOtherThreadsWhileTheLanguageChanges) {
    UseLanguage("de");
    const QStringList whole = {"Settings", "Einstellungen", QString::fromUtf8("Configurações")};
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0}, asked{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!done.load()) {
                if (!whole.contains(Translate("Settings"))) ++wrong;
                if (DGetText("units", "Only in units").isEmpty()) ++wrong;
                ++asked;
            }
        });
    // Both limits must be reached: 20000 switches, and 20000 rounds by the readers together.
    // Counting switches alone could end the loop before the threads had started.
    for (int i = 0; i < 20000 || asked.load() < 20000; ++i)
        UseLanguage(i % 3 == 0 ? "pt_BR" : i % 3 == 1 ? "fr" : "de");
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

struct CountedCase {
    const char* Language;
    unsigned long Count;
    const char* Expected;
};

class CountedText : public TranslationTest, public testing::WithParamInterface<CountedCase> {};

// "pl" holds three forms; "de" no Plural-Forms line (gettext's default rule); "eo" a rule that
// does not parse, so its translations are not used; "fr" no catalog.
TEST_P(CountedText, TheCatalogsRuleChoosesTheForm) {
    UseLanguage(GetParam().Language);
    EXPECT_EQ(TranslatePlural("%u file copied", "%u files copied", GetParam().Count),
              QString::fromUtf8(GetParam().Expected));
}

// Polish shows that the rule looks at more than the last digit: 22 takes the form of 3, while 12
// takes the form of 5. German, with no rule of its own, uses the singular for 1 alone, so 0 takes
// the plural.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountedText,
    testing::Values(
        CountedCase{"", 1, "%u file copied"}, CountedCase{"", 0, "%u files copied"},
        CountedCase{"fr", 1, "%u file copied"}, CountedCase{"fr", 2, "%u files copied"},
        CountedCase{"de", 1, "%u Datei kopiert"}, CountedCase{"de", 0, "%u Dateien kopiert"},
        CountedCase{"de", 2, "%u Dateien kopiert"}, CountedCase{"pl", 1, "%u plik skopiowany"},
        CountedCase{"pl", 3, "%u pliki skopiowane"}, CountedCase{"pl", 22, "%u pliki skopiowane"},
        CountedCase{"pl", 5, "%u plików skopiowanych"},
        CountedCase{"pl", 12, "%u plików skopiowanych"}, CountedCase{"eo", 1, "%u file copied"},
        CountedCase{"eo", 2, "%u files copied"}));

TEST_F(TranslationTest, ACatalogWithADamagedRuleStillTranslatesPlainTexts) {
    UseLanguage("eo");
    EXPECT_EQ(Translate("Settings"), "Agordoj");
    // A counted text missing from every catalog keeps its English forms.
    UseLanguage("de");
    EXPECT_EQ(TranslatePlural("%u folder", "%u folders", 1), "%u folder");
    EXPECT_EQ(TranslatePlural("%u folder", "%u folders", 4), "%u folders");
}

// A compiled catalog of the header and one counted text, its ids in the sorted order a
// look-up expects.
QByteArray CompiledCatalog(const QByteArray& header) {
    // Both forms stand in one string, split by a zero byte. The length is sizeof less 1, which
    // keeps that inner zero and drops the one closing the literal.
    static const char id[] = "%u file copied\0%u files copied";
    static const char forms[] = "%u Datei kopiert\0%u Dateien kopiert";
    const std::vector<std::pair<QByteArray, QByteArray>> texts = {
        {QByteArray(), header},
        {QByteArray(id, sizeof id - 1), QByteArray(forms, sizeof forms - 1)}};
    const auto word = [](QByteArray& out, quint32 value) {
        for (int i = 0; i < 4; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
    };
    const quint32 count = quint32(texts.size());
    // Seven header words take 28 bytes, and each text takes 8 bytes in each table, a length and an
    // offset. With two texts the ids' table starts at 28, the translations' at 44 and the strings
    // at 60.
    const quint32 ids = 28, translations = ids + 8 * count;
    quint32 next = translations + 8 * count;
    QByteArray out, strings;
    // Magic number, revision, number of texts, the two table offsets, then an empty hash table,
    // which leaves the sorted ids as the way to search.
    for (quint32 value : {0x950412deU, 0U, count, ids, translations, 0U, 0U})
        word(out, value);
    QByteArray tables[2];
    // The offset runs on through both sides: the empty id is at 60, the counted id at 61 with 30
    // bytes, the header at 92. A length leaves out the closing zero, but the offset steps over it.
    for (int side = 0; side < 2; ++side)
        for (const auto& [id, text] : texts) {
            const QByteArray& piece = side == 0 ? id : text;
            word(tables[side], quint32(piece.size()));
            word(tables[side], next);
            strings.append(piece).append('\0');
            next += quint32(piece.size()) + 1;
        }
    return out + tables[0] + tables[1] + strings;
}

// What the runtime warns about, while a test runs.
QStringList* Warnings = nullptr;
// Qt takes a plain function as handler, which can capture nothing, so the list is reached through
// the global pointer.
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && Warnings) Warnings->append(message);
}

// A damaged rule leaves counted texts in English and is named once, with the catalog and the
// reason: never evaluated, however deep its expression.
TEST_F(TranslationTest, ADamagedRuleIsNamedAndNotEvaluated) {
    QTemporaryDir dir;
    const QString messages = dir.filePath("de/LC_MESSAGES");
    ASSERT_TRUE(QDir().mkpath(messages));
    const QString path = messages + "/app.mo";
    SetLocaleDir(dir.path());
    // The counted text in the language, and what the runtime warned about while it was asked.
    const auto counted = [&](const QByteArray& rule, unsigned long count, QStringList& warnings) {
        // Each call writes over the same file, so choosing "de" again has to read it anew. The
        // handler is set only afterwards: the warning must come while the counted text is asked
        // for.
        WriteBytes(path, CompiledCatalog("Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " +
                                         rule + "\n"));
        UseLanguage("de");
        Warnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
        const QString text = TranslatePlural("%u file copied", "%u files copied", count);
        qInstallMessageHandler(previous);
        Warnings = nullptr;
        return text;
    };
    QStringList none;
    EXPECT_EQ(counted("nplurals=2; plural=n != 1;", 3, none), "%u Dateien kopiert");
    EXPECT_TRUE(none.isEmpty()) << none.join(u'\n').toStdString();

    // A sum of 100001 terms groups to the left, so its tree is 100000 levels deep, which could
    // exhaust the stack if it were walked by recursion.
    const QByteArray chain = QStringList(100001, QStringLiteral("n")).join(u'+').toLatin1();
    const std::vector<std::pair<QByteArray, const char*>> rules = {
        {"nplurals=2; plural=" + chain + ";", "nests deeper than"},
        {"nplurals=2; plural=n/0;", "divides by zero"},
        {"nplurals=2000000000; plural=n != 1;", "nplurals=2000000000"},
        {"garbage", "garbage"}};
    for (const auto& [rule, reason] : rules) {
        QStringList warnings;
        EXPECT_EQ(counted(rule, 3, warnings), "%u files copied") << reason;
        ASSERT_EQ(warnings.size(), 1) << reason;
        EXPECT_TRUE(warnings[0].startsWith(path + ": ")) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QString::fromUtf8(reason))) << warnings[0].toStdString();
    }
}

TEST_F(TranslationTest, ResetRestoresUntranslatedTexts) {
    UseLanguage("de");
    EXPECT_EQ(CurrentLanguage(), "de");
    ResetTranslation();
    EXPECT_EQ(Translate("Settings"), "Settings");
    EXPECT_EQ(TranslatePlural("%u file copied", "%u files copied", 2), "%u files copied");
    // SetUp added two extra domains, so an empty list shows that the reset dropped them.
    EXPECT_TRUE(ExtraDomains().isEmpty());
}

} // namespace
