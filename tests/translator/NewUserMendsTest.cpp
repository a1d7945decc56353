// What a new user met in the core: fuzzy translations used as if confirmed, copies with line
// ends the unit never had, UTF-8 units written back in a single-byte code page, and a missing
// form file or an unwritable folder that the command mode passed over.
#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"
#include "translator/UnitTranslator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QByteArray Catalog =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgid \"Open\"\nmsgstr \"\xC3\x96"
    "ffnen\"\n\n"
    "#, fuzzy\nmsgid \"Close\"\nmsgstr \"Schlie\xC3\x9F"
    "en\"\n\n"
    "#, fuzzy, c-format\nmsgid \"Save\"\nmsgstr \"\"\n";

struct OrvaneRun {
    int exitCode = -1;
    QString out, err;
};

OrvaneRun Orvane(const QStringList& args, const QString& home = {}) {
    QProcess p;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(ORVANE_EXE), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class MendsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("de"));
        catalog = dir.filePath("de/app.po");
        WriteBytes(catalog, Catalog);
        unit = dir.filePath("Main.pas");
        form = dir.filePath("Main.dfm");
    }
    QTemporaryDir dir;
    QString catalog, unit, form;
};

// Fuzzy translations are shown and marked, but start unchecked; --include-fuzzy checks them.
TEST_F(MendsTest, FuzzyRowsAreShownMarkedAndUnchecked) {
    WriteBytes(unit, "_('Open'); _('Close'); _('Save');\n");
    for (bool includeFuzzy : {false, true}) {
        TUnitTranslator t;
        ASSERT_EQ(t.LoadPoFile(catalog), "");
        t.IncludeFuzzy = includeFuzzy;
        t.ScanUnit(unit);
        t.FindTranslations();
        ASSERT_EQ(t.strings.Count(), 3);
        const TFoundString& close = t.strings.Row(1);
        EXPECT_EQ(close.Translation.value_or("none"), QString::fromUtf8("Schließen"));
        EXPECT_TRUE(close.Fuzzy);
        EXPECT_EQ(close.Checked, includeFuzzy);
        EXPECT_TRUE(t.strings.data(t.strings.index(1, 2), TFoundStringList::FuzzyRole).toBool());
        EXPECT_FALSE(t.strings.data(t.strings.index(0, 2), TFoundStringList::FuzzyRole).toBool());
        EXPECT_TRUE(t.strings.Row(0).Checked);
        // A fuzzy entry without a translation is no translation at all.
        EXPECT_FALSE(t.strings.Row(2).Translation);
        EXPECT_FALSE(t.strings.Row(2).Fuzzy);
        EXPECT_FALSE(t.strings.Row(2).Checked);
    }

    OrvaneRun r = Orvane({"--list", catalog, unit});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("P\t[x]\tOpen\tÖffnen\nP\t[~]\tClose\tSchließen\n"
                                       "P\t[ ]\tSave\t\n"));
    r = Orvane({"--replace", catalog, unit});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), "_('\xD6"
                                                      "ffnen'); _('Close'); _('Save');\n");
    r = Orvane({"--replace", "--include-fuzzy", catalog, unit});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), "_('\xD6"
                                                      "ffnen'); _('Schlie\xDF"
                                                      "en'); _('Save');\n");
}

struct LineEndCase {
    const char* name;
    QByteArray unit, form;
    QByteArray unitCopy, formCopy;
};

class LineEndTest : public MendsTest, public testing::WithParamInterface<LineEndCase> {};

// The copies keep the line ends of the files they were made from, and a last line without
// a line end stays without one.
TEST_P(LineEndTest, CopiesKeepTheLineEnds) {
    WriteBytes(unit, GetParam().unit);
    WriteBytes(form, GetParam().form);
    TUnitTranslator t;
    ASSERT_EQ(t.LoadPoFile(catalog), "");
    t.ScanUnit(unit);
    t.FindTranslations();
    t.ReplaceStrings();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), GetParam().unitCopy);
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.dfm")), GetParam().formCopy);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineEndTest,
    testing::Values(
        LineEndCase{"LF", "uses Quillet;\n_('Open');\n", "object F: TF\n  Caption = 'Open'\nend\n",
                    "uses QltDummy;\n_('\xD6"
                    "ffnen');\n",
                    "object F: TF\n  Caption = #214'ffnen'\nend\n"},
        LineEndCase{"CRLF", "_('Open');\r\nx;\r\n", "object F: TF\r\n  Caption = 'Open'\r\nend\r\n",
                    "_('\xD6"
                    "ffnen');\r\nx;\r\n",
                    "object F: TF\r\n  Caption = #214'ffnen'\r\nend\r\n"},
        // A form with CR-only line ends lists its strings like any other.
        LineEndCase{"CR", "_('Open');\rx;\r", "object F: TF\r  Caption = 'Open'\rend\r",
                    "_('\xD6"
                    "ffnen');\rx;\r",
                    "object F: TF\r  Caption = #214'ffnen'\rend\r"},
        LineEndCase{"LastLineUnended", "_('Open');\nend.", "object F: TF\n  Caption = 'Open'\nend",
                    "_('\xD6"
                    "ffnen');\nend.",
                    "object F: TF\n  Caption = #214'ffnen'\nend"},
        LineEndCase{"SplitLineBreakLiteral", "_('a'+sLineBreak+\n  'b');\n", "object F: TF\nend\n",
                    "_('a'+sLineBreak+'b');\n", "object F: TF\nend\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A unit without a byte-order mark whose bytes are valid UTF-8 is read and written as UTF-8;
// the shared configuration can turn that off for units that are UTF-8 only by accident.
TEST_F(MendsTest, Utf8UnitsWithoutMarkStayUtf8) {
    EXPECT_EQ(DetectUnitEncoding("plain ascii", true), ueCodePage);
    EXPECT_EQ(DetectUnitEncoding("caf\xC3\xA9", true), ueUtf8);
    EXPECT_EQ(DetectUnitEncoding("caf\xC3\xA9", false), ueCodePage);
    EXPECT_EQ(DetectUnitEncoding("caf\xE9", true), ueCodePage) << "not valid UTF-8";
    EXPECT_EQ(DetectUnitEncoding("\xEF\xBB\xBF"
                                 "caf\xC3\xA9",
                                 true),
              ueUtf8Bom);

    const QByteArray source = "// Gr\xC3\xB6\xC3\x9F"
                              "e\n_('Open'); _('Gr\xC3\xB6\xC3\x9F"
                              "e');\n";
    WriteBytes(unit, source);
    WriteBytes(form, "object F: TF\n  Caption = 'Open'\n  Hint = 'Stra\xC3\x9F"
                     "e'\nend\n");
    TUnitTranslator t;
    ASSERT_EQ(t.LoadPoFile(catalog), "");
    t.ScanUnit(unit);
    t.FindTranslations();
    EXPECT_EQ(Templates(t.strings), (std::vector<QString>{"Open", QString::fromUtf8("Straße"),
                                                          "Open", QString::fromUtf8("Größe")}));
    t.ReplaceStrings();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), "// Gr\xC3\xB6\xC3\x9F"
                                                      "e\n_('\xC3\x96"
                                                      "ffnen'); _('Gr\xC3\xB6\xC3\x9F"
                                                      "e');\n");
    // Form literals are written as codes whatever the encoding; the rest stays UTF-8.
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.dfm")),
              "object F: TF\n  Caption = #214'ffnen'\n  Hint = 'Stra\xC3\x9F"
              "e'\nend\n");

    // Forced to the code page, the same unit reads as windows-1252 text and comes back with
    // its bytes unchanged apart from the translation.
    TUnitTranslator forced;
    forced.SetDetectUtf8(false);
    ASSERT_EQ(forced.LoadPoFile(catalog), "");
    forced.ScanUnit(unit);
    EXPECT_EQ(forced.strings.Row(3).Template, QString::fromUtf8("GrÃ¶ÃŸe"));
    forced.FindTranslations();
    forced.ReplaceStrings();
    EXPECT_EQ(ReadBytes(dir.filePath("de/Main.pas")), "// Gr\xC3\xB6\xC3\x9F"
                                                      "e\n_('\xD6"
                                                      "ffnen'); _('Gr\xC3\xB6\xC3\x9F"
                                                      "e');\n");

    // The command mode reads the setting from the shared configuration file.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("QltRodarodaz"));
    WriteBytes(home.filePath("QltRodarodaz/QltUtils.cfg"), "[Config]\nDetectUtf8Units=0\n");
    OrvaneRun r = Orvane({"--list", catalog, unit}, home.path());
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("GrÃ¶ÃŸe"))) << r.out.toStdString();
    r = Orvane({"--list", catalog, unit});
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("\tGröße\t"))) << r.out.toStdString();
}

// A missing form file the unit names is named in the summary and in the status text; the
// command mode fails when nothing could be written, and a form file that cannot be read leaves
// no copy at all.
TEST_F(MendsTest, MissingFormAndFilesThatCannotBeWritten) {
    WriteBytes(unit, "{$R *.dfm}\n_('Open');\n");
    OrvaneRun r = Orvane({"--replace", catalog, unit});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString("File: \"%1\" not found\n").arg(form)))
        << r.out.toStdString();
    TUnitTranslator t;
    ASSERT_EQ(t.LoadPoFile(catalog), "");
    t.ScanUnit(unit);
    t.FindTranslations();
    EXPECT_EQ(ReplaceStatusText(t.ReplaceStrings()),
              QString("File: \"%1\" not found; 1 string replaced by translation").arg(form));

    // The output folder cannot be made: a file stands where it would be.
    WriteBytes(dir.filePath("fr"), "in the way");
    r = Orvane({"--replace", "--lang=fr", catalog, unit});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Cannot create folder")) << r.err.toStdString();
    EXPECT_EQ(r.out, "");

    // A damaged binary form: the source copy is not written without it.
    WriteBytes(form, QByteArray("\xFF\x0A\x00X\x00\x30\x10\x05\x00\x00\x00TPF0", 16));
    t.Lang = "it";
    EXPECT_THROW(t.ReplaceStrings(), Exception);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("it")));
}

} // namespace
