// `tessaly --changes` and `tessaly --textconv`, run as the real program on catalogs in a
// temporary folder.
#include "tests/common/FileBytes.h"
#include "tests/common/ProgramRun.h"
#include "tests/compare/CompareTestSupport.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the built tessaly executable as a separate process and checks its exit status, its standard
// output and its standard error. The test catalogs are small edits of one base text, so an
// expected result follows from the edit that was made. One fixture writes such catalogs into its
// temporary folder and compares them directly. A second one, derived from it, commits two states
// of a catalog to a git repository and lets git call the program, as a text converter or as an
// external diff command. The last test compares real catalogs with copies that msgcat has
// rewrapped and sorted.
ProgramRun Tessaly(const QStringList& args) {
    return RunProgram(QStringLiteral(TESSALY_EXE), args);
}

// The charset covers the French accents in the entries, and nplurals=2 matches the two msgstr
// forms of the plural entry. The blank line at the end separates the header from the entry
// appended to it. kBase is built from this constant during static initialization, so it must stay
// above kBase.
const QByteArray kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";

// Four messages: a plain one with references and comments of every kind, one with a context,
// a plural one and one without translation; then an obsolete entry.
const QByteArray kBase = kHeader + "# Checked by Anna\n#. The menu entry\n#: src/menu.c:10\n"
                                   "#, c-format\nmsgid \"Open %s\"\nmsgstr \"Ouvrir %s\"\n\n"
                                   "#: src/dialog.c:20\nmsgctxt \"dialog\"\nmsgid \"Close\"\n"
                                   "msgstr \"Fermer la fenêtre\"\n\n"
                                   "msgid \"One file\"\nmsgid_plural \"%d files\"\n"
                                   "msgstr[0] \"Un fichier\"\nmsgstr[1] \"%d fichiers\"\n\n"
                                   "msgid \"Later\"\nmsgstr \"\"\n\n"
                                   "#~ msgid \"Gone\"\n#~ msgstr \"Parti\"\n";

// Replaces every occurrence, not just the first, so a pattern must be long enough to hit one
// place. The check catches a pattern that the text no longer holds: the edit would then do
// nothing, and a case expecting no change would pass by comparing the base with itself. The text
// is taken by value, so the shared constants stay as they are.
QByteArray Replaced(QByteArray text, const QByteArray& from, const QByteArray& to) {
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

// One edit of kBase and the sizes expected of the three lists in the JSON; the old side of the
// comparison is kBase itself.
struct TChangeCase {
    const char* Name;
    QByteArray After;
    // A message is matched by context and id together. An edit of its translation gives 1, 0, 0,
    // while an edit of its context or id makes it another message and gives 0, 1, 1.
    int Changed, Added, Removed;
};

// googletest builds a new fixture object for each test, so tests can use the same file names
// without meeting each other's files.
class ChangesCommand : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    // Writing a name again replaces the file, which lets Json() run many times in one test with
    // the same two names.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = temp.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    QJsonObject Json(const QByteArray& before, const QByteArray& after) {
        const ProgramRun run =
            Tessaly({"--changes", "--json", Write("old.po", before), Write("new.po", after)});
        // The status is 0 whether or not there are changes, unlike that of diff; the callers pass
        // both kinds of catalog pairs.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Output that does not parse yields an empty object, whose lists all read as size 0.
        // Without the check on the parse error, a case that expects 0, 0, 0 would pass on such
        // output.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        return doc.object();
    }
    QTemporaryDir temp;
};

// The first ten cases must count nothing: they touch what tools rewrite, the order of entries or
// obsolete ones. The next five change one message in place, and the last five alter which messages
// exist.
TEST_F(ChangesCommand, CountsWhatAReviewerReadsAndNothingTheToolsRewrite) {
    // The replacement works in place, so it is made on a copy of the constant. The \n escapes
    // inside the header's strings are a backslash and a letter, not line ends, and stay untouched.
    const QByteArray crlf = QByteArray(kBase).replace("\n", "\r\n");
    // Some patterns reach beyond the edited text to stay unique. For an empty translation, the
    // pattern runs on to the "#~" of the obsolete entry, because the header has an empty msgstr
    // too. The "order" case cuts "Later" out and puts it back before "One file", so the set of
    // messages stays the same.
    const std::vector<TChangeCase> cases = {
        {"identical", kBase, 0, 0, 0},
        {"references", Replaced(kBase, "#: src/menu.c:10", "#: src/menu.c:12 src/app.c:3"), 0, 0,
         0},
        {"extracted comment", Replaced(kBase, "#. The menu entry", "#. Menu > File"), 0, 0, 0},
        {"previous id", Replaced(kBase, "msgid \"Later\"", "#| msgid \"Latr\"\nmsgid \"Later\""), 0,
         0, 0},
        {"format flag", Replaced(kBase, "#, c-format\n", ""), 0, 0, 0},
        {"wrapping",
         Replaced(kBase, "msgstr \"Fermer la fenêtre\"",
                  "msgstr \"\"\n\"Fermer \"\n\"la fenêtre\""),
         0, 0, 0},
        {"line ends", crlf, 0, 0, 0},
        {"order",
         Replaced(Replaced(kBase, "msgid \"Later\"\nmsgstr \"\"\n\n", ""), "msgid \"One file\"",
                  "msgid \"Later\"\nmsgstr \"\"\n\nmsgid \"One file\""),
         0, 0, 0},
        {"obsolete entry changed", Replaced(kBase, "#~ msgstr \"Parti\"", "#~ msgstr \"Disparu\""),
         0, 0, 0},
        {"trailing blank of a comment", Replaced(kBase, "# Checked by Anna", "# Checked by Anna  "),
         0, 0, 0},
        {"translation", Replaced(kBase, "Ouvrir %s", "Ouvre %s"), 1, 0, 0},
        {"a plural form", Replaced(kBase, "%d fichiers\"", "%d documents\""), 1, 0, 0},
        {"fuzzy flag", Replaced(kBase, "#, c-format", "#, fuzzy, c-format"), 1, 0, 0},
        {"translator comment", Replaced(kBase, "# Checked by Anna", "# Checked by Ben"), 1, 0, 0},
        {"a translation where there was none",
         Replaced(kBase, "msgstr \"\"\n\n#~", "msgstr \"Plus tard\"\n\n#~"), 1, 0, 0},
        {"message added", kBase + "\nmsgid \"New\"\nmsgstr \"Nouveau\"\n", 0, 1, 0},
        {"message made obsolete",
         Replaced(kBase, "msgid \"Later\"\nmsgstr \"\"\n", "#~ msgid \"Later\"\n#~ msgstr \"\"\n"),
         0, 0, 1},
        {"obsolete message brought back",
         Replaced(kBase, "#~ msgid \"Gone\"\n#~ msgstr \"Parti\"",
                  "msgid \"Gone\"\nmsgstr \"Parti\""),
         0, 1, 0},
        {"context changed", Replaced(kBase, "msgctxt \"dialog\"", "msgctxt \"window\""), 0, 1, 1},
        {"id changed", Replaced(kBase, "msgid \"Open %s\"", "msgid \"Open %s…\""), 0, 1, 1},
    };
    // The checks in the loop do not end the test, so one run reports all failing cases, each under
    // its name.
    for (const TChangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QJsonObject root = Json(kBase, c.After);
        EXPECT_EQ(root["changed"].toArray().size(), c.Changed);
        EXPECT_EQ(root["added"].toArray().size(), c.Added);
        EXPECT_EQ(root["removed"].toArray().size(), c.Removed);
    }
}

TEST_F(ChangesCommand, JsonHoldsEachMessageBeforeAndAfter) {
    // Makes two changed messages (the second plural form, a new fuzzy flag), one removed ("Close")
    // and one added ("New"). The appended text begins with a line end, so a blank line parts it
    // from the obsolete entry at the end of the base.
    const QByteArray after =
        Replaced(Replaced(Replaced(kBase, "%d fichiers\"", "%d documents\""), "#, c-format",
                          "#, fuzzy, c-format"),
                 "msgctxt \"dialog\"\nmsgid \"Close\"\nmsgstr \"Fermer la fenêtre\"\n\n", "") +
        "\nmsgid \"New\"\nmsgstr \"\"\n";
    const QJsonObject root = Json(kBase, after);
    EXPECT_EQ(root["old"].toString(), temp.filePath("old.po"));
    EXPECT_EQ(root["new"].toString(), temp.filePath("new.po"));
    const QJsonArray changed = root["changed"].toArray();
    // The elements are read by index below, so a wrong size must stop the test here.
    ASSERT_EQ(changed.size(), 2);
    // In the walk order of their keys.
    const QJsonObject plural = changed[0].toObject();
    // The order does not follow the file, where "Open %s" is the first message and "One file" the
    // third.
    EXPECT_EQ(plural["id"].toString(), "One file");
    EXPECT_EQ(plural["idPlural"].toString(), "%d files");
    // The key must be present and hold null: for an absent key Qt gives an undefined value, and
    // isNull() is false for that.
    EXPECT_TRUE(plural["context"].isNull());
    // Forms are numbered from 0 as in msgstr[n]. Only msgstr[1] went from "%d fichiers" to "%d
    // documents", hence [1].
    EXPECT_EQ(plural["changedForms"].toArray(), QJsonArray({1}));
    EXPECT_EQ(plural["before"].toObject()["forms"].toArray(),
              QJsonArray({"Un fichier", "%d fichiers"}));
    EXPECT_EQ(plural["after"].toObject()["forms"].toArray(),
              QJsonArray({"Un fichier", "%d documents"}));
    const QJsonObject open = changed[1].toObject();
    EXPECT_EQ(open["id"].toString(), "Open %s");
    EXPECT_TRUE(open["idPlural"].isNull());
    EXPECT_FALSE(open["before"].toObject()["fuzzy"].toBool());
    EXPECT_TRUE(open["after"].toObject()["fuzzy"].toBool());
    // Only the translator's comment is listed, without its "#" mark; the extracted comment "The
    // menu entry" of the same message is not.
    EXPECT_EQ(open["after"].toObject()["comments"].toArray(), QJsonArray({"Checked by Anna"}));
    // The fuzzy flag alone made this message a changed one, so no form is listed.
    EXPECT_EQ(open["changedForms"].toArray(), QJsonArray());
    const QJsonArray added = root["added"].toArray();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].toObject()["id"].toString(), "New");
    // The side that does not exist has no key at all, rather than a null. The same holds for
    // "after" of a removed message.
    EXPECT_FALSE(added[0].toObject().contains("before"));
    // An untranslated message still has one form, the empty string.
    EXPECT_EQ(added[0].toObject()["after"].toObject()["forms"].toArray(), QJsonArray({""}));
    const QJsonArray removed = root["removed"].toArray();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].toObject()["context"].toString(), "dialog");
    EXPECT_EQ(removed[0].toObject()["before"].toObject()["forms"].toArray(),
              QJsonArray({"Fermer la fenêtre"}));
    EXPECT_FALSE(removed[0].toObject().contains("after"));
}

// After: "Close" retranslated, the plural's second form changed, "Open %s" fuzzy and its
// comment changed, "Later" removed, "Gone" (untranslated) and "New" added.
QByteArray ReviewedCatalog() {
    // Each step edits the result of the one before. Against kBase this gives 3 changed ("Close",
    // "One file", "Open %s"), 2 added ("Gone", "New") and 1 removed ("Later"), the numbers the
    // tests below expect.
    QByteArray after = Replaced(kBase, "Fermer la fenêtre", "Fermer cette fenêtre");
    after = Replaced(after, "%d fichiers\"", "%d documents\"");
    after = Replaced(after, "# Checked by Anna\n", "# Checked by Anna and Ben\n");
    after = Replaced(after, "#, c-format", "#, fuzzy, c-format");
    after = Replaced(after, "msgid \"Later\"\nmsgstr \"\"\n\n", "");
    // The obsolete entry comes back as a live message and therefore counts as added. The
    // translation of "New" holds an escaped line break, so the tests can see how each output form
    // keeps it on one line.
    after = Replaced(after, "#~ msgid \"Gone\"\n#~ msgstr \"Parti\"",
                     "msgid \"Gone\"\nmsgstr \"\"\n\nmsgid \"New\"\nmsgstr \"Nou\\nveau\"");
    return after;
}

TEST_F(ChangesCommand, TextShowsOneLineForEachChangeWithTheWordsMarked) {
    const QString before = Write("old.po", kBase), after = Write("new.po", ReviewedCatalog());
    const ProgramRun run = Tessaly({"--changes", before, after});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Whole words are marked, not letters: "la" becomes "cette" between two unmarked words. The
    // number in brackets is the index of the plural form. "Gone" and "Later" have no translation,
    // so no colon follows them, and the line break in "New" is shown as an escape.
    EXPECT_EQ(run.out, "~ Close (context: dialog): Fermer [-la-]{+cette+} fenêtre\n"
                       "+ Gone\n"
                       "- Later\n"
                       "+ New: Nou\\nveau\n"
                       "~ One file [1]: %d [-fichiers-]{+documents+}\n"
                       "~ Open %s (now fuzzy) #: Checked by Anna {+and Ben+}\n");
    EXPECT_TRUE(run.err.isEmpty());
    // A terminal's colours instead of the signs.
    const ProgramRun coloured = Tessaly({"--changes", "--color=always", before, after});
    // The escape codes are yellow for the sign, red for the old word and green for the new one.
    // With no brackets to part them, a space stands between the two words.
    EXPECT_TRUE(coloured.out.startsWith("\x1b[33m~\x1b[m Close (context: dialog): Fermer "
                                        "\x1b[31mla\x1b[m \x1b[32mcette\x1b[m fenêtre\n"))
        << coloured.out.toStdString();
    EXPECT_FALSE(coloured.out.contains("[-"));
    // Output into a pipe is not coloured unless asked for.
    EXPECT_FALSE(run.out.contains('\x1b'));
}

TEST_F(ChangesCommand, TextNamesAFlagChangeAloneAndWithTheTranslation) {
    const QByteArray fuzzy = Replaced(kBase, "#, c-format", "#, fuzzy, c-format");
    const ProgramRun flagOnly = Tessaly({"--changes", Write("a.po", kBase), Write("b.po", fuzzy)});
    // No form changed, so the line ends after the note, without a colon and a text.
    EXPECT_EQ(flagOnly.out, "~ Open %s (now fuzzy)\n");
    // The opposite direction: the old catalog is the fuzzy one, and the new one is made from
    // kBase, so it has lost the flag and differs in one word as well.
    const ProgramRun both = Tessaly(
        {"--changes", Write("c.po", fuzzy), Write("d.po", Replaced(kBase, "Ouvrir", "Ouvre"))});
    EXPECT_EQ(both.out, "~ Open %s (no longer fuzzy): [-Ouvrir-]{+Ouvre+} %s\n");
}

TEST_F(ChangesCommand, MarkdownGivesTheCountsThenATableOfTheChanges) {
    const ProgramRun run = Tessaly({"--changes", "--format=markdown", Write("old.po", kBase),
                                    Write("new.po", ReviewedCatalog())});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A table row must stay on one line, so the line break in "New" and the one between flag,
    // comment and text become <br>. The backslash before "#" keeps it a plain character in
    // Markdown. Removed words are struck out in the "before" cell, new ones are bold in the
    // "after" cell.
    EXPECT_EQ(run.out,
              "| changed | added | removed |\n|---:|---:|---:|\n| 3 | 2 | 1 |\n\n"
              "| | message | before | after |\n|---|---|---|---|\n"
              "| changed | Close (context: dialog) | Fermer ~~la~~ fenêtre | Fermer **cette** "
              "fenêtre |\n"
              "| added | Gone |  |  |\n"
              "| removed | Later |  |  |\n"
              "| added | New |  | Nou<br>veau |\n"
              "| changed | One file | [1] %d ~~fichiers~~ | [1] %d **documents** |\n"
              "| changed | Open %s | \\# Checked by Anna | *fuzzy*<br>\\# Checked by Anna **and "
              "Ben** |\n");
    // old.po is the file written for the run above and holds the same bytes as same.po. Without
    // changes, the counts stand alone and the second table is left out, its head included.
    const ProgramRun none = Tessaly(
        {"--changes", "--format=markdown", Write("same.po", kBase), temp.filePath("old.po")});
    EXPECT_EQ(none.out, "| changed | added | removed |\n|---:|---:|---:|\n| 0 | 0 | 0 |\n");
}

// Status 1 means that a file could not be read or parsed, 2 that the arguments were wrong. The
// missing file is given as the new side and the broken one as the old, so both sides are tried.
TEST_F(ChangesCommand, ExitStatusForUnreadableFilesAndWrongUsage) {
    const QString po = Write("old.po", kBase);
    const ProgramRun missing = Tessaly({"--changes", po, temp.filePath("missing.po")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("missing.po: does not exist")) << missing.err.toStdString();
    // The last msgstr has no closing quote, which makes the catalog a syntax error.
    const ProgramRun broken =
        Tessaly({"--changes", Write("broken.po", kHeader + "msgid \"x\"\nmsgstr \"y\n"), po});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains("broken.po")) << broken.err.toStdString();
    EXPECT_EQ(Tessaly({"--textconv", temp.filePath("missing.po")}).exitCode, 1);
    // The catalog named here exists and is readable, so status 2 can come from the arguments
    // alone: a wrong number of files, an unknown format or colour mode, or two output formats at
    // once.
    for (const QStringList& args :
         {QStringList{"--changes", po}, QStringList{"--changes", po, po, po},
          QStringList{"--changes", "--format=csv", po, po},
          QStringList{"--changes", "--json", "--format=markdown", po, po},
          QStringList{"--changes", "--color=sometimes", po, po},
          QStringList{"--textconv", po, po}}) {
        const ProgramRun run = Tessaly(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(ChangesCommand, TextconvWritesEveryMessageOnOneLineInAStableOrder) {
    const ProgramRun run = Tessaly({"--textconv", Write("base.po", ReviewedCatalog())});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The header gives one line for each field, then each message takes one line, sorted instead
    // of in file order: "Open %s" is first in the file and last here. References, the extracted
    // comment and the c-format flag are left out; the fuzzy flag and the translator's comment
    // stay, since a reviewer reads them.
    EXPECT_EQ(run.out,
              "header \"Content-Type: text/plain; charset=UTF-8\"\n"
              "header \"Plural-Forms: nplurals=2; plural=(n != 1);\"\n"
              "msgctxt \"dialog\" msgid \"Close\" msgstr \"Fermer cette fenêtre\"\n"
              "msgid \"Gone\" msgstr \"\"\n"
              "msgid \"New\" msgstr \"Nou\\nveau\"\n"
              "msgid \"One file\" msgid_plural \"%d files\" msgstr[0] \"Un fichier\" "
              "msgstr[1] \"%d documents\"\n"
              "msgid \"Open %s\" msgstr \"Ouvrir %s\" #, fuzzy # \"Checked by Anna and Ben\"\n");
    // What the tools of a template update rewrite leaves the form as it was.
    QByteArray rewritten = Replaced(ReviewedCatalog(), "#: src/menu.c:10", "#: src/menu.c:99");
    rewritten = Replaced(rewritten, "msgstr \"Fermer cette fenêtre\"",
                         "msgstr \"\"\n\"Fermer \"\n\"cette fenêtre\"");
    // Comes last, so that the line ends put in by the rewrapping above are converted too.
    rewritten.replace("\n", "\r\n");
    EXPECT_EQ(Tessaly({"--textconv", Write("rewritten.po", rewritten)}).out, run.out);
}

TEST_F(ChangesCommand, ExternalDiffTakesVersionControlsSevenArguments) {
    const QString before = Write("old.po", kBase), after = Write("new.po", ReviewedCatalog());
    const QString hash = QString(40, u'0');
    // git calls an external diff command with the path, then file, object name and mode of the old
    // side, then the same three of the new side.
    const ProgramRun run =
        Tessaly({"--changes", "po/fr.po", before, hash, "100644", after, hash, "100644"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const ProgramRun plain = Tessaly({"--changes", before, after});
    // The two files are temporary ones, so the path from the first argument heads the output. What
    // follows is the same as for the plain comparison of two files.
    EXPECT_EQ(run.out, "po/fr.po: 3 changed, 2 added, 1 removed\n" + plain.out);
    // A renamed file: the new path, then a line about the rename.
    const ProgramRun renamed = Tessaly({"--changes", "po/fr.po", before, hash, "100644", after,
                                        hash, "100644", "po/fr_FR.po", "similarity index 90%"});
    EXPECT_EQ(renamed.out, "po/fr_FR.po: 3 changed, 2 added, 1 removed\n" + plain.out);
    // A file added or deleted is compared with the null device.
    const ProgramRun added =
        Tessaly({"--changes", "po/fr.po", "/dev/null", ".", ".", after, hash, "100644"});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    // With an empty old side, the live messages of the new catalog all count as added: "Close",
    // "Gone", "New", "One file" and "Open %s". The header is not a message and is not counted.
    EXPECT_TRUE(added.out.startsWith("po/fr.po: 0 changed, 5 added, 0 removed\n"))
        << added.out.toStdString();
}

// HOME in the repository and the switched-off system configuration keep the settings of the
// machine and the user's ~/.gitconfig from changing the results. Since no configured name is found
// then, the author and committer come from the environment; git refuses to commit without them.
ProgramRun Git(const QString& repo, const QStringList& args) {
    return RunProgram(QStringLiteral("git"), QStringList{"-C", repo} + args,
                      {{"GIT_CONFIG_NOSYSTEM", "1"},
                       {"HOME", repo},
                       {"GIT_PAGER", "cat"},
                       {"GIT_AUTHOR_NAME", "T"},
                       {"GIT_AUTHOR_EMAIL", "t@example.org"},
                       {"GIT_COMMITTER_NAME", "T"},
                       {"GIT_COMMITTER_EMAIL", "t@example.org"}});
}

// A repository with two commits of a catalog: the second changes two translations, moves an
// entry and rewrites every reference, as a template update with a review does.
class ChangesGit : public ChangesCommand {
protected:
    void SetUp() override {
        ChangesCommand::SetUp();
        // A skip in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (QStandardPaths::findExecutable("git").isEmpty()) GTEST_SKIP() << "git is not installed";
        repo = temp.path();
        ASSERT_EQ(Git(repo, {"init", "-q", "-b", "main"}).exitCode, 0);
        // Only ties *.po files to a diff driver named "po". Each test then sets diff.po.textconv
        // or diff.po.command in the repository, which decides how git calls the program.
        WriteBytes(repo + "/.gitattributes", "*.po diff=po\n");
        Commit(kBase, "base");
        QByteArray after = Replaced(kBase, "Fermer la fenêtre", "Fermer cette fenêtre");
        after = Replaced(after, "#: src/menu.c:10", "#: src/menu.c:14");
        after = Replaced(after, "#: src/dialog.c:20", "#: src/dialog.c:31");
        // Cutting "Later" here and inserting it before the first message in the next step moves it
        // and translates it at once. Together with "Close" that makes two changed messages; the
        // move and the new references must not show.
        after = Replaced(after, "msgid \"Later\"\nmsgstr \"\"\n\n", "");
        after = Replaced(after, "# Checked by Anna\n",
                         "msgid \"Later\"\nmsgstr \"Plus tard\"\n\n# Checked by Anna\n");
        Commit(after, "review");
    }
    // Overwrites the same fr.po, so the two commits are two states of one file. The first call
    // also stages .gitattributes, which SetUp wrote before it.
    void Commit(const QByteArray& bytes, const QString& message) {
        WriteBytes(repo + "/fr.po", bytes);
        ASSERT_EQ(Git(repo, {"add", "."}).exitCode, 0);
        const ProgramRun run = Git(repo, {"commit", "-q", "-m", message});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    QString repo;
};

TEST_F(ChangesGit, DiffThroughTheTextconvShowsOnlyTheChangedMessages) {
    Git(repo, {"config", "diff.po.textconv", QString(TESSALY_EXE) + " --textconv"});
    // No context lines are asked for, so the lines that begin with a sign are the changed messages
    // and the two file names, which the loop below leaves out.
    const ProgramRun diff = Git(repo, {"diff", "--no-color", "-U0", "HEAD~1", "HEAD"});
    ASSERT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    QStringList changed;
    for (const QString& line : diff.out.split('\n'))
        if ((line.startsWith('+') || line.startsWith('-')) && !line.startsWith("+++") &&
            !line.startsWith("---"))
            changed.append(line);
    // "Close" and "Later" are neighbours in the sorted form, so git joins them into one hunk, with
    // both old lines before both new ones.
    EXPECT_EQ(changed, QStringList({
                           "-msgctxt \"dialog\" msgid \"Close\" msgstr \"Fermer la fenêtre\"",
                           "-msgid \"Later\" msgstr \"\"",
                           "+msgctxt \"dialog\" msgid \"Close\" msgstr \"Fermer cette fenêtre\"",
                           "+msgid \"Later\" msgstr \"Plus tard\"",
                       }))
        << diff.out.toStdString();
    // git log -p and git show take the same route.
    EXPECT_TRUE(Git(repo, {"show", "--no-color", "HEAD"})
                    .out.contains("+msgid \"Later\" msgstr \"Plus tard\""));
}

TEST_F(ChangesGit, DiffThroughTheExternalDriverShowsTheChanges) {
    Git(repo, {"config", "diff.po.command", QString(TESSALY_EXE) + " --changes"});
    const ProgramRun diff = Git(repo, {"diff", "HEAD~1", "HEAD"});
    ASSERT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    // The path line shows that git passed its seven arguments. "Later" had no translation before,
    // so its words are all marked as new.
    EXPECT_EQ(diff.out, "fr.po: 2 changed, 0 added, 0 removed\n"
                        "~ Close (context: dialog): Fermer [-la-]{+cette+} fenêtre\n"
                        "~ Later: {+Plus tard+}\n");
    // git log uses an external driver only when told to with --ext-diff, while git diff does so by
    // itself. The first commit has no parent, so its four live messages count as added; the
    // obsolete "Gone" does not.
    const ProgramRun log = Git(repo, {"log", "-p", "--ext-diff", "--format=%s"});
    EXPECT_TRUE(log.out.contains("fr.po: 0 changed, 4 added, 0 removed\n"))
        << log.out.toStdString();
}

// Every corpus catalog against the copy msgcat makes of it, wrapped at 40 columns and sorted.
TEST(ChangesCorpus, RewrappedAndReorderedCopiesHaveNoChanges) {
    if (!HasCorpus()) GTEST_SKIP() << CorpusMissing();
    if (QStandardPaths::findExecutable("msgcat").isEmpty())
        GTEST_SKIP() << "msgcat is not installed";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    int compared = 0;
    for (QDirIterator it(CorpusDir() + "/po", {"*.po"}, QDir::Files); it.hasNext();) {
        const QString po = it.next();
        SCOPED_TRACE(po.toStdString());
        const QString copy = temp.filePath(QFileInfo(po).fileName());
        // This LC_ALL replaces the plain C that RunProgram sets, because the extra variables are
        // put in after its own.
        const ProgramRun msgcat = RunProgram(
            "msgcat", {"--width=40", "--sort-output", "-o", copy, po}, {{"LC_ALL", "C.UTF-8"}});
        // The refusal fails the test, but the loop goes on to the remaining catalogs.
        if (msgcat.exitCode != 0) {
            // A catalog msgcat refuses has no copy to compare.
            ADD_FAILURE() << msgcat.err.toStdString();
            continue;
        }
        const ProgramRun run = Tessaly({"--changes", po, copy});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // No changes means no output at all. The message is cut to 2000 characters, as a large
        // catalog could otherwise flood the log.
        EXPECT_EQ(run.out, "") << run.out.left(2000).toStdString();
        ++compared;
    }
    // A folder without catalogs would otherwise pass with nothing compared.
    EXPECT_GT(compared, 0);
}

} // namespace
