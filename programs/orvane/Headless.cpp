/*
 * Runs Orvane's command modes without a window: looks the strings of a Pascal unit up in a
 * catalog, then prints the rows or writes the translated copy, or makes a PO template from source
 * paths. RunOrvaneCommand hands extract over first, since that mode takes a list of paths instead
 * of a catalog and a unit. The other modes share one TUnitTranslator, and each step builds on what
 * the one before left in it: load the catalog, scan the unit, find the translations, then print or
 * replace. Both routes take their code page settings from the shared configuration file, and
 * failures become an exit status.
 */
#include "programs/orvane/Headless.h"

#include "frame/Environment.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "translator/Template.h"
#include "translator/UnitTranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The single-byte code page of the shared configuration file, found as the window finds it:
// args are the design's options of the command line, where "-ini" and "-portable" count.
QString ConfiguredCodePage(const QStringList& args, bool& detectUtf8) {
    // The default place of the file; the design options, the program's folder and the current
    // folder also go into the choice, so the file used may be another one.
    const QString appData = GetAppDataFolder();
    const QString configFile =
        AddDelimiter(AddDelimiter(appData) + QStringLiteral("QltRodarodaz")) +
        QStringLiteral("QltUtils.cfg");
    const TConfigOptions options = ResolveConfigFile(
        args, configFile, QCoreApplication::applicationDirPath(), QDir::currentPath());
    // Has to run before AnsiCodePage() is asked below, which gives back what was loaded here. Both
    // settings come from the one resolved file.
    LoadAnsiCodePage(options.ConfigFileName);
    detectUtf8 = TUnitTranslator::ReadDetectUtf8(options.ConfigFileName);
    return AnsiCodePage();
}

// Writes the rows in the order the list holds them. JSON keeps the text as it is, line breaks
// included; the plain form passes template and translation through OneLine, so that a row stays
// one line of four tab-separated columns.
void PrintRows(const TFoundStringList& strings, bool json, QTextStream& out) {
    if (json) {
        QJsonArray rows;
        for (qsizetype i = 0; i < strings.Count(); ++i) {
            const TFoundString& row = strings.Row(i);
            // Null marks what a row lacks: a row without a translation gives null, one with an
            // empty translation gives "". An empty place also becomes null. The plain form below
            // prints both kinds of missing translation as an empty column.
            rows.append(QJsonObject{
                {QStringLiteral("kind"), TFoundStringList::KindLetter(row.Kind)},
                {QStringLiteral("template"), row.Template},
                {QStringLiteral("translation"),
                 row.Translation ? QJsonValue(*row.Translation) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("checked"), row.Checked},
                {QStringLiteral("fuzzy"), row.Fuzzy},
                {QStringLiteral("plural"),
                 row.Plural ? QJsonValue(*row.Plural) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("place"),
                 row.Place.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(row.Place)},
                {QStringLiteral("line"), row.Line},
            });
        }
        // The document comes as UTF-8 bytes and the stream takes text, hence the conversion.
        // Without rows it is an empty array, so a script can still parse it.
        out << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
        return;
    }
    for (qsizetype i = 0; i < strings.Count(); ++i) {
        const TFoundString& row = strings.Row(i);
        // The check mark is tested first: a row both checked and fuzzy prints [x], and [~] is left
        // for fuzzy rows that are unchecked. The template is taken from the model's column, not
        // from the row as in JSON.
        out << TFoundStringList::KindLetter(row.Kind) << '\t'
            << (row.Checked ? QStringLiteral("[x]")
                : row.Fuzzy ? QStringLiteral("[~]")
                            : QStringLiteral("[ ]"))
            << '\t'
            << OneLine(
                   strings.data(strings.index(int(i), TFoundStringList::colTemplate)).toString())
            << '\t' << OneLine(row.Translation.value_or(QString())) << '\n';
    }
}

} // namespace

// Built at the first call and kept until the program ends, so the reference stays valid. The two
// numbers of a mode are its least and greatest count of operands, -1 meaning no limit.
// RunOrvaneCommand reads two files without counting them and relies on the 2, 2 of list and
// replace. QT_TRANSLATE_NOOP just marks a text for translation; the table holds the English one.
const TProgramCommandLine& OrvaneCommandLine() {
    static const TProgramCommandLine program{
        QStringLiteral("orvane"),
        QT_TRANSLATE_NOOP("", "Orvane: a translated copy of a Pascal unit and its form file."),
        {
            {QString(),
             QStringLiteral("[CATALOG [UNIT]]"),
             0,
             2,
             QT_TRANSLATE_NOOP("", "Show the unit's strings with their translations in a window."),
             {}},
            {QStringLiteral("list"),
             QStringLiteral("CATALOG UNIT"),
             2,
             2,
             QT_TRANSLATE_NOOP(
                 "", "Scan UNIT (its form file first, then the source), look every string up in\n"
                     "CATALOG and print the rows: kind (D = form file, P = source), check mark\n"
                     "([~] for a fuzzy translation, left unchecked), template and translation."),
             {{QStringLiteral("json"), QString(),
               QT_TRANSLATE_NOOP("", "the rows as one JSON array")},
              {QStringLiteral("include-fuzzy"), QString(),
               QT_TRANSLATE_NOOP("", "use fuzzy translations too; without it they are left out")}}},
            {QStringLiteral("replace"),
             QStringLiteral("CATALOG UNIT"),
             2,
             2,
             QT_TRANSLATE_NOOP(
                 "", "Write the translated copy of UNIT and its form file into the subfolder LANG\n"
                     "of the unit's folder, with every string that has a translation replaced."),
             {{QStringLiteral("lang"), QStringLiteral("LANG"),
               QT_TRANSLATE_NOOP("", "the subfolder; by default the language of the catalog's "
                                     "folder, Language header or file name")},
              {QStringLiteral("include-fuzzy"), QString(),
               QT_TRANSLATE_NOOP("", "use fuzzy translations too; without it they are left out")}}},
            {QStringLiteral("extract"),
             QStringLiteral("PATH..."),
             1,
             -1,
             QT_TRANSLATE_NOOP(
                 "",
                 "Write the PO template of every string Orvane would translate in the units\n"
                 "(.pas, .pp, .dpr, .lpr, .inc), forms (.dfm, .lfm) and string tables (.rsj,\n"
                 ".lrj) of PATH: a folder is searched with its subfolders, a unit brings its\n"
                 "form. Delphi sources get one entry per text, with its places and FILE:LINE\n"
                 "references; a Lazarus project the IDE's shape, each place as \"#: unit.ident\"\n"
                 "and, for a text in several places, as its context."),
             {{QStringLiteral("output"), QStringLiteral("FILE"),
               QT_TRANSLATE_NOOP("", "write the template to FILE; without it or with \"-\", to "
                                     "standard output")},
              {QStringLiteral("project"), QStringLiteral("NAME"),
               QT_TRANSLATE_NOOP("", "the header's Project-Id-Version")},
              {QStringLiteral("contexts-from"), QStringLiteral("FILE"),
               QT_TRANSLATE_NOOP("", "a Lazarus project's earlier template or catalog: a text "
                                     "keeps the context it has there at its place")},
              {QStringLiteral("keep-going"), QString(),
               QT_TRANSLATE_NOOP("", "report a file that cannot be read and go on (exit status "
                                     "1 all the same); without it nothing is written")}}},
        }};
    return program;
}

namespace {

// Gathers the options, lets MakeTemplate do the work and writes its text. An exception before the
// output step leaves nothing written and ends as a file error.
int RunExtract(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    const TProgramCommandLine& program = OrvaneCommandLine();
    try {
        bool detectUtf8 = true;
        TTemplateOptions options;
        options.CodePage = ConfiguredCodePage(cl.DesignOptions, detectUtf8);
        options.DetectUtf8 = detectUtf8;
        options.Project = cl.Value(QStringLiteral("project"));
        options.KeepGoing = cl.Has(QStringLiteral("keep-going"));
        options.ContextsFrom = cl.Value(QStringLiteral("contexts-from"));
        // Errors listed in the result don't stop the output: they are reported, the template is
        // written all the same, and the status at the end is esFileError.
        const TTemplateResult result = MakeTemplate(cl.Files, options);
        for (const QString& error : result.Errors)
            ReportFileError(program, error, err);
        // "-" is standard output, as for the tools a template goes on to.
        if (cl.Has(QStringLiteral("output")) && cl.Value(QStringLiteral("output")) != u"-") {
            SaveTemplate(cl.Value(QStringLiteral("output")), result.Text);
        } else {
            out.flush();
            out << QString::fromUtf8(result.Text);
        }
        return result.Errors.isEmpty() ? esDone : esFileError;
    } catch (const Exception& e) {
        return ReportFileError(program, e.Message(), err);
    }
}

} // namespace

// Needs cl.Mode set. Each failed step returns at once, and nothing goes to out before the unit is
// scanned and its translations are found.
int RunOrvaneCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    const TProgramCommandLine& program = OrvaneCommandLine();
    if (cl.Mode->Name == u"extract") return RunExtract(cl, out, err);
    // Tested before a file is looked at, so that a bad code ends as wrong usage even when the
    // files are unreadable too.
    if (cl.Has(QStringLiteral("lang")) && !IsLanguageCode(cl.Value(QStringLiteral("lang"))))
        return ReportUsageError(
            program,
            Format(Translate("--lang=%s is no language code (letters, digits, \"_\", \"-\" and "
                             "\"@\")"),
                   cl.Value(QStringLiteral("lang"))),
            err);
    const QString& catalog = cl.Files[0];
    const QString& unit = cl.Files[1];
    // The catalog comes first: when neither file can be read, the message names the catalog alone.
    for (const QString& file : {catalog, unit})
        if (const QString error = UnreadableFileError(file); !error.isEmpty()) {
            return ReportFileError(program, error, err);
        }
    try {
        bool detectUtf8 = true;
        // ConfiguredCodePage also fills detectUtf8, so the flag can be passed on only after this
        // line.
        TUnitTranslator translator(ConfiguredCodePage(cl.DesignOptions, detectUtf8));
        translator.SetDetectUtf8(detectUtf8);
        translator.IncludeFuzzy = cl.Has(QStringLiteral("include-fuzzy"));
        // A failed load comes back as a message, empty on success, whereas a failed scan throws.
        const QString message = translator.LoadPoFile(catalog);
        if (!message.isEmpty()) return ReportFileError(program, message, err);
        try {
            translator.ScanUnit(unit);
        } catch (const Exception&) {
            // Another kind of file breaks the unit grammar early: say what it is not.
            if (translator.scanner.ErrorLine() == 0 || translator.scanner.IsPascalSource()) throw;
            return ReportFileError(program, FileMessage(unit, Translate("not a Pascal unit")), err);
        }
        // A scan can also end without an exception on another kind of file, which gets the same
        // answer.
        if (!translator.scanner.IsPascalSource()) {
            return ReportFileError(program, FileMessage(unit, Translate("not a Pascal unit")), err);
        }
        // Needs both the loaded catalog and the scanned strings; the printing and the replacing
        // below work on its result.
        translator.FindTranslations();
        if (cl.Mode->Name == u"list") {
            PrintRows(translator.strings, cl.Has(QStringLiteral("json")), out);
            return esDone;
        }
        // Set after the catalog is loaded and before the copy is written; without the option the
        // translator's own value stands.
        if (cl.Has(QStringLiteral("lang"))) translator.Lang = cl.Value(QStringLiteral("lang"));
        const TReplaceResult result = translator.ReplaceStrings();
        for (const TReplaceMessage& m : result.Messages)
            out << m.Text << '\n';
        // One written file is enough for esDone, whatever messages were printed; the status is
        // esFileError when nothing was written.
        return result.Written.isEmpty() ? esFileError : esDone;
    } catch (const Exception& e) {
        return ReportFileError(program, e.Message(), err);
    }
}
