// What Orvane writes, built by the compilers its users build with: Free Pascal for units of a
// Lazarus project and of a Delphi one, lazbuild for a Lazarus project with a form. Each built
// program prints its strings, which must be the catalog's translations (the texts Orvane
// lists, where a string has none). Each test skips where its compiler is absent.
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitScanner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <map>

namespace {

struct TRun {
    int Code = -1;
    QByteArray Out, Err;
};

TRun RunIn(const QString& folder, const QString& exe, const QStringList& args,
           const QList<QPair<QString, QString>>& env = {}, int timeoutMs = 300000) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Programs built with the LCL write their UTF-8 text as the locale's charset asks.
    e.insert("LC_ALL", "C.UTF-8");
    for (const auto& [name, value] : env)
        e.insert(name, value);
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(folder);
    p.start(exe, args);
    TRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.Err = "timed out";
        return r;
    }
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError();
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// A catalog of (context, msgid, msgstr) entries, in UTF-8.
struct TEntry {
    const char* Context; // nullptr: none
    const char* Id;
    QString Str;
};

QByteArray Quoted(const QString& s) {
    QString q = s;
    q.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
    return '"' + q.toUtf8() + '"';
}

void WriteCatalog(const QString& path, const std::vector<TEntry>& entries) {
    QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (const TEntry& e : entries) {
        po += '\n';
        if (e.Context) po += "msgctxt " + Quoted(QString::fromUtf8(e.Context)) + '\n';
        po += "msgid " + Quoted(QString::fromUtf8(e.Id)) + "\nmsgstr " + Quoted(e.Str) + '\n';
    }
    WriteBytes(path, po);
}

// Runs Orvane's --replace with a configuration of its own, so the default code page holds.
void Replace(const QString& home, const QString& catalog, const QString& unit,
             const QString& lang) {
    const TRun r = RunIn(QFileInfo(unit).absolutePath(), QStringLiteral(ORVANE_EXE),
                         {"--replace", "--lang=" + lang, catalog, unit},
                         {{"XDG_CONFIG_HOME", home}, {"HOME", home}});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString() << r.Out.toStdString();
}

// The strings a built program prints, each ended by the record separator #30.
std::vector<QByteArray> Printed(const QByteArray& out) {
    std::vector<QByteArray> parts;
    for (const QByteArray& part : out.split('\x1E'))
        parts.push_back(part);
    if (!parts.empty() && parts.back().isEmpty()) parts.pop_back();
    return parts;
}

std::vector<QByteArray> Utf8(const std::vector<QString>& texts) {
    std::vector<QByteArray> r;
    for (const QString& t : texts)
        r.push_back(t.toUtf8());
    return r;
}

// The resourcestrings of the units and the translations the catalogs give them; rsLeft and
// rsCoded have none and keep their text, which for rsCoded is as the unit's kind reads codes.
const char* const StringsBlock = "resourcestring\n"
                                 "  rsSize = 'Size';\n"
                                 "  rsName = 'Name';\n"
                                 "  rsQuit = 'Quit now?';\n"
                                 "  rsLeft = 'Left as it is';\n"
                                 "  rsCoded = 'Gr'#195#182'e';\n";
const char* const Names[] = {"rsSize", "rsName", "rsQuit", "rsLeft", "rsCoded"};
const char* const Ids[] = {"Size", "Name", "Quit now?", "Left as it is"};
const std::map<QString, std::vector<QString>> Translations = {
    {"de", {U(u"Größe"), U(u"Name „Ä“"), U(u"Jetzt\nbeenden?"), U(u"Left as it is")}},
    {"uk", {U(u"Розмір"), U(u"Ім'я 😀"), U(u"Вийти\nзараз?"), U(u"Left as it is")}},
};

// The text Orvane lists for the row'th string of a unit.
QString ListedText(const QString& unit, qsizetype row) {
    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanPasFile(unit);
    return row < list.Count() ? list.Row(row).Template : QString();
}

void WriteCatalogOf(const QString& path, const QString& lang) {
    std::vector<TEntry> entries;
    for (int i = 0; i < 3; ++i)
        entries.push_back({nullptr, Ids[i], Translations.at(lang)[size_t(i)]});
    WriteCatalog(path, entries);
}

// A program that prints the strings of each unit, each ended by #30; printWith is how one
// string is written (as it is, or as UTF-8 of its UnicodeString).
QByteArray Program(const char* heading, const QStringList& units, const QString& printWith,
                   const QStringList& otherUnits = {}) {
    QByteArray p =
        QByteArray(heading) + "\nuses " + (otherUnits + units).join(", ").toLatin1() + ";\nbegin\n";
    for (const QString& unit : units)
        for (const char* name : Names)
            p += "  Write(" + printWith.arg(unit + u'.' + QString::fromLatin1(name)).toLatin1() +
                 ", #30);\n";
    return p + "end.\n";
}

TEST(FreePascalBuild, CopiesOfLazarusUnitsPrintTheCatalogsTranslations) {
    const QString fpc = QStandardPaths::findExecutable("fpc");
    if (fpc.isEmpty()) GTEST_SKIP() << "fpc (Debian's fp-compiler) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One Lazarus project: a unit as Lazarus makes one, one with {$codepage utf8}, one in
    // Delphi mode. Their sources are plain ASCII, so only the project tells they are UTF-8.
    const QString project = dir.filePath("project");
    ASSERT_TRUE(QDir().mkpath(project));
    const std::vector<std::pair<QString, QByteArray>> units = {
        {"strs", "{$mode objfpc}{$H+}"},
        {"cpstrs", "{$mode objfpc}{$H+}{$codepage utf8}"},
        {"dstrs", "{$mode delphi}"},
    };
    QStringList names;
    for (const auto& [name, directives] : units) {
        WriteBytes(project + u'/' + name + ".pas", "unit " + name.toLatin1() + ";\n" + directives +
                                                       "\ninterface\n" + StringsBlock +
                                                       "implementation\nend.\n");
        names << name;
    }
    const QByteArray program = Program("program app;\n{$mode objfpc}{$H+}", names, "%1");
    WriteBytes(project + "/app.lpr", program);
    for (const QString& lang : QStringList{"de", "uk"}) {
        SCOPED_TRACE(lang.toStdString());
        const QString catalog = dir.filePath(lang + ".po");
        WriteCatalogOf(catalog, lang);
        for (const QString& name : names)
            Replace(dir.filePath("home"), catalog, project + u'/' + name + ".pas", lang);
        const QString copies = project + u'/' + lang;
        WriteBytes(copies + "/app.lpr", program);
        const TRun build = RunIn(copies, fpc, {"-vew", "app.lpr"});
        ASSERT_EQ(build.Code, 0) << build.Out.toStdString() << build.Err.toStdString();
        const TRun run = RunIn(copies, copies + "/app", {});
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        // A Lazarus unit's codes #128 to #255 are bytes: here the UTF-8 of "ö".
        std::vector<QString> expected;
        for (int unit = 0; unit < 3; ++unit) {
            for (const QString& t : Translations.at(lang))
                expected.push_back(t);
            expected.push_back(ListedText(project + u'/' + names[unit] + ".pas", 4));
            EXPECT_EQ(expected.back(), U(u"Gröe"));
        }
        EXPECT_EQ(Printed(run.Out), Utf8(expected));
    }
}

// A Delphi unit keeps its code page: Free Pascal reads its source in windows-1252, as Delphi
// does on a Western system, and gives the translations back as text.
TEST(FreePascalBuild, CopyOfADelphiUnitKeepsItsCodePage) {
    const QString fpc = QStandardPaths::findExecutable("fpc");
    if (fpc.isEmpty()) GTEST_SKIP() << "fpc (Debian's fp-compiler) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath("project");
    ASSERT_TRUE(QDir().mkpath(project));
    WriteBytes(project + "/strs.pas",
               QByteArray("unit strs;\ninterface\n") + StringsBlock + "implementation\nend.\n");
    // cwstring converts from windows-1252 as the system does, not as Latin-1.
    const QByteArray program =
        Program("program app;", {"strs"}, "UTF8Encode(UnicodeString(%1))", {"cwstring"});
    WriteBytes(project + "/app.dpr", program);
    const QString catalog = dir.filePath("de.po");
    WriteCatalogOf(catalog, "de");
    Replace(dir.filePath("home"), catalog, project + "/strs.pas", "de");
    const QString copies = project + "/de";
    EXPECT_TRUE(ReadBytes(copies + "/strs.pas")
                    .contains("'Gr\xF6\xDF"
                              "e'"))
        << "the copy is in windows-1252";
    WriteBytes(copies + "/app.dpr", program);
    const TRun build = RunIn(copies, fpc, {"-Mdelphi", "-Fccp1252", "-vew", "app.dpr"});
    ASSERT_EQ(build.Code, 0) << build.Out.toStdString() << build.Err.toStdString();
    const TRun run = RunIn(copies, copies + "/app", {});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    // A Delphi unit's codes are characters of its code page.
    std::vector<QString> expected = Translations.at("de");
    expected.push_back(ListedText(project + "/strs.pas", 4));
    EXPECT_EQ(expected.back(), U(u"GrÃ¶e"));
    EXPECT_EQ(Printed(run.Out), Utf8(expected));
}

// A Lazarus project with a form, built by lazbuild and shown on a virtual display: the original
// shows the texts Orvane lists (codes in the .lfm read as Lazarus reads them), the copy the
// translations of each place.
TEST(LazarusBuild, CopyOfAProjectWithAFormShowsTheTranslations) {
    const QString lazbuild = QStandardPaths::findExecutable("lazbuild");
    if (lazbuild.isEmpty())
        GTEST_SKIP() << "lazbuild (Debian's lcl-utils, with lcl-gtk2) is not installed";
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed: the form needs a display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath("project");
    ASSERT_TRUE(QDir().mkpath(project));
    const QByteArray lpi =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  <ProjectOptions>\n"
        "    <Version Value=\"12\"/>\n    <General>\n      <Flags>\n"
        "        <MainUnitHasCreateFormStatements Value=\"False\"/>\n      </Flags>\n"
        "      <MainUnit Value=\"0\"/>\n      <Title Value=\"app\"/>\n    </General>\n"
        "    <BuildModes>\n      <Item Name=\"Default\" Default=\"True\"/>\n    </BuildModes>\n"
        "    <RequiredPackages>\n      <Item>\n        <PackageName Value=\"LCL\"/>\n"
        "      </Item>\n    </RequiredPackages>\n    <Units>\n      <Unit>\n"
        "        <Filename Value=\"app.lpr\"/>\n        <IsPartOfProject Value=\"True\"/>\n"
        "      </Unit>\n      <Unit>\n        <Filename Value=\"umain.pas\"/>\n"
        "        <IsPartOfProject Value=\"True\"/>\n"
        "        <ComponentName Value=\"MainForm\"/>\n"
        "        <ResourceBaseClass Value=\"Form\"/>\n      </Unit>\n    </Units>\n"
        "  </ProjectOptions>\n  <CompilerOptions>\n    <Version Value=\"11\"/>\n"
        "    <Target>\n      <Filename Value=\"app\"/>\n    </Target>\n    <SearchPaths>\n"
        "      <UnitOutputDirectory Value=\"lib\"/>\n    </SearchPaths>\n"
        "  </CompilerOptions>\n</CONFIG>\n";
    const QByteArray lpr = "program app;\n{$mode objfpc}{$H+}\nuses Interfaces, Forms, umain;\n"
                           "begin\n  Application.Initialize;\n"
                           "  Application.CreateForm(TMainForm, MainForm);\n"
                           "  MainForm.Print;\nend.\n";
    const QByteArray pas =
        "unit umain;\n{$mode objfpc}{$H+}\ninterface\nuses Classes, Forms, StdCtrls;\n"
        "type\n  TMainForm = class(TForm)\n    Label1: TLabel;\n    Label2: TLabel;\n"
        "    Label3: TLabel;\n    Label4: TLabel;\n  public\n    procedure Print;\n  end;\n"
        "var\n  MainForm: TMainForm;\nresourcestring\n  rsHello = 'Hello';\n"
        "implementation\n{$R *.lfm}\nprocedure TMainForm.Print;\nbegin\n"
        "  Write(Caption, #30, Label1.Caption, #30, Label2.Caption, #30, Label3.Caption, #30,\n"
        "    Label4.Caption, #30, rsHello, #30);\nend;\nend.\n";
    // Label2 and Label3 have no translation: their codes stay, and show what Orvane lists.
    const QByteArray lfm = "object MainForm: TMainForm\n  Caption = 'Size'\n"
                           "  object Label1: TLabel\n    Caption = 'Open'\n  end\n"
                           "  object Label2: TLabel\n    Caption = 'Caf'#233\n  end\n"
                           "  object Label3: TLabel\n    Caption = 'Gr'#195#182'e'\n  end\n"
                           "  object Label4: TLabel\n    Caption = 'Open'\n  end\nend\n";
    for (const auto& [name, bytes] :
         {std::pair{"app.lpi", lpi}, {"app.lpr", lpr}, {"umain.pas", pas}, {"umain.lfm", lfm}})
        WriteBytes(project + u'/' + name, bytes);
    const QString catalog = dir.filePath("uk.po");
    WriteCatalog(catalog, {{"tmainform.caption", "Size", U(u"Розмір")},
                           {"tmainform.label1.caption", "Open", U(u"Відкрити 😀")},
                           {"tmainform.label4.caption", "Open", U(u"Відчинити")},
                           {"umain.rshello", "Hello", U(u"Привіт, „світ“")}});
    const QString home = dir.filePath("home");
    Replace(home, catalog, project + "/umain.pas", "uk");

    // lazbuild keeps its settings in a folder of the test's own.
    const auto buildAndRun = [&](const QString& folder) {
        const TRun build =
            RunIn(folder, lazbuild, {"--pcp=" + dir.filePath("lazarus-config"), "app.lpi"});
        EXPECT_EQ(build.Code, 0) << build.Out.right(3000).toStdString() << build.Err.toStdString();
        const TRun run = RunIn(folder, xvfbRun, {"-a", folder + "/app"}, {}, 120000);
        EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
        return Printed(run.Out);
    };
    const QString copies = project + "/uk";
    for (const char* name : {"app.lpi", "app.lpr"})
        WriteBytes(copies + u'/' + name, ReadBytes(project + u'/' + name));
    EXPECT_EQ(buildAndRun(project),
              Utf8({"Size", "Open", U(u"Café"), U(u"GrÃ¶e"), "Open", "Hello"}));
    EXPECT_EQ(buildAndRun(copies), Utf8({U(u"Розмір"), U(u"Відкрити 😀"), U(u"Café"), U(u"GrÃ¶e"),
                                         U(u"Відчинити"), U(u"Привіт, „світ“")}));

    // What Orvane lists for the original is what the original shows.
    const TRun list = RunIn(project, QStringLiteral(ORVANE_EXE), {"--list", catalog, "umain.pas"},
                            {{"XDG_CONFIG_HOME", home}, {"HOME", home}});
    ASSERT_EQ(list.Code, 0) << list.Err.toStdString();
    for (const char* shown : {"Caf\xC3\xA9", "Gr\xC3\x83\xC2\xB6"
                                             "e"})
        EXPECT_TRUE(list.Out.contains(QByteArray("D\t[ ]\t") + shown + '\t'))
            << shown << "\n"
            << list.Out.toStdString();
}

} // namespace
