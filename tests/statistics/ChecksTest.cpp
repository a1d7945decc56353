/*
 * Holds the catalog checks to a table of small catalogs and to gettext's own msgfmt. Each case
 * gives a plural rule, some entries and the names of the checks expected. One test writes each
 * case to a temporary file and compares the names found; another runs msgfmt -c on the same file
 * and compares which entries are in error, and a third does so for a corpus of catalogs. The tests
 * that need msgfmt or the corpus skip themselves where these are missing. The rest cover the
 * catalog's language, reading in pieces, and texts translated differently in two catalogs.
 */
#include "statistics/Checks.h"
#include "statistics/CatalogTree.h"
#include "statistics/Statistics.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MsgfmtCounts.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestPaths.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// The form is 0 for the count 1 and 1 for each other count, so form 0 stands for a single number
// and a translation may leave that number out of it.
const char* const TwoForms = "nplurals=2; plural=(n != 1);";

// One catalog of a case: a header with its Plural-Forms line (none when null), then entries.
QByteArray CatalogBytes(const char* pluralForms, const char* entries) {
    // "\\n" writes a backslash and an n, the escape a .po file uses inside a quoted text, while
    // "\n" ends a line of the file.
    QByteArray bytes = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    if (pluralForms) bytes += QByteArray("\"Plural-Forms: ") + pluralForms + "\\n\"\n";
    return bytes + "\n" + entries;
}

// Checks holds one name for each finding, so a name that stands twice means two findings, as for
// {name} turned into {nom}.
struct TCase {
    const char* Name;
    const char* PluralForms;
    const char* Entries;
    // The checks found, in the order of their lines: errors and warnings.
    std::vector<QString> Checks;
};

// Each case is one catalog; where it holds a format flag, msgfmt -c refuses it exactly when
// an error is expected (the test below runs it). The entries without flags it accepts: their
// problems are warnings.
const std::vector<TCase>& Cases() {
    // The cases set texts that must be found beside close ones that must not. Reordering "%s %d"
    // as "%2$d %1$s" is fine, as each argument keeps its type, while "%d %s" swaps them and is an
    // error. The same dropped %s is an error under c-format and a warning without the flag. For
    // plural entries the rule decides: the form for the count 1 may say "eine Datei" without a
    // number, but a form that serves many counts must keep its %d.
    static const std::vector<TCase> cases{
        // c-format
        {"c swapped types",
         TwoForms,
         "#, c-format\nmsgid \"a %s %d\"\nmsgstr \"b %d %s\"\n",
         {"format"}},
        {"c reordered by position",
         TwoForms,
         "#, c-format\nmsgid \"a %s %d\"\nmsgstr \"b %2$d %1$s\"\n",
         {}},
        {"c numbered for unnumbered",
         TwoForms,
         "#, c-format\nmsgid \"a %s\"\nmsgstr \"b %1$s\"\n",
         {}},
        {"c dropped", TwoForms, "#, c-format\nmsgid \"a %s\"\nmsgstr \"b\"\n", {"format"}},
        {"c added", TwoForms, "#, c-format\nmsgid \"a %s\"\nmsgstr \"b %s %s\"\n", {"format"}},
        {"c size", TwoForms, "#, c-format\nmsgid \"a %lu\"\nmsgstr \"b %u\"\n", {"format"}},
        {"c signedness", TwoForms, "#, c-format\nmsgid \"a %d\"\nmsgstr \"b %x\"\n", {"format"}},
        {"c same kind",
         TwoForms,
         "#, c-format\nmsgid \"a %x %5.2f %%\"\nmsgstr \"b %u %g %%\"\n",
         {}},
        {"c width argument",
         TwoForms,
         "#, c-format\nmsgid \"a %*d\"\nmsgstr \"b %d\"\n",
         {"format"}},
        {"c no conversion", TwoForms, "#, c-format\nmsgid \"a %s\"\nmsgstr \"b %y\"\n", {"format"}},
        {"c skipped argument",
         TwoForms,
         "#, c-format\nmsgid \"a %1$s %2$s\"\nmsgstr \"b %2$s\"\n",
         {"format"}},
        {"c argument number far beyond the others",
         TwoForms,
         "#, c-format\nmsgid \"a %1$s\"\nmsgstr \"b %2147483647$s\"\n",
         {"format"}},
        {"c inttypes macro",
         TwoForms,
         "#, c-format\nmsgid \"a %<PRId64>\"\nmsgstr \"b %<PRId64>\"\n",
         {}},
        {"c invalid id is not compared",
         TwoForms,
         "#, c-format\nmsgid \"a 100%\"\nmsgstr \"b\"\n",
         {}},
        {"c fuzzy is not checked",
         TwoForms,
         "#, fuzzy, c-format\nmsgid \"a %s\"\nmsgstr \"b\"\n",
         {}},
        {"c untranslated is not checked",
         TwoForms,
         "#, c-format\nmsgid \"a %s\"\nmsgstr \"\"\n",
         {}},
        {"no-c-format is a warning",
         TwoForms,
         "#, no-c-format\nmsgid \"a %s\"\nmsgstr \"b\"\n",
         {"placeholders"}},
        // plural entries
        {"plural form for one count leaves the count out",
         TwoForms,
         "#, c-format\nmsgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"eine Datei\"\n"
         "msgstr[1] \"%d Dateien\"\n",
         {}},
        {"plural form for many counts leaves it out",
         TwoForms,
         "#, c-format\nmsgid \"one %d\"\nmsgid_plural \"many %d\"\nmsgstr[0] \"eins\"\n"
         "msgstr[1] \"viele\"\n",
         {"format"}},
        {"plural later form empty",
         TwoForms,
         "#, c-format\nmsgid \"one\"\nmsgid_plural \"many %d\"\nmsgstr[0] \"eins %d\"\n"
         "msgstr[1] \"\"\n",
         {"format"}},
        {"plural form for the count two",
         "nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;",
         "#, c-format\nmsgid \"one %d\"\nmsgid_plural \"many %d\"\nmsgstr[0] \"eins\"\n"
         "msgstr[1] \"zwei\"\nmsgstr[2] \"viele\"\n",
         {"format"}},
        {"plural only form",
         "nplurals=1; plural=0;",
         "#, c-format\nmsgid \"one %d\"\nmsgid_plural \"many %d\"\nmsgstr[0] \"viele\"\n",
         {"format"}},
        {"plural forms more than nplurals",
         TwoForms,
         "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n"
         "msgstr[2] \"c\"\n",
         {"plural-forms", "plural-forms"}},
        {"plural entry without Plural-Forms",
         nullptr,
         "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n",
         {"plural-forms", "plural-forms"}},
        // The rule as gettext's compiler finds it in the header: what follows is not read.
        {"Plural-Forms with text after the rule",
         "nplurals=2; plural=(n!=1);\\\\n",
         "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n",
         {}},
        {"Plural-Forms in the other order",
         "plural=(n != 1); nplurals=2;",
         "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n",
         {}},
        {"Plural-Forms with blanks before the signs",
         "nplurals = 2; plural = (n != 1);",
         "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n",
         {"plural-forms", "plural-forms"}},
        {"Plural-Forms with a word for nplurals",
         "nplurals=INTEGER; plural=EXPRESSION;",
         "msgid \"x\"\nmsgstr \"y\"\n",
         {"plural-forms"}},
        {"Plural-Forms dividing by zero",
         "nplurals=2; plural=n/0;",
         "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\n",
         {"plural-forms"}},
        {"Plural-Forms naming a form beyond nplurals",
         "nplurals=2; plural=n>2?2:0;",
         "msgid \"x\"\nmsgstr \"y\"\n",
         {"plural-forms"}},
        // python-format
        {"python named dropped",
         TwoForms,
         "#, python-format\nmsgid \"a %(x)s %(y)d\"\nmsgstr \"b %(y)d\"\n",
         {"format"}},
        {"python named reordered",
         TwoForms,
         "#, python-format\nmsgid \"a %(x)s %(y)d\"\nmsgstr \"b %(y)d %(x)s\"\n",
         {}},
        {"python named type",
         TwoForms,
         "#, python-format\nmsgid \"a %(x)s\"\nmsgstr \"b %(x)d\"\n",
         {"format"}},
        {"python count",
         TwoForms,
         "#, python-format\nmsgid \"a %s %s\"\nmsgstr \"b %s\"\n",
         {"format"}},
        {"python s for r", TwoForms, "#, python-format\nmsgid \"a %s\"\nmsgstr \"b %r\"\n", {}},
        {"python s for d",
         TwoForms,
         "#, python-format\nmsgid \"a %s\"\nmsgstr \"b %d\"\n",
         {"format"}},
        {"python mapping for tuple",
         TwoForms,
         "#, python-format\nmsgid \"a %(x)s\"\nmsgstr \"b %s\"\n",
         {"format"}},
        {"python lone percent",
         TwoForms,
         "#, python-format\nmsgid \"100%% a %s\"\nmsgstr \"100% b %s\"\n",
         {"format"}},
        // python-brace-format
        {"brace dropped",
         TwoForms,
         "#, python-brace-format\nmsgid \"a {x} {y}\"\nmsgstr \"b {y}\"\n",
         {"format"}},
        {"brace added",
         TwoForms,
         "#, python-brace-format\nmsgid \"a {x}\"\nmsgstr \"b {x} {z}\"\n",
         {"format"}},
        {"brace by position reordered",
         TwoForms,
         "#, python-brace-format\nmsgid \"a {0} {1}\"\nmsgstr \"b {1} {0}\"\n",
         {}},
        {"brace conversion",
         TwoForms,
         "#, python-brace-format\nmsgid \"a {x!r}\"\nmsgstr \"b {x}\"\n",
         {}},
        {"brace attribute",
         TwoForms,
         "#, python-brace-format\nmsgid \"a {x.name}\"\nmsgstr \"b {x}\"\n",
         {"format"}},
        {"brace that opens no field",
         TwoForms,
         "#, python-brace-format\nmsgid \"a {x}\"\nmsgstr \"b { {x}\"\n",
         {"format"}},
        // object-pascal-format
        {"pascal reordered",
         TwoForms,
         "#, object-pascal-format\nmsgid \"a %s %d\"\nmsgstr \"b %1:d %0:s\"\n",
         {}},
        {"pascal swapped types",
         TwoForms,
         "#, object-pascal-format\nmsgid \"a %s %d\"\nmsgstr \"b %d %s\"\n",
         {"format"}},
        {"pascal same kind",
         TwoForms,
         "#, object-pascal-format\nmsgid \"a %d\"\nmsgstr \"b %x\"\n",
         {}},
        {"pascal first dropped",
         TwoForms,
         "#, object-pascal-format\nmsgid \"a %d %s\"\nmsgstr \"b %1:s\"\n",
         {"format"}},
        // qt-format, qt-plural-format
        {"qt dropped", TwoForms, "#, qt-format\nmsgid \"a %1 %2\"\nmsgstr \"b %2\"\n", {"format"}},
        {"qt reordered", TwoForms, "#, qt-format\nmsgid \"a %1 %2\"\nmsgstr \"b %2 %1\"\n", {}},
        {"qt L flag added",
         TwoForms,
         "#, qt-format\nmsgid \"a %1\"\nmsgstr \"b %L1\"\n",
         {"format"}},
        {"qt plural dropped",
         TwoForms,
         "#, qt-plural-format\nmsgid \"a %n\"\nmsgstr \"b\"\n",
         {"format"}},
        // perl-brace-format, sh-format
        {"perl renamed",
         TwoForms,
         "#, perl-brace-format\nmsgid \"a {x}\"\nmsgstr \"b {y}\"\n",
         {"format"}},
        {"sh renamed", TwoForms, "#, sh-format\nmsgid \"a $x\"\nmsgstr \"b $y\"\n", {"format"}},
        {"sh braces", TwoForms, "#, sh-format\nmsgid \"a ${x} $y\"\nmsgstr \"b $x ${y}\"\n", {}},
        // line breaks
        {"line break at the start", TwoForms, "msgid \"\\na\"\nmsgstr \"b\"\n", {"newlines"}},
        {"line break at the end", TwoForms, "msgid \"a\\n\"\nmsgstr \"b\"\n", {"newlines"}},
        {"line break added at the end", TwoForms, "msgid \"a\"\nmsgstr \"b\\n\"\n", {"newlines"}},
        {"line break of the plural id",
         TwoForms,
         "msgid \"a\"\nmsgid_plural \"as\\n\"\nmsgstr[0] \"b\"\nmsgstr[1] \"c\"\n",
         {"newlines"}},
        {"line breaks kept", TwoForms, "msgid \"\\na\\n\"\nmsgstr \"\\nb\\n\"\n", {}},
        // warnings without flags
        {"printf dropped", TwoForms, "msgid \"a %s\"\nmsgstr \"b\"\n", {"placeholders"}},
        {"printf reordered by position",
         TwoForms,
         "msgid \"a %s %d\"\nmsgstr \"b %2$d %1$s\"\n",
         {}},
        {"brace renamed",
         TwoForms,
         "msgid \"Hello {name}\"\nmsgstr \"Hallo {nom}\"\n",
         {"placeholders", "placeholders"}},
        {"python named dropped without flag",
         TwoForms,
         "msgid \"%(count)d items\"\nmsgstr \"Elemente\"\n",
         {"placeholders"}},
        {"qt dropped without flag",
         TwoForms,
         "msgid \"Open %1\"\nmsgstr \"Öffnen\"\n",
         {"placeholders"}},
        {"dollar brace renamed",
         TwoForms,
         "msgid \"in ${dir}\"\nmsgstr \"in ${ordner}\"\n",
         {"placeholders", "placeholders"}},
        {"braces of other markup are no placeholders",
         TwoForms,
         "msgid \"\\\\def\\\\width{0.75in} {...}\"\nmsgstr \"b\"\n",
         {}},
        {"date format reordered",
         TwoForms,
         "msgid \"%a %b %e %H:%M:%S %Y\"\nmsgstr \"%A, %e. %B %Y %H:%M:%S\"\n",
         {}},
        {"percent sign before the number", TwoForms, "msgid \"400%\"\nmsgstr \"%400\"\n", {}},
        {"percent sign is no placeholder",
         TwoForms,
         "msgid \"100% done\"\nmsgstr \"fertig\"\n",
         {}},
        {"plural form leaves the count out without flag",
         TwoForms,
         "msgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"eine Datei\"\n"
         "msgstr[1] \"%d Dateien\"\n",
         {}},
        {"plural forms all without the count",
         TwoForms,
         "msgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"Datei\"\n"
         "msgstr[1] \"Dateien\"\n",
         {"placeholders"}},
        {"tags dropped",
         TwoForms,
         "msgid \"<b>Bold</b> text\"\nmsgstr \"Fetter Text\"\n",
         {"tags"}},
        {"tag attributes translated",
         TwoForms,
         "msgid \"<a href=\\\"x\\\" title=\\\"Home\\\">Home</a>\"\n"
         "msgstr \"<a href=\\\"x\\\" title=\\\"Start\\\">Start</a>\"\n",
         {}},
        {"usage placeholders are no tags",
         TwoForms,
         "msgid \"git add <pathspec>\"\nmsgstr \"git add <Pfad>\"\n",
         {}},
        {"ampersand accelerator dropped",
         TwoForms,
         "msgid \"&File\"\nmsgstr \"Datei\"\n",
         {"accelerators"}},
        {"ampersand entity is no accelerator",
         TwoForms,
         "msgid \"&File\"\nmsgstr \"&Datei\"\n\nmsgid \"a &amp; b\"\nmsgstr \"a und b\"\n",
         {}},
        {"underscore accelerator dropped",
         TwoForms,
         "msgid \"_Open\"\nmsgstr \"Öffnen\"\n",
         {"accelerators"}},
        {"underscore accelerator moved into the word",
         TwoForms,
         "msgid \"E_mpty Trash\"\nmsgstr \"Papierkorb _leeren\"\n",
         {}},
        {"underscores of a name are no accelerator",
         TwoForms,
         "msgid \"_Open __init__\"\nmsgstr \"_\u00d6ffnen\"\n",
         {}},
        {"trailing blank dropped",
         TwoForms,
         "msgid \"Name: \"\nmsgstr \"Name:\"\n",
         {"whitespace"}},
        {"leading blank added", TwoForms, "msgid \"Name\"\nmsgstr \" Name\"\n", {"whitespace"}},
        {"long text unchanged",
         TwoForms,
         "msgid \"Press the button to start the scan\"\n"
         "msgstr \"Press the button to start the scan\"\n",
         {"unchanged"}},
        {"short text unchanged", TwoForms, "msgid \"OK\"\nmsgstr \"OK\"\n", {}},
        {"one text translated differently",
         TwoForms,
         "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
         "msgctxt \"button\"\nmsgid \"Open\"\nmsgstr \"Aufmachen\"\n",
         {"inconsistent"}},
        {"one text translated alike",
         TwoForms,
         "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
         "msgctxt \"button\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n",
         {}},
    };
    return cases;
}

// A file that can't be counted fails the test with the reader's error, but the caller still goes
// on with whatever findings there are.
std::vector<TCheckFinding> CheckFile(const QString& path, TPoSplit split = {}) {
    const TCountResult result = CountCatalogFile(path, split, ccChecks);
    EXPECT_TRUE(result.Stats) << result.Error.toStdString();
    return result.Problems;
}

TEST(Checks, FindWhatEachCaseHolds) {
    QTemporaryDir dir;
    for (const TCase& c : Cases()) {
        // One file name serves all cases, each overwriting the last, so a case must be checked
        // before the next is written.
        const QString path = dir.filePath(QStringLiteral("case.po"));
        WriteBytes(path, CatalogBytes(c.PluralForms, c.Entries));
        std::vector<QString> checks;
        QString messages;
        // The lines and messages are gathered only to be printed on failure; the comparison is of
        // the names, with their order and number.
        for (const TCheckFinding& f : CheckFile(path)) {
            checks.push_back(CheckName(f.Check));
            messages += QString::number(f.Line) + u' ' + f.Message + u'\n';
        }
        EXPECT_EQ(checks, c.Checks) << c.Name << "\n" << messages.toStdString();
    }
}

// The lines msgfmt -c names in its errors (its warnings about missing header fields left
// out), and whether it refuses the file.
struct TMsgfmtVerdict {
    bool Refused = false;
    // In the order msgfmt printed them and with repeats. They may point inside an entry or above
    // it, so EntryOf has to turn them into msgid lines before they are compared.
    std::vector<int> Lines;
    QString Text;
};
// Reads the verdict from two places: the exit code says whether the file is refused, the error
// output which lines are at fault.
TMsgfmtVerdict RunMsgfmtCheck(const QString& path) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps msgfmt's messages in English whatever the user's locale, since the pattern below tells
    // warnings by the word "warning:".
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    // Without -o, msgfmt would leave a messages.mo in the working folder.
    process.start(QStringLiteral("msgfmt"),
                  {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
    EXPECT_TRUE(process.waitForFinished(120000));
    TMsgfmtVerdict verdict;
    verdict.Text = QString::fromUtf8(process.readAllStandardError());
    verdict.Refused = process.exitCode() != 0;
    // From "case.po:7: ..." this takes 7, while "case.po:7: warning: ..." is passed over. A
    // closing line that only counts the errors has no line number and does not match. Without the
    // multiline option ^ would match at the start of the output alone.
    const QRegularExpression line(QStringLiteral("^.*?:(\\d+): (?!warning:)"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(verdict.Text); it.hasNext();)
        verdict.Lines.push_back(it.next().captured(1).toInt());
    return verdict;
}

// The msgid lines of a file's entries, the header's included, in order.
std::vector<int> EntryLines(const QString& path) {
    // The blank after msgid keeps out msgid_plural lines, and obsolete entries are left out as
    // they start with "#~". Lines are counted from 1, like those of msgfmt and of the checks,
    // hence i + 1.
    std::vector<int> lines;
    const QList<QByteArray> text = ReadBytes(path).split('\n');
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].startsWith("msgid ")) lines.push_back(int(i + 1));
    return lines;
}

// The entry a line of the file is in, by its msgid line: the last one at or before it, or
// the next when the line is a comment or context before a msgid.
int EntryOf(const std::vector<int>& entries, int line, const QList<QByteArray>& text) {
    int found = 0;
    for (const int start : entries)
        if (start <= line) found = start;
    // value() gives an empty text when the line is outside the file, so the number msgfmt printed
    // needs no check of its own.
    const QByteArray& own = text.value(line - 1);
    if (own.startsWith('#') || own.startsWith("msgctxt"))
        for (const int start : entries)
            if (start > line) return start;
    return found;
}

// Where our checks find errors and where msgfmt -c refuses the entries of a file must agree.
void ExpectSameErrorsAsMsgfmt(const QString& path, const std::vector<TCheckFinding>& findings,
                              const std::string& name) {
    // Compares by entry, not by message: msgfmt may name a msgstr line where a finding carries the
    // msgid line, and either side may report an entry more than once. Both are brought to sets of
    // msgid lines first.
    const TMsgfmtVerdict verdict = RunMsgfmtCheck(path);
    const std::vector<int> entries = EntryLines(path);
    const QList<QByteArray> text = ReadBytes(path).split('\n');
    std::set<int> theirs, ours;
    for (const int line : verdict.Lines)
        theirs.insert(EntryOf(entries, line, text));
    for (const TCheckFinding& f : findings)
        if (f.Severity() == csError) ours.insert(f.Line);
    // Looks at the file as a whole, and so also covers a refusal for which msgfmt prints no line.
    EXPECT_EQ(!ours.empty(), verdict.Refused) << name << "\n" << verdict.Text.toStdString();
    // Every entry msgfmt names has an error of ours; ours name no entry it accepts, but for
    // a wrong number of forms, which it names once for the catalog.
    for (const int line : theirs)
        EXPECT_TRUE(ours.contains(line)) << name << ": msgfmt names line " << line << "\n"
                                         << verdict.Text.toStdString();
    // The other direction: an error of ours that msgfmt does not share fails the test. A wrong
    // number of forms is skipped here but still counts in the whole-file comparison above.
    for (const TCheckFinding& f : findings) {
        if (f.Severity() != csError || f.Check == ckPluralForms) continue;
        EXPECT_TRUE(theirs.contains(f.Line))
            << name << ": our error at line " << f.Line << " (" << f.Message.toStdString()
            << ") msgfmt does not name\n"
            << verdict.Text.toStdString();
    }
}

// Cases that expect only warnings or nothing take part too: for them msgfmt must accept the file,
// so an error expected in the table by mistake, or left out of it, shows up here.
TEST(Checks, ErrorsAreWhereMsgfmtRefuses) {
    if (!MsgfmtInstalled()) GTEST_SKIP() << "msgfmt is not installed";
    QTemporaryDir dir;
    for (const TCase& c : Cases()) {
        const QString path = dir.filePath(QStringLiteral("case.po"));
        WriteBytes(path, CatalogBytes(c.PluralForms, c.Entries));
        ExpectSameErrorsAsMsgfmt(path, CheckFile(path), c.Name);
    }
}

TEST(Checks, CorpusErrorsAreWhereMsgfmtRefuses) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    if (!MsgfmtInstalled()) GTEST_SKIP() << "msgfmt is not installed";
    QStringList files;
    for (QDirIterator it(CorpusDir(), {QStringLiteral("*.po")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    // The iterator gives files in no fixed order; sorting makes failures come in the same order on
    // each run.
    files.sort();
    ASSERT_FALSE(files.isEmpty());
    int refused = 0;
    for (const QString& file : files) {
        const std::vector<TCheckFinding> findings = CheckFile(file);
        // Adds 1 for a refused file. The comparison below runs msgfmt again, so each file costs
        // two runs.
        refused += RunMsgfmtCheck(file).Refused;
        ExpectSameErrorsAsMsgfmt(file, findings, file.toStdString());
    }
    // The corpus holds catalogs msgfmt refuses, so that the test compares errors, not only
    // their absence.
    EXPECT_GT(refused, 0);
}

// The header's language decides whether a long text left as in the source is worth a warning.
// English catalogs, regional ones too, may keep it; "eo" shows that sharing the first letter with
// "en" is not enough.
TEST(Checks, AnEnglishCatalogMayKeepItsSourceTexts) {
    QTemporaryDir dir;
    const char* const entry = "msgid \"Press the button to start the scan\"\n"
                              "msgstr \"Press the button to start the scan\"\n";
    for (const auto& [language, unchanged] : {std::pair{"en_GB", false}, std::pair{"en", false},
                                              std::pair{"eo", true}, std::pair{"de", true}}) {
        const QString path = dir.filePath(QStringLiteral("case.po"));
        // This header has no Plural-Forms line, which gives no finding as the catalog has no
        // plural entry, so the number of findings is 0 or 1.
        WriteBytes(path, QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: ") + language +
                             "\\n\"\n\n" + entry);
        EXPECT_EQ(CheckFile(path).size(), unchanged ? 1u : 0u) << language;
    }
}

TEST(Checks, PiecesFindWhatOneReadingFinds) {
    // Entries with findings spread over a file read in many small pieces on several threads:
    // the lines and the checks that need the whole catalog (the header's rule, accelerators
    // in use, one text translated differently) are the same.
    QByteArray entries;
    // Plants faults at different steps: the second form loses its & when i is a multiple of 7 and
    // its %d when it is a multiple of 5, so i = 35 has both and i = 1 neither.
    for (int i = 0; i < 400; ++i) {
        const QByteArray n = QByteArray::number(i);
        entries += "#, c-format\nmsgid \"&Item " + n + " %d\"\nmsgid_plural \"&Items " + n +
                   " %d\"\nmsgstr[0] \"&Eintrag\"\nmsgstr[1] \"" + (i % 7 ? "&" : "") +
                   "Einträge " + n + (i % 5 ? " %d" : "") + "\"\n\n";
        // Each "Open" has a context of its own, so the 400 entries are no duplicates. Where i is a
        // multiple of 3 the translation gets the number added, as "Öffnen 3", and differs from the
        // plain "Öffnen" of the others. Entries that disagree lie in different pieces, so this
        // check needs what all pieces found together.
        entries += "msgctxt \"c" + n + "\"\nmsgid \"Open\"\nmsgstr \"Öffnen" +
                   (i % 3 ? "" : " " + n) + "\"\n\n";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pieces.po"));
    WriteBytes(path, CatalogBytes(TwoForms, entries.constData()));
    const std::vector<TCheckFinding> whole = CheckFile(path);
    TPoSplit split;
    // The file comes to some 60 KB, so pieces of 1024 to 2048 bytes cut it many times over.
    split.Pieces = 8;
    split.MinPieceBytes = 1024;
    split.MaxPieceBytes = 2048;
    const std::vector<TCheckFinding> pieces = CheckFile(path, split);
    // Stops the test when the numbers differ, as the loop reads both lists by one index.
    ASSERT_EQ(pieces.size(), whole.size());
    std::set<TCheckId> kinds;
    // Compares place by place, so the order must be the same too, whichever piece is ready first.
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(pieces[i].Line, whole[i].Line) << i;
        EXPECT_EQ(pieces[i].Check, whole[i].Check) << i;
        EXPECT_EQ(pieces[i].Message, whole[i].Message) << i;
        kinds.insert(whole[i].Check);
    }
    // Shows that the comparison had each of the three kinds to work on; two empty lists would be
    // equal as well.
    EXPECT_EQ(kinds, (std::set<TCheckId>{ckFormat, ckAccelerators, ckInconsistent}));
    // The lines are the file's: each names a msgid line.
    const std::vector<int> lines = EntryLines(path);
    // Equal lists would not show a mistake made in both readings, so the lines are also held
    // against the file's own text.
    for (const TCheckFinding& f : pieces)
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), f.Line) != lines.end()) << f.Line;
}

TEST(Checks, InconsistentAcrossTheCatalogsOfALanguage) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.po"), b = dir.filePath("b.po");
    WriteBytes(a, CatalogBytes(TwoForms, "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
                                         "msgid \"Save\"\nmsgstr \"Speichern\"\n"));
    WriteBytes(b, CatalogBytes(TwoForms, "msgid \"Save\"\nmsgstr \"Speichern\"\n\n"
                                         "msgid \"Open\"\nmsgstr \"Aufmachen\"\n"));
    // This mode also fills Sources, which the comparison takes by pointer, so both results must
    // live until it returns.
    const TCountResult first = CountCatalogFile(a, {}, ccChecksAndSources);
    const TCountResult second = CountCatalogFile(b, {}, ccChecksAndSources);
    // Without a context, a catalog's own texts are compared by hash only and not kept.
    EXPECT_TRUE(CountCatalogFile(a).Sources.empty());
    // The answer has one list for each catalog, in the order of the paths. The difference is
    // reported in the later catalog only, so the list of a is empty and that of b has the one
    // finding, which names the place in a.
    const auto found = InconsistentAcrossCatalogs({a, b}, {&first.Sources, &second.Sources});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].empty());
    ASSERT_EQ(found[1].size(), 1u);
    EXPECT_EQ(found[1][0].Line, 9);
    EXPECT_EQ(found[1][0].Id, "Open");
    EXPECT_EQ(found[1][0].Message, "translated differently in " + a + ", line 6: \"\u00d6ffnen\"");
}

} // namespace
