// Templates in the Lazarus IDE's shape, files that are no sources, the form a unit misses,
// the language of a catalog, and the real applications' catalogs merged with Orvane's
// templates by gettext's msgmerge.
#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "tests/common/FixedPoClock.h"
#include "tests/common/ProgramRun.h"
#include "tests/translator/TemplateTestUtil.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/Template.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitTranslator.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The template of the files, written in a folder, without its header.
QString TemplateEntries(const std::vector<std::pair<const char*, QByteArray>>& files,
                        bool* lazarus = nullptr) {
    QTemporaryDir dir;
    for (const auto& [name, bytes] : files)
        WriteBytes(dir.filePath(name), bytes);
    const TTemplateResult result = TemplateOfFolder(dir);
    if (lazarus) *lazarus = result.LazarusShape;
    const QString text = QString::fromUtf8(result.Text);
    // Our reader takes it as a catalog whatever its shape.
    ExpectReadsAsCatalog(dir, result);
    return text.mid(text.indexOf("Transfer-Encoding: 8bit\\n\"\n") + 27);
}

struct ShapeCase {
    const char* name;
    std::vector<std::pair<const char*, QByteArray>> files;
    bool lazarus;
    const char* entries;
};

class TemplateShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(TemplateShapeTest, LazarusProjectsGetTheIdesShape) {
    bool lazarus = false;
    EXPECT_EQ(TemplateEntries(GetParam().files, &lazarus), GetParam().entries);
    EXPECT_EQ(lazarus, GetParam().lazarus);
}

const QByteArray LazarusUnit = "unit fMain;\n{$mode objfpc}{$H+}\ninterface\nresourcestring\n"
                               "  rsOpen = 'Open';\n  rsOnly = 'Only here';\nimplementation\n"
                               "begin\n  _('Open'); _('Call');\nend.\n";

INSTANTIATE_TEST_SUITE_P(
    Table, TemplateShapeTest,
    testing::Values(
        // One text in several places: an entry per place, its context the place; the calls
        // of it one entry without a context.
        ShapeCase{"FormAndUnit",
                  {{"fmain.lfm", "object frmMain: TfrmMain\n  Caption = 'Open'\n"
                                 "  object btnOpen: TButton\n    Caption = 'Open'\n"
                                 "    Hint = 'Opens %s'\n  end\nend\n"},
                   {"fmain.pas", LazarusUnit}},
                  true,
                  "\n#: tfrmmain.caption\nmsgctxt \"tfrmmain.caption\"\nmsgid \"Open\"\n"
                  "msgstr \"\"\n"
                  "\n#: tfrmmain.btnopen.caption\nmsgctxt \"tfrmmain.btnopen.caption\"\n"
                  "msgid \"Open\"\nmsgstr \"\"\n"
                  "\n#: fmain.rsopen\nmsgctxt \"fmain.rsopen\"\nmsgid \"Open\"\nmsgstr \"\"\n"
                  "\n#: fmain.pas:9\nmsgid \"Open\"\nmsgstr \"\"\n"
                  "\n#: tfrmmain.btnopen.hint\n#, object-pascal-format\nmsgid \"Opens %s\"\n"
                  "msgstr \"\"\n"
                  "\n#: fmain.rsonly\nmsgid \"Only here\"\nmsgstr \"\"\n"
                  "\n#: fmain.pas:9\nmsgid \"Call\"\nmsgstr \"\"\n"},
        // A unit that says it is Free Pascal's, alone: one place and a call share an entry.
        ShapeCase{"UnitAlone",
                  {{"ulng.pas", "unit uLng;\n{$codepage utf8}\nresourcestring\n"
                                "  rsMake = 'Make';\nbegin\n  _('Make');\nend.\n"}},
                  true,
                  "\n#: ulng.rsmake\n#: ulng.pas:6\nmsgid \"Make\"\nmsgstr \"\"\n"},
        // Delphi's mode alone is no Lazarus project.
        ShapeCase{"DelphiModeAlone",
                  {{"u.pas", "unit U;\n{$IFDEF FPC}{$MODE Delphi}{$ENDIF}\nresourcestring\n"
                             "  rsA = 'A';\nend.\n"}},
                  false,
                  "\n#. U.rsA\n#: u.pas:4\nmsgid \"A\"\nmsgstr \"\"\n"},
        // String tables with what the compiler resolved; the same place twice is one.
        ShapeCase{"StringTables",
                  {{"ulng.rsj", "{\"version\":1,\"strings\":[{\"hash\":1,\"name\":\"ulng.rsmake\","
                                "\"sourcebytes\":[],\"value\":\"make\"},{\"hash\":2,\"name\":"
                                "\"ulng.rscopy\",\"sourcebytes\":[],\"value\":\"Copy\"}]}"},
                   {"fmain.lrj", "{\"version\":1,\"strings\":[{\"hash\":3,\"name\":"
                                 "\"tfrmmain.btncopy.caption\",\"sourcebytes\":[],\"value\":"
                                 "\"Copy\"}]}"}},
                  true,
                  "\n#: tfrmmain.btncopy.caption\nmsgctxt \"tfrmmain.btncopy.caption\"\n"
                  "msgid \"Copy\"\nmsgstr \"\"\n"
                  "\n#: ulng.rscopy\nmsgctxt \"ulng.rscopy\"\nmsgid \"Copy\"\nmsgstr \"\"\n"
                  "\n#: ulng.rsmake\nmsgid \"make\"\nmsgstr \"\"\n"},
        // Delphi keeps one entry per text with its places as comments.
        ShapeCase{"DelphiKeepsItsShape",
                  {{"Main.dfm", "object Main: TMain\n  Caption = 'Open'\n  Font.Name = 'Tahoma'\n"
                                "end\n"},
                   {"Main.pas", "unit Main;\nresourcestring\n  rsOpen = 'Open';\nend.\n"}},
                  false,
                  "\n#. TMain.Caption\n#. Main.rsOpen\n#: Main.dfm:2\n#: Main.pas:3\n"
                  "msgid \"Open\"\nmsgstr \"\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A unit in Delphi's mode named by itself is a Lazarus one where a project file stands in its
// folder or above it.
TEST(TemplateFiles, DelphiModeUnitInALazarusProject) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src/sub");
    const QString unit = dir.filePath("src/sub/u.pas");
    WriteBytes(unit, "unit U;\n{$mode delphi}\nresourcestring\n  rsA = 'A';\nend.\n");
    EXPECT_FALSE(MakeTemplate({unit}, {}).LazarusShape);
    WriteBytes(dir.filePath("src/app.lpi"), "<?xml version=\"1.0\"?>\n");
    const TTemplateResult result = MakeTemplate({unit}, {});
    EXPECT_TRUE(result.LazarusShape);
    EXPECT_TRUE(result.Text.endsWith("\n#: u.rsa\nmsgid \"A\"\nmsgstr \"\"\n"))
        << result.Text.toStdString();
}

// A string table found beside its source is left out; named by itself it is read.
TEST(TemplateFiles, StringTablesBesideTheirSourcesAreLeftOut) {
    QTemporaryDir dir;
    for (const char* name : {"a.pas", "a.rsj", "b.rsj", "f.lfm", "f.lrj"})
        WriteBytes(dir.filePath(name), "");
    EXPECT_EQ(TemplateSourceFiles({dir.path()}),
              QStringList({dir.filePath("a.pas"), dir.filePath("b.rsj"), dir.filePath("f.lfm")}));
    EXPECT_EQ(TemplateSourceFiles({dir.filePath("a.rsj")}), QStringList({dir.filePath("a.rsj")}));
}

// A file that is neither a unit, a form nor a string table is an error, not an empty
// template; Pascal under another name is read.
TEST(TemplateFiles, AFileThatIsNoSourceIsAnError) {
    QTemporaryDir dir;
    const QString passwd = dir.filePath("passwd");
    WriteBytes(passwd, "root:x:0:0:root:/root:/bin/bash\n# a comment\n");
    const QString text = dir.filePath("notes.txt");
    WriteBytes(text, "Some notes, it's 'quoted'\n");
    const QString table = dir.filePath("x.rsj");
    WriteBytes(table, "not json\n");
    for (const QString& file : {passwd, text, table}) {
        try {
            MakeTemplate({file}, {});
            ADD_FAILURE() << "no error for " << file.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(file + ": ")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(file == table ? "not a string table"
                                                           : "neither a Pascal unit"))
                << e.Message().toStdString();
        }
    }
    const QString pascal = dir.filePath("unit.txt");
    WriteBytes(pascal, "unit U;\nresourcestring\n  rsA = 'A';\nend.\n");
    EXPECT_EQ(MakeTemplate({pascal}, {}).Entries, 1);
}

// A unit without a form says nothing of one; a unit whose {$R} names a form that is not
// there names it.
TEST(MissingForm, NamedOnlyWhereTheUnitHasOne) {
    struct {
        QByteArray unit;
        const char* missing; // "" for no message
    } cases[] = {
        {"unit U;\nbegin\n  _('Open');\nend.\n", ""},
        {"unit U;\n{$R *.lfm}\nbegin\n  _('Open');\nend.\n", "U.lfm"},
        {"unit U;\n{$R *.dfm}\nbegin\n  _('Open');\nend.\n", "U.dfm"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString unit = dir.filePath("U.pas");
        WriteBytes(unit, c.unit);
        TFoundStringList list;
        list.AddString("Open", skSource);
        list.SetTranslation(0, QString("Auf"));
        list.SetChecked(0, true);
        TCodePage codePage(QString::fromLatin1(DefaultCodePage));
        const TReplaceResult result = ReplaceStrings(list, unit, "de", codePage);
        QStringList texts;
        for (const TReplaceMessage& m : result.Messages)
            texts.append(m.Text);
        QStringList expected = {"File: \"" + dir.filePath("de/U.pas") + "\" processed"};
        if (*c.missing) expected.append("File: \"" + dir.filePath(c.missing) + "\" not found");
        expected.append("1 string replaced by translation");
        EXPECT_EQ(texts, expected) << c.unit.toStdString();
    }
}

TEST(LanguageOfCatalog, FolderThenHeaderThenFileName) {
    struct {
        const char* file;
        const char* header;
        const char* language;
    } cases[] = {
        {"/p/language/doublecmd.de.po", "", "de"},
        {"/p/language/doublecmd.po", "pt_BR", "pt_BR"},
        {"/p/language/doublecmd.de.po", "fr", "fr"},
        {"/p/languages/bhyvemgr.zh_CN.po", "", "zh_CN"},
        {"/p/po/app.sr@latin.po", "", "sr@latin"},
        {"/p/de/app.po", "fr", "de"},
        {"/p/locale/de/LC_MESSAGES/app.po", "", "de"},
        {"/p/ast/app.po", "", "ast"},
        {"/p/ast/app.po", "es", "es"},
        {"/p/language/app.po", "", "language"},
        {"/p/language/app.po", "not a code", "language"},
        {"/app.po", "", "temp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUnitTranslator::LanguageOfCatalog(c.file, c.header), c.language)
            << c.file << " " << c.header;
}

// The command mode: a file that is no source fails the extraction; without --lang the
// copies go into the folder of the language the catalog's file name gives.
TEST(HeadlessLanguage, CatalogNamedByItsLanguageAndFilesThatAreNoSources) {
    QTemporaryDir dir;
    const QString passwd = dir.filePath("passwd");
    WriteBytes(passwd, "root:x:0:0:root:/root:/bin/bash\n");
    ProgramRun r = RunProgram(ORVANE_EXE, {"--extract", passwd});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.contains(passwd + ": neither a Pascal unit, a form nor a string table"))
        << r.err.toStdString();

    QDir(dir.path()).mkpath("language");
    QDir(dir.path()).mkpath("src");
    const QString catalog = dir.filePath("language/app.de.po");
    WriteBytes(catalog, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "msgid \"Open\"\nmsgstr \"Auf\"\n");
    const QString unit = dir.filePath("src/fmain.pas");
    WriteBytes(unit, "unit fMain;\n{$mode objfpc}\nresourcestring\n  rsOpen = 'Open';\nend.\n");
    r = RunProgram(ORVANE_EXE, {"--replace", catalog, unit});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "File: \"" + dir.filePath("src/de/fmain.pas") +
                         "\" processed\n1 string replaced by translation\n");
    EXPECT_TRUE(ReadBytes(dir.filePath("src/de/fmain.pas")).contains("rsOpen = 'Auf';"));
}

// --- The real applications -----------------------------------------------------------------

// The places ("#:") of a catalog's entries; translated only: those with a confirmed
// translation.
QSet<QString> Places(const QString& file, bool translatedOnly) {
    TPoEntryList list;
    EXPECT_EQ(list.LoadFromFile(file), 0) << list.LoadError().toStdString();
    QSet<QString> places;
    for (const TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) {
        if (e->IsHeader() || e->IsObsolete()) continue;
        if (translatedOnly && (e->Fuzzy || !e->HasTranslation())) continue;
        for (const QString& line : e->AutoCommentList)
            if (line.startsWith("#: "))
                for (const QString& place : line.mid(3).split(u' ', Qt::SkipEmptyParts))
                    places.insert(place);
    }
    return places;
}

// The places a catalog translates after msgmerge with a template.
QSet<QString> KeptPlaces(const QString& catalog, const QString& pot, const QString& out) {
    QProcess merge;
    merge.start("msgmerge", {"--quiet", "--no-wrap", "-o", out, catalog, pot});
    EXPECT_TRUE(merge.waitForFinished(120000));
    EXPECT_EQ(merge.exitCode(), 0) << merge.readAllStandardError().toStdString();
    return Places(out, true);
}

// Orvane's template of an application's sources keeps, merged with the application's own
// catalog, the translations the application's own template keeps for the same places. The
// corpus holds part of each application, and their templates carry contexts of the IDE's
// earlier versions (upper case, or on a text that no longer stands twice): the earlier
// template's contexts are taken, as the IDE takes them when it updates it.
TEST(LazarusCorpus, TemplateKeepsWhatTheProjectsOwnKeeps) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    if (QStandardPaths::findExecutable("msgmerge").isEmpty()) GTEST_SKIP() << "msgmerge is missing";
    const QString root = CorpusDir() + "/lazarus-shared";
    struct {
        const char* sources;
        const char* pot;
        const char* catalog;
        int minPlaces;
    } cases[] = {
        {"bhyvemgr/src", "bhyvemgr/languages/bhyvemgr.pot", "bhyvemgr/languages/bhyvemgr.es.po",
         300},
        {"doublecmd/src", "doublecmd/language/doublecmd.pot", "doublecmd/language/doublecmd.de.po",
         1400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sources);
        QTemporaryDir dir;
        TTemplateOptions options;
        options.ContextsFrom = root + u'/' + c.pot;
        const TTemplateResult made = MakeTemplate({root + u'/' + c.sources}, options);
        EXPECT_TRUE(made.LazarusShape);
        const QString ours = dir.filePath("ours.pot");
        WriteBytes(ours, made.Text);
        const QSet<QString> oursKept =
            KeptPlaces(root + u'/' + c.catalog, ours, dir.filePath("ours.po"));
        const QSet<QString> ownKept =
            KeptPlaces(root + u'/' + c.catalog, root + u'/' + c.pot, dir.filePath("own.po"));
        // The places our sources hold that the project's own template keeps.
        const QSet<QString> expected = ownKept & Places(ours, false);
        EXPECT_GE(expected.size(), c.minPlaces);
        const QSet<QString> lost = expected - oursKept;
        EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << expected.size() << ", such as "
                                    << lost.values().mid(0, 5).join(", ").toStdString();
    }
}

} // namespace
