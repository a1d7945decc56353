/*
 * Runs the orvane executable as a child process and checks what can be seen from outside: the exit
 * status, both output streams and the files it leaves. Listing tests read the fixtures in place,
 * while tests that write work on copies in a temporary folder set up by HeadlessReplace. Wrong
 * usage and unreadable files run through a table of bad runs. Across the tests, status 0 means
 * done, 1 a file that could not be processed and 2 wrong usage. One test calls TUnitTranslator
 * directly, and the last one runs the program with a configuration folder of its own.
 */
#include "tests/common/NamedPipe.h"
#include "tests/common/ProgramRun.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitTranslator.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>

namespace {

// ORVANE_EXE has to be defined by the build as a string literal, since QStringLiteral needs one.
// The pairs in env are names and values of environment variables for the run.
ProgramRun RunOrvane(const QStringList& args, const QList<QPair<QString, QString>>& env = {}) {
    return RunProgram(QStringLiteral(ORVANE_EXE), args, env);
}

// The expected listing of the fixture unit, one row per line with tabs between kind, check mark,
// template and translation. A row without a translation is unchecked and still ends with its tab.
// Line breaks inside a text are printed as a backslash and "n", so that a row stays one line. A
// plural is shown in brackets after the template, and its translated forms are separated by " | ".
const char* const MainWinRows =
    "D\t[x]\tAddress book\tAdressbuch\n"
    "D\t[x]\tSave\tSpeichern\n"
    "D\t[ ]\tSaves every address of the book into the file it was "
    "read from, then closes it\t\n"
    "D\t[x]\tDon't quit\tNicht beenden\n"
    "D\t[x]\tPrivate\tPrivat\n"
    "D\t[x]\tBusiness\tGeschäftlich\n"
    "D\t[ ]\tOther, for every address that is neither private nor "
    "business addresses\t\n"
    "P\t[x]\tAddress book saved\tAdressbuch gespeichert\n"
    "P\t[x]\tCould not save the address book:\\nthe disk is full\t"
    "Adressbuch nicht gespeichert:\\ndie Platte ist voll\n"
    "P\t[x]\tAddress book\tAdressbuch\n"
    "P\t[ ]\tVersion 2\t\n"
    "P\t[x]\tDon't forget to save\tN'oubliez pas\n"
    "P\t[x]\tAddress book\tAdressbuch\n"
    "P\t[x]\tSave all addresses\tAlle Adressen speichern\n"
    "P\t[x]\tError: nothing to quit\tFehler: nichts zu beenden\n"
    "P\t[x]\t%d address (plural: %d addresses)\t%d Adresse | %d Adressen\n"
    "P\t[x]\tNothing to save\tNichts zu speichern\n"
    "P\t[ ]\tSaved → disk\t\n"
    "P\t[ ]\tLine one\\nLine two\t\n"
    "P\t[x]\tIt's done\tGröße ändern\n"
    "P\t[ ]\tError: entries\t\n"
    "P\t[x]\tReally quit?\tWirklich\\nbeenden?\n";

TEST(Headless, ListPrintsTheRowsFormFirst) {
    const ProgramRun r = RunOrvane({"--list", Fixture("de/orvane.po"), Fixture("MainWin.pas")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The whole output is compared, so the order of the rows, the tabs and the final line feed all
    // count.
    EXPECT_EQ(r.out, QString::fromUtf8(MainWinRows));
    EXPECT_EQ(r.err, "");
}

TEST(Headless, ListAsJson) {
    const ProgramRun r =
        RunOrvane({"--list", "--json", Fixture("de/orvane.po"), Fixture("MainWin.pas")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A raw string: these are the six characters with which JSON writes a NUL, and no value may
    // contain one.
    EXPECT_FALSE(r.out.contains(R"(\u0000)"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonArray rows = doc.array();
    // 7 rows of the form and 15 of the unit, the same as in MainWinRows. The test stops here on
    // another size because rows are read by index below.
    ASSERT_EQ(rows.size(), 22);
    // Objects are compared whole, so an extra or a missing key fails. "plural" must be present
    // with the value null, not left out.
    EXPECT_EQ(rows[0].toObject(), (QJsonObject{{"kind", "D"},
                                               {"template", "Address book"},
                                               {"translation", "Adressbuch"},
                                               {"checked", true},
                                               {"fuzzy", false},
                                               {"plural", QJsonValue::Null},
                                               {"place", "TMainWin.Caption"},
                                               {"line", 4}}));
    // Indexes 0 to 6 are the form's rows, so 7 is the first row of the unit.
    EXPECT_EQ(rows[7].toObject()["place"].toString(), "MainWin.rsSaved");
    EXPECT_EQ(rows[7].toObject()["line"].toInt(), 24);
    // isNull is true for a null value but not for an absent key, so the key has to be written even
    // when there is no place.
    EXPECT_TRUE(rows[15].toObject()["place"].isNull()) << "a call has no place";
    const QJsonObject none = rows[2].toObject();
    EXPECT_TRUE(none["translation"].isNull());
    EXPECT_FALSE(none["checked"].toBool());
    // JSON carries the real line feed, where the plain listing prints a backslash and "n".
    EXPECT_EQ(rows[8].toObject()["template"].toString(),
              "Could not save the address book:\nthe disk is full");
    EXPECT_EQ(rows[15].toObject()["template"].toString(), "%d address");
    EXPECT_EQ(rows[15].toObject()["plural"].toString(), "%d addresses");
    EXPECT_EQ(rows[7].toObject()["kind"].toString(), "P");
}

class HeadlessReplace : public testing::Test {
protected:
    // An assertion that fails in SetUp keeps the test body from running on half a set of files.
    // The folder "de" must exist before the copying, as QFile::copy creates no folders. Its name
    // matters too: --replace without --lang takes the language, and so the target folder, from it.
    // The form lies beside the unit under the same base name, where the program looks for it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("de"));
        catalog = dir.filePath("de/orvane.po");
        unit = dir.filePath("MainWin.pas");
        ASSERT_TRUE(QFile::copy(Fixture("de/orvane.po"), catalog));
        ASSERT_TRUE(QFile::copy(Fixture("MainWin.pas"), unit));
        ASSERT_TRUE(QFile::copy(Fixture("MainWin.dfm"), dir.filePath("MainWin.dfm")));
    }
    // Deletes the folder with all its content when the fixture object is destroyed, after each
    // test.
    QTemporaryDir dir;
    QString catalog;
    QString unit;
};

TEST_F(HeadlessReplace, WritesTheCopyIntoTheCatalogsLanguageFolder) {
    const ProgramRun r = RunOrvane({"--replace", catalog, unit});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The rows counted are those written: _(cPrefix + '...') is no literal of the file.
    EXPECT_EQ(r.out, QString("File: \"%1\" processed\n1 checked string was not found in the "
                             "files and stays untranslated\n14 strings replaced by translation\n")
                         .arg(dir.filePath("de/MainWin.pas")));
    const QByteArray copy = ReadBytes(dir.filePath("de/MainWin.pas"));
    EXPECT_TRUE(copy.contains("  QltDummy;\n"));
    // A line break in a translation is written as sLineBreak between two literals, as a Pascal
    // literal cannot run over a line end.
    EXPECT_TRUE(copy.contains("MessageDlg(_(\n    'Wirklich'+sLineBreak+'beenden?')"));
    // The unit's copy holds the umlauts as single bytes of its code page: F6, DF and E4.
    EXPECT_TRUE(copy.contains("ShowMessage(_('Gr\xF6\xDF"
                              "e \xE4ndern'))"));
    // In the form the same kind of letter becomes a character code: ä is #228, which is E4 in
    // hexadecimal, so the form stays plain ASCII at that point.
    EXPECT_TRUE(ReadBytes(dir.filePath("de/MainWin.dfm")).contains("'Gesch'#228'ftlich'"));
    // The original unit must keep every byte; the translation goes only into the copy.
    EXPECT_EQ(ReadBytes(unit), ReadBytes(Fixture("MainWin.pas")));

    // The copy is scanned again without an error; its literals are the translations now.
    const ProgramRun again = RunOrvane({"--list", catalog, dir.filePath("de/MainWin.pas")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The translated texts are now templates that the catalog does not know, so the rows are
    // unchecked and without a translation. The first row is a "D" row because the translated form
    // lies beside the translated unit.
    EXPECT_TRUE(again.out.startsWith("D\t[ ]\tAdressbuch\t\n"));
    EXPECT_TRUE(again.out.contains(QString::fromUtf8("P\t[ ]\tGröße ändern\t\n")));
}

TEST_F(HeadlessReplace, LanguageOptionMissingFormAndErrors) {
    ProgramRun r = RunOrvane({"--replace", "--lang=fr", catalog, unit});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // --lang wins over the catalog's folder "de", and the folder "fr" is created by the run.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("fr/MainWin.dfm")));

    QFile::remove(dir.filePath("MainWin.dfm"));
    r = RunOrvane({"--replace", "--lang=it", catalog, unit});
    // A missing form is reported in the output but is no error; the unit is still translated.
    EXPECT_EQ(r.exitCode, 0);
    // 9 strings instead of 14: the five checked rows of the form are gone.
    EXPECT_EQ(r.out, QString("File: \"%1\" processed\n1 checked string was not found in the "
                             "files and stays untranslated\nFile: \"%2\" not found\n"
                             "9 strings replaced by translation\n")
                         .arg(dir.filePath("it/MainWin.pas"), dir.filePath("MainWin.dfm")));

    struct {
        QStringList args;
        QString message;
    } failures[] = {
        {{"--list", dir.filePath("none.po"), unit}, dir.filePath("none.po") + ": does not exist"},
        {{"--list", catalog, dir.filePath("none.pas")},
         dir.filePath("none.pas") + ": does not exist"},
    };
    for (const auto& f : failures) {
        r = RunOrvane(f.args);
        EXPECT_EQ(r.exitCode, 1) << f.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(f.message)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
    // Lists files only, so the folders "fr" and "it" with their copies do not appear. The form was
    // removed above, and the failed runs must not have left anything beside the unit.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"MainWin.pas"});

    const QString broken = dir.filePath("broken.po");
    WriteBytes(broken, "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nnonsense\n");
    r = RunOrvane({"--list", broken, unit});
    EXPECT_EQ(r.exitCode, 1);
    // As every program of the suite names a catalog it cannot read.
    EXPECT_EQ(r.err, "orvane: " + broken + ": line 5: Illegal line: nonsense\n");

    // The length is given because the bytes contain NULs; without it the array would end after two
    // bytes. The data stops right after the mark TPF0, with no object following.
    WriteBytes(dir.filePath("MainWin.dfm"),
               QByteArray("\xFF\x0A\x00X\x00\x30\x10\x05\x00\x00\x00TPF0", 16));
    // Only the unit is named on the command line, yet the error comes from the form beside it,
    // which is scanned along with the unit.
    r = RunOrvane({"--list", catalog, unit});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Damaged binary form")) << r.err.toStdString();
}

// --lang names a folder beside the unit: a language code, never a path.
TEST_F(HeadlessReplace, LanguageThatIsNoCodeIsWrongUsage) {
    // An empty value is refused as well; it does not fall back to the catalog's folder. "de/x"
    // would name a nested folder and "de x" contains a space.
    for (const char* lang : {"", ".", "..", "../escape", "/tmp/abs", "de/x", "de x"}) {
        const ProgramRun r = RunOrvane({"--replace", QString("--lang=") + lang, catalog, unit});
        EXPECT_EQ(r.exitCode, 2) << lang;
        EXPECT_TRUE(r.err.contains("is no language code")) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
    // The usage error has to come before any folder is made: only "de" from SetUp is there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"de"});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("../escape")));
    for (const char* lang : {"pt_BR", "sr@latin", "zh-Hans"})
        EXPECT_EQ(RunOrvane({"--replace", QString("--lang=") + lang, catalog, unit}).exitCode, 0)
            << lang;
}

// --extract writes the template to standard output or to --output; a file that cannot be read
// stops it with nothing written, unless --keep-going.
TEST_F(HeadlessReplace, ExtractWritesTheTemplate) {
    ProgramRun r = RunOrvane({"--extract", "--project=Book 1.0", unit});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n"
                                 "\"Project-Id-Version: Book 1.0\\n\"\n"));
    // "Address book" is the form's caption and also a resource string of the unit. The template
    // joins them into one entry that names both places and both positions, the form's first.
    EXPECT_TRUE(r.out.contains(
        "\n#. TMainWin.Caption\n#. MainWin.rsTitle\n#: " + dir.filePath("MainWin.dfm") +
        ":4\n#: " + dir.filePath("MainWin.pas") + ":27\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("#. MainWin.rsSaved\n#: " + dir.filePath("MainWin.pas") +
                               ":24\nmsgid \"Address book saved\"\nmsgstr \"\"\n"));

    const QString pot = dir.filePath("book.pot");
    r = RunOrvane({"--extract", "--output=" + pot, unit});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(ReadBytes(pot).contains("msgid \"Really quit?\""));

    // An object without its "end", which makes exactly one file of the folder unreadable.
    WriteBytes(dir.filePath("bad.lfm"), "object F: TF\n  Caption = 'x'\n");
    const QString none = dir.filePath("none.pot");
    // A folder as argument stands for the units and forms in it, so bad.lfm is met without being
    // named.
    r = RunOrvane({"--extract", "--output=" + none, dir.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "orvane: " + dir.filePath("bad.lfm") +
                         ": line 2: an object is not closed by \"end\"\n");
    // The good files were in the same folder, but without --keep-going not even a partial template
    // may appear.
    EXPECT_FALSE(QFileInfo::exists(none));
    r = RunOrvane({"--extract", "--keep-going", "--output=" + none, dir.path()});
    // --keep-going writes the template from the remaining files but still ends with 1, so a
    // calling script can tell that something was left out.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("bad.lfm: line 2"));
    EXPECT_TRUE(ReadBytes(none).contains("msgid \"Really quit?\""));

    // No input at all is wrong usage and gives 2, while an input that does not exist gives 1.
    r = RunOrvane({"--extract"});
    EXPECT_EQ(r.exitCode, 2);
    r = RunOrvane({"--extract", dir.filePath("gone")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "orvane: " + dir.filePath("gone") + ": does not exist\n");
}

// A template without the minute it was made in, which two runs need not share.
QByteArray Undated(QByteArray text) {
    // Static, so the pattern is compiled once. The date line ends in a written backslash and "n"
    // before its quote, which [^"]* covers; the \n after the quote matches the real line feed, so
    // the whole line disappears and leaves no blank one.
    static const QRegularExpression date(QStringLiteral(R"("POT-Creation-Date: [^"]*"\n)"));
    return QString::fromUtf8(text).remove(date).toUtf8();
}

// --output names where the template goes: "-" and /dev/stdout are standard output, a named
// pipe (or a link to one) is written in place and stays a pipe, /dev/null is only written to,
// and a regular file is replaced by a new one.
TEST_F(HeadlessReplace, ExtractWritesWhereOutputSays) {
    // The run without --output gives the text that the other destinations are compared with.
    const ProgramRun plain = RunOrvane({"--extract", unit});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    const QByteArray expected = Undated(plain.out.toUtf8());
    ASSERT_TRUE(expected.contains("msgid \"Really quit?\""));
    // Runs one extraction, checks that it succeeded silently, and returns it so that the caller
    // can check what went to standard output.
    const auto extract = [&](const QString& output) {
        const ProgramRun r = RunOrvane({"--extract", "--output=" + output, unit});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        return r;
    };
    // "-" is no file of the working folder.
    const bool dashFileBefore = QFileInfo::exists("-");
    for (const char* output : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(output);
        EXPECT_EQ(Undated(extract(output).out.toUtf8()), expected);
    }
    if (!dashFileBefore) {
        EXPECT_FALSE(QFileInfo::exists("-"));
    }

    const QString pipe = dir.filePath("app.pot"), link = dir.filePath("link.pot");
    // The link is made before the pipe exists; a symbolic link may point to a name that is not
    // there yet.
    ASSERT_TRUE(QFile::link(pipe, link));
    for (const QString& output : {pipe, link}) {
        SCOPED_TRACE(output.toStdString());
        // Set up before the program runs, as opening a named pipe for writing waits until someone
        // reads from it.
        TPipePeer peer(pipe);
        ASSERT_TRUE(peer.Made) << std::strerror(errno);
        EXPECT_EQ(extract(output).out, "");
        EXPECT_EQ(Undated(peer.Received()), expected);
        // A program that wrote a new file and renamed it over the pipe would leave a regular file
        // here.
        EXPECT_EQ(FileType(pipe), mode_t(S_IFIFO));
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // QDir::System is needed for named pipes to be listed, and QDir::Hidden would show a temporary
    // file left behind.
    QStringList names =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The sort is case-sensitive, which puts the names in capitals first in the expected list.
    names.sort();
    EXPECT_EQ(names, QStringList({"MainWin.dfm", "MainWin.pas", "app.pot", "de", "link.pot"}));

    EXPECT_EQ(extract("/dev/null").out, "");
    EXPECT_EQ(FileType("/dev/null"), mode_t(S_IFCHR));

    const QString file = dir.filePath("file.pot");
    WriteBytes(file, "older template\n");
    // The inode number identifies the file itself and not its name. A different number after the
    // run shows that a new file took the name, instead of the old one being overwritten in place.
    const ino_t older = FileInode(file);
    EXPECT_EQ(extract(file).out, "");
    EXPECT_EQ(Undated(ReadBytes(file)), expected);
    EXPECT_NE(FileInode(file), older);
}

TEST(Headless, HelpListsEveryModeAndVersionIsOneLine) {
    ProgramRun r = RunOrvane({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // Each synopsis has line feeds around it, so the complete line has to match, with no option
    // added or missing.
    for (const char* synopsis :
         {"\n  orvane [CATALOG [UNIT]]\n",
          "\n  orvane --list [--json] [--include-fuzzy] CATALOG UNIT\n",
          "\n  orvane --replace [--lang=LANG] [--include-fuzzy] CATALOG UNIT\n",
          "\n  orvane --extract [--output=FILE] [--project=NAME] [--contexts-from=FILE]\n"})
        EXPECT_TRUE(r.out.contains(synopsis)) << r.out.toStdString();
    ExpectFitsTheTerminal(r.out);
    r = RunOrvane({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // QLT_VERSION has to be a string literal too, as the preprocessor lets it join its neighbours.
    EXPECT_EQ(r.out, "orvane " QLT_VERSION "\n");
    // "-lang:de" switches the language of the program's own texts; it is a different option from
    // --lang, which names the target folder of --replace.
    r = RunOrvane({"-lang:de", "--help"});
    EXPECT_TRUE(r.out.contains("Durchsucht UNIT")) << r.out.toStdString();
    ExpectFitsTheTerminal(r.out);
}

// Every kind of wrong usage and unreadable file: the status, and one line on stderr that names
// the option or the file.
class OrvaneBadRun : public testing::TestWithParam<BadRun> {};

TEST_P(OrvaneBadRun, ExitsWithItsStatusAndNamesTheCulprit) {
    ExpectBadRun(RunOrvane(GetParam().args, GetParam().env), GetParam(), QStringLiteral("orvane"));
}

// Initialized before main runs, so Fixture has to work without an application object.
const QString kCatalog = Fixture("de/orvane.po"), kUnit = Fixture("MainWin.pas");

// Each row gives a name, the arguments, the expected status and a text the message must contain. A
// shortened option such as "--lis" is refused and not completed. Without a usable display the
// window mode ends with 2 and points to "orvane --list". In "ParseError" the unit stands in the
// catalog's position, so the catalog parser reads Pascal text and reports a line of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrvaneBadRun,
    testing::Values(
        BadRun{"UnknownOption", {"--frobnicate"}, 2, "--frobnicate"},
        BadRun{"UnknownOptionBesideList", {"--list", "--bogus", kCatalog, kUnit}, 2, "--bogus"},
        BadRun{"AbbreviatedMode", {"--lis", kCatalog, kUnit}, 2, "--lis"},
        BadRun{"TwoModes", {"--list", "--replace", kCatalog, kUnit}, 2, "--replace"},
        BadRun{"JsonWithReplace", {"--replace", "--json", kCatalog, kUnit}, 2, "--json"},
        BadRun{"LangWithList", {"--list", "--lang=de", kCatalog, kUnit}, 2, "--lang"},
        BadRun{"FuzzyWithoutMode", {"--include-fuzzy", kCatalog, kUnit}, 2, "--include-fuzzy"},
        BadRun{"ListWithoutFiles", {"--list"}, 2, "CATALOG UNIT"},
        BadRun{"ListWithOneFile", {"--list", kCatalog}, 2, "CATALOG UNIT"},
        BadRun{"TooManyFiles", {"--replace", kCatalog, kUnit, kUnit}, 2, "CATALOG UNIT"},
        BadRun{"WindowWithoutDisplay", {kCatalog, kUnit}, 2, "orvane --list", false},
        BadRun{"WindowOnADisplayThatCannotBeOpened",
               {kCatalog, kUnit},
               2,
               "orvane --list",
               false,
               kUnreachableDisplay},
        BadRun{"WindowWithUnknownOption", {"-x"}, 2, "-x", true, kOffscreen},
        BadRun{"WindowWithThreeFiles",
               {kCatalog, kUnit, kUnit},
               2,
               "[CATALOG [UNIT]]",
               true,
               kOffscreen},
        BadRun{"MissingCatalog",
               {"--list", Fixture("absent.po"), kUnit},
               1,
               Fixture("absent.po") + ": does not exist"},
        BadRun{"MissingUnit",
               {"--replace", kCatalog, Fixture("absent.pas")},
               1,
               Fixture("absent.pas") + ": does not exist"},
        BadRun{
            "FolderAsUnit", {"--list", kCatalog, FixtureDir()}, 1, FixtureDir() + ": is a folder"},
        BadRun{
            "CatalogAsUnit", {"--list", kCatalog, kCatalog}, 1, kCatalog + ": not a Pascal unit"},
        BadRun{"ParseError", {"--list", kUnit, kUnit}, 1, kUnit + ": line "}),
    BadRunName);

TEST(UnitTranslator, LanguageComesFromTheCatalogsFolder) {
    EXPECT_EQ(TUnitTranslator::LanguageOfCatalog("/locale/de/default.po"), "de");
    // A catalog directly under the root has no folder to name a language, so "temp" takes its
    // place.
    EXPECT_EQ(TUnitTranslator::LanguageOfCatalog("/default.po"), "temp");

    TUnitTranslator t;
    t.Lang = "kept";
    // LoadPoFile reports failure through its result: a message when it fails, an empty string when
    // it succeeds. A failed load leaves Lang alone.
    EXPECT_EQ(t.LoadPoFile(Fixture("nothing.po")), "File not found: " + Fixture("nothing.po"));
    EXPECT_EQ(t.Lang, "kept");
    EXPECT_EQ(t.LoadPoFile(Fixture("de/orvane.po")), "");
    // A successful load overwrites Lang with the folder's name, so a caller who wants another
    // language has to set it after loading.
    EXPECT_EQ(t.Lang, "de");
    t.ScanUnit(Fixture("MainWin.pas"));
    // ScanUnit derives the form's path from the unit's; the 22 rows below include those of the
    // form.
    EXPECT_EQ(t.DfmFile, Fixture("MainWin.dfm"));
    EXPECT_EQ(t.strings.Count(), 22);
    // A second scan starts from an empty list.
    t.ScanUnit(Fixture("Utf8Bom.pas"));
    EXPECT_EQ(t.strings.Count(), 4);
}

} // namespace

namespace {

// The shared configuration file names the code page that units without a byte-order mark
// are read in; the command mode finds it where the window does.
TEST(HeadlessList, ReadsUnitsInTheConfiguredCodePage) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // XDG_CONFIG_HOME will point to "config", and the program looks for its own folder below that.
    ASSERT_TRUE(QDir(home.path()).mkpath("config/QltRodarodaz"));
    WriteBytes(home.filePath("config/QltRodarodaz/QltUtils.cfg"),
               "[Config]\nAnsiCodePage=windows-1251\n");
    const QString catalog = home.filePath("ru.po");
    // The msgid is given as UTF-8 bytes, while the unit holds the same text in windows-1251. They
    // match only if the unit is decoded with the configured code page.
    WriteBytes(
        catalog,
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgid \"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80\"\n"
        "msgstr \"Hello, world\"\n");
    const QString unit = FixtureDir() + "/Cyrillic1251.pas";

    // Starts from the current environment so that the program keeps the variables it needs to run;
    // only the configuration folder is changed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVANE_EXE), {"--list", catalog, unit});
    // The limit is in milliseconds, so one minute; a program that hangs fails the test instead of
    // blocking it.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("P\t[x]\tПривет, мир\tHello, world\n")))
        << out.toStdString();

    // Without the configuration the default code page garbles the text and finds nothing.
    env.insert("XDG_CONFIG_HOME", home.filePath("nothing-here"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVANE_EXE), {"--list", catalog, unit});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_FALSE(
        QString::fromUtf8(p.readAllStandardOutput()).contains(QString::fromUtf8("Привет")));
}

} // namespace
