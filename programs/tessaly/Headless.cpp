/*
 * Runs the modes of tessaly that need no window, turning a parsed command line into output on out,
 * messages on err and an exit status. RunCompareCommand picks the mode by its name in the table
 * TessalyCommandLine builds. merge3, changes, textconv and update go their own way, while diff and
 * merge share a TCompareEngine that has to be given both file names and loaded before its lists
 * are read. A merge then plans, records what it will report, applies and saves, in that order.
 * Large JSON goes piece by piece through JsonSink, small objects through WriteJson.
 */
#include "programs/tessaly/Headless.h"

#include "programs/tessaly/ChangesCommand.h"

#include "compare/CompareEngine.h"
#include "compare/Merge3.h"
#include "compare/Update.h"
#include "platform/Exception.h"
#include "platform/ExitMemory.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/JsonStream.h"
#include "platform/Translate.h"
#include "statistics/CatalogTree.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <numeric>

namespace {

// Nothing is changed before a load in the command mode, so the engine never asks; a save
// failure is reported by the caller from the save's result.
class THeadlessDialogs : public TCompareDialogs {
public:
    // Any question gets the answer no, and its text is dropped: there is nobody to ask.
    bool ConfirmDialog(const QString&) override { return false; }
    void ErrorDialog(const QString&) override {}
    void OpenDocument(const QString&) override {}
};

// An absent text becomes null and an empty one stays "", so a reader of the JSON can tell an entry
// without context from one whose context is empty; in a catalog those are two different entries.
QJsonValue OptionalText(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// What identifies an entry, as every group of the JSON output begins its objects.
QJsonObject JsonIdentity(const TPoEntry& po) {
    return {{QStringLiteral("id"), po.MsgId},
            {QStringLiteral("idPlural"), OptionalText(po.MsgIdPlural)},
            {QStringLiteral("context"), OptionalText(po.MsgCtxt)}};
}

// One entry that both catalogs have, with the translations of each. The index i counts in the
// engine's list of differing ids, from 0 to IdCount() - 1. Both lookups are dereferenced untested,
// so the id and context at i must be in both lists.
QJsonObject DifferentJson(const TCompareEngine& engine, int i) {
    // Mind the names: RefList() holds the catalog that is edited and EdList() the one it is
    // compared with, as the keys filled from e and c below show.
    const TPoEntry* e = engine.RefList().FindEntry(engine.IdAt(i), engine.CtxtAt(i));
    const TPoEntry* c = engine.EdList().FindEntry(engine.IdAt(i), engine.CtxtAt(i));
    QJsonObject object = JsonIdentity(*e);
    QJsonArray forms;
    for (int form : engine.DifferingForms(i))
        forms.append(form);
    object.insert(QStringLiteral("edit"), QJsonArray::fromStringList(e->Forms()));
    object.insert(QStringLiteral("comparison"), QJsonArray::fromStringList(c->Forms()));
    object.insert(QStringLiteral("differentForms"), forms);
    object.insert(QStringLiteral("editLine"), e->IdLine);
    object.insert(QStringLiteral("comparisonLine"), c->IdLine);
    // Only the edited catalog's flag is given for a differing entry; there is no "comparisonFuzzy"
    // in this object, although OneSidedJson writes one for an entry only the comparison has.
    object.insert(QStringLiteral("editFuzzy"), e->Fuzzy);
    return object;
}

// The side is the stem of the keys: "edit" gives "edit", "editLine" and "editFuzzy". Callers pass
// "edit" or "comparison", so the keys match those of DifferentJson and a reader can treat both
// kinds of object alike.
QJsonObject OneSidedJson(const TPoEntry& po, const QString& side) {
    QJsonObject object = JsonIdentity(po);
    object.insert(side, QJsonArray::fromStringList(po.Forms()));
    object.insert(side + QStringLiteral("Line"), po.IdLine);
    object.insert(side + QStringLiteral("Fuzzy"), po.Fuzzy);
    return object;
}

// The whole text is built in memory and goes through the text stream, hence in order with other
// text written to it. That suits the small objects of a failure or an update; documents that list
// entries use JsonSink.
void WriteJson(QTextStream& out, const QJsonObject& object) {
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// Where a document of many objects goes as it is made: the device out writes to, after what out
// holds, so that neither the document nor its text is held whole.
std::function<void(QByteArrayView)> JsonSink(QTextStream& out) {
    // Text still in the stream's buffer has to reach the device first, since the sink writes past
    // that buffer; without the flush, earlier text would come out after the JSON.
    out.flush();
    // The lambda keeps the bare device pointer, so the sink must not outlive the device, nor may
    // out be given another one meanwhile.
    if (QIODevice* device = out.device())
        return [device](QByteArrayView bytes) { device->write(bytes.data(), bytes.size()); };
    // A stream over a string has no device, so the bytes are turned back into text. Each piece is
    // decoded by itself and therefore has to end at a character's end. The lambda holds out by
    // reference.
    return [&out](QByteArrayView bytes) { out << QString::fromUtf8(bytes); };
}

// The objects are complete values that no longer refer to the engine, which is what lets RunMerge
// make them before ApplyMerge and write them after it. They keep the order of listed, and an empty
// list gives an empty array.
QJsonArray DifferentObjects(const TCompareEngine& engine, const std::vector<int>& listed) {
    QJsonArray objects;
    for (int i : listed)
        objects.append(DifferentJson(engine, i));
    return objects;
}

// Reads through the entry pointers at once and keeps none of them, so the array stays valid when
// the catalogs change later.
QJsonArray OneSidedObjects(const std::vector<const TPoEntry*>& entries, const QString& side) {
    QJsonArray objects;
    for (const TPoEntry* po : entries)
        objects.append(OneSidedJson(*po, side));
    return objects;
}

// Every index of the engine's list, for example 0, 1, 2 when IdCount() is 3. With it RunDiff can
// use ListedLines, which otherwise takes the part of the list a merge plan chose.
std::vector<int> AllListed(const TCompareEngine& engine) {
    std::vector<int> listed(size_t(engine.IdCount()));
    std::iota(listed.begin(), listed.end(), 0);
    return listed;
}

// The members of both documents, keys in the order QJsonObject writes them (sorted), each group
// of entries written as it is walked.
void WriteDiffJson(const TCompareEngine& engine, QTextStream& out) {
    // The stream writes keys in the order of the calls, so their sorting is kept by hand here: a
    // new key has to go at its place in the alphabet, not at the end.
    TJsonStream json(JsonSink(out));
    json.BeginObject();
    json.Key(u"comparison").Value(engine.CompFile);
    json.Key(u"different").BeginArray();
    for (int i = 0; i < engine.IdCount(); ++i)
        json.Value(DifferentJson(engine, i));
    json.End();
    json.Key(u"edit").Value(engine.EditFile);
    // The figure counts the edited catalog's entries, not those of both.
    json.Key(u"entries").Value(qint64(engine.RefList().TotalEntries()));
    json.Key(u"onlyInComparison").BeginArray();
    for (const TPoEntry* po : engine.OnlyInComparison())
        json.Value(OneSidedJson(*po, QStringLiteral("comparison")));
    json.End();
    json.Key(u"onlyInEdit").BeginArray();
    for (const TPoEntry* po : engine.OnlyInEdit())
        json.Value(OneSidedJson(*po, QStringLiteral("edit")));
    json.End();
    // The End before this one closed the "onlyInEdit" array; this one closes the object begun at
    // the top. Each Begin needs its End in this nesting.
    json.End();
}

// An entry on one line of the text output, with its context when it has one.
QString EntryLine(const QString& id, const std::optional<QString>& context) {
    // The test is for presence, not for text: an entry whose context is empty still gets the
    // "(context: ...)" part and so differs on screen from one without any.
    return context ? Format(Translate("%s (context: %s)"), OneLine(id), OneLine(*context))
                   : OneLine(id);
}

// The title is written even when there are no lines, so a diff of equal catalogs still shows its
// three groups, each with a count of 0.
void WriteGroup(QTextStream& out, const QString& title, const QStringList& lines) {
    out << title << '\n';
    for (const QString& line : lines)
        out << "  " << line << '\n';
}

QStringList EntryLines(const std::vector<const TPoEntry*>& entries) {
    QStringList lines;
    for (const TPoEntry* po : entries)
        lines.append(EntryLine(po->MsgId, po->MsgCtxt));
    return lines;
}

// Looks each id and context up in the engine by index, so the lines have to be made while the
// indices still mean what they did when listed was filled.
QStringList ListedLines(const TCompareEngine& engine, const std::vector<int>& listed) {
    QStringList lines;
    for (int i : listed)
        lines.append(EntryLine(engine.IdAt(i), engine.CtxtAt(i)));
    return lines;
}

void WriteFailureJson(const TFileFailure& failure, QTextStream& out) {
    WriteJson(out, {{QStringLiteral("error"), failure.Message()},
                    {QStringLiteral("file"), failure.File},
                    {QStringLiteral("line"), failure.Line},
                    {QStringLiteral("reason"), failure.Reason}});
}

// With json the failure goes to out as an object, so that whoever parses out gets a document
// either way, and err stays empty. Otherwise the message goes to err and the status is what
// ReportFileError returns.
int ReportLoadFailure(const TLoadResult& loaded, bool json, QTextStream& out, QTextStream& err) {
    if (!json) return ReportFileError(TessalyCommandLine(), loaded.Failure.Message(), err);
    WriteFailureJson(loaded.Failure, out);
    return esFileError;
}

// Loads the two catalogs, whose names the caller has set in the engine, and writes the three
// groups. Finding differences is no failure: the status is esDone whether or not the catalogs are
// equal.
int RunDiff(TCompareEngine& engine, bool json, QTextStream& out, QTextStream& err) {
    const TLoadResult loaded = engine.LoadFiles(true);
    if (!loaded) return ReportLoadFailure(loaded, json, out, err);
    if (json) {
        WriteDiffJson(engine, out);
        return esDone;
    }
    // The count is passed twice on purpose: TranslatePlural takes it to choose between the
    // singular and plural wording, Format puts it in place of %u.
    WriteGroup(out,
               Format(TranslatePlural("%u different translation", "%u different translations",
                                      engine.IdCount()),
                      engine.IdCount()),
               ListedLines(engine, AllListed(engine)));
    // The count and the lines come from the same list, so they agree; the title has the bare file
    // name, while the JSON form gives the full path.
    WriteGroup(out,
               Format(Translate("%u only in %s"), int(engine.OnlyInEdit().size()),
                      QFileInfo(engine.EditFile).fileName()),
               EntryLines(engine.OnlyInEdit()));
    WriteGroup(out,
               Format(Translate("%u only in %s"), int(engine.OnlyInComparison().size()),
                      QFileInfo(engine.CompFile).fileName()),
               EntryLines(engine.OnlyInComparison()));
    return esDone;
}

// Merges the comparison catalog into the edited one. Up to ApplyMerge the run only reads and
// plans, so a failed load, two languages or --dry-run end or pass it with nothing saved. Warnings
// go to err in both output forms, the report to out.
int RunMerge(TCompareEngine& engine, const TParsedCommandLine& cl, QTextStream& out,
             QTextStream& err) {
    const bool json = cl.Has(QStringLiteral("json"));
    const bool dryRun = cl.Has(QStringLiteral("dry-run"));
    TMergeChoices choices;
    choices.OnlyUntranslated = cl.Has(QStringLiteral("only-untranslated"));
    choices.AddNew = cl.Has(QStringLiteral("add-new"));
    // These switches are set before the load. The merge never reads OnlyInEdit(), so it does not
    // ask for that list; comments of new entries are kept only when --add-new may carry them over.
    engine.ListOnlyInEdit = false;
    engine.KeepNewComments = choices.AddNew;
    const TLoadResult loaded = engine.LoadFiles(true);
    if (!loaded) return ReportLoadFailure(loaded, json, out, err);
    // Only a warning: the run goes on.
    if (const QString problem = engine.PluralFormsProblem(); !problem.isEmpty())
        err << TessalyCommandLine().Program << ": "
            << FileMessage(engine.EditFile,
                           Format(Translate("its Plural-Forms line is not used, plural entries "
                                            "keep their own number of forms: %s"),
                                  problem))
            << '\n';
    // The pair holds the edited catalog's language first and the comparison's second, whereas the
    // message names the comparison first; hence the crossed order of the arguments below.
    if (const auto languages = engine.OtherLanguage();
        languages && !cl.Has(QStringLiteral("any-language"))) {
        // Both catalogs read: a check did not pass.
        ReportFileError(
            TessalyCommandLine(),
            Format(Translate("%s is a catalog of %s and %s one of %s: catalogs of two languages "
                             "are merged only with --any-language"),
                   engine.CompFile, languages->second, engine.EditFile, languages->first),
            err);
        // The status ReportFileError returns is dropped in favour of this one, so that a script
        // can tell a refused merge from a file that could not be read. With --json, too, the
        // message is text on err and out gets nothing.
        return esCheckFailed;
    }
    const bool project = cl.Has(QStringLiteral("project"));
    // The plan holds indices into the differing list for Copies and Refused and entry pointers for
    // Additions. It is const, so it is the same plan that is reported, applied and counted.
    const TMergePlan plan = engine.PlanMerge(choices);
    // Nothing to copy leaves the file as it is, header and all.
    const auto header = project && !plan.IsEmpty()
                            ? engine.HeaderCopy(cl.Value(QStringLiteral("project")))
                            : std::vector<std::pair<TPoHeaderIds, QString>>();
    // Reported before anything changes: copying moves what the entries show.
    const QJsonArray copiedJson = json ? DifferentObjects(engine, plan.Copies) : QJsonArray();
    const QJsonArray addedJson =
        json ? OneSidedObjects(plan.Additions, "comparison") : QJsonArray();
    const QJsonArray refusedJson = json ? DifferentObjects(engine, plan.Refused) : QJsonArray();
    // Either the JSON arrays or these text lists are filled, never both; the unused form stays
    // empty.
    const QStringList copied = json ? QStringList() : ListedLines(engine, plan.Copies);
    const QStringList added = json ? QStringList() : EntryLines(plan.Additions);
    // Refused translations are named on err even with --json, where they are also in the "refused"
    // array, so a text user learns of them as well.
    for (int i : plan.Refused) {
        // Without a declared number of forms, the entry's own number is the measure.
        const QString line = EntryLine(engine.IdAt(i), engine.CtxtAt(i));
        // The entry is looked up for the second message only, which needs its number of
        // translations; a lookup that finds nothing counts as 0.
        const TPoEntry* e = engine.RefList().FindEntry(engine.IdAt(i), engine.CtxtAt(i));
        err << TessalyCommandLine().Program << ": "
            << (engine.PluralForms() > 0
                    ? Format(Translate("not copied, its plural forms are not the %u of the "
                                       "catalog: %s"),
                             engine.PluralForms(), line)
                    : Format(Translate("not copied, its plural forms are not the %u the entry "
                                       "has: %s"),
                             int(e ? e->Translations.size() : 0), line))
            << '\n';
    }
    // With --json an empty plan does not end here: it skips the saving below and still gives an
    // object, with empty "copied" and "added" arrays.
    if (plan.IsEmpty() && !json) {
        out << Translate("No different strings found!") << Qt::endl;
        return esDone;
    }
    // The entries are merged first, then the header, and both are saved together. If the header
    // cannot be copied the run returns before the save is called, so the merged entries are not
    // saved without the header that was asked for.
    if (!dryRun && !plan.IsEmpty()) {
        engine.ApplyMerge(plan);
        if (project && !engine.CopyHeader(cl.Value(QStringLiteral("project"))))
            return ReportFileError(TessalyCommandLine(),
                                   Translate("The header data could not be copied."), err);
        // The dialogs of this mode stay silent, so the result is the only sign of a failed save;
        // it has to be tested before anything is reported as copied.
        const TSaveResult saved = engine.bbSaveClick();
        if (!saved) return ReportFileError(TessalyCommandLine(), saved.Error, err);
    }
    if (json) {
        QJsonObject fields;
        for (const auto& [field, value] : header)
            fields.insert(PoHeaderName(field), value);
        // The keys again have to be called in sorted order. The arrays were made before the merge,
        // but "entries" is read now, after it; with --dry-run nothing was applied and the count is
        // that of the catalog as loaded.
        TJsonStream stream(JsonSink(out));
        stream.BeginObject();
        stream.Key(u"added").Value(addedJson);
        stream.Key(u"comparison").Value(engine.CompFile);
        stream.Key(u"copied").Value(copiedJson);
        stream.Key(u"dryRun").Value(dryRun);
        stream.Key(u"edit").Value(engine.EditFile);
        stream.Key(u"entries").Value(qint64(engine.RefList().TotalEntries()));
        // Null says that no header field is copied, because --project was not given, the plan is
        // empty or HeaderCopy returned nothing.
        stream.Key(u"header").Value(header.empty() ? QJsonValue(QJsonValue::Null)
                                                   : QJsonValue(fields));
        stream.Key(u"refused").Value(refusedJson);
        stream.End();
        return esDone;
    }
    // These lines are printed only now, so that a failed save leaves no "copy:" lines on out for
    // changes that never reached the file.
    for (const QString& line : copied)
        out << Format(Translate("copy: %s"), line) << '\n';
    for (const QString& line : added)
        out << Format(Translate("add: %s"), line) << '\n';
    for (const auto& [field, value] : header)
        out << Format(Translate("header: %s %s"), PoHeaderKeys[field], OneLine(value)) << '\n';
    // The same lines as in a real run came before; only the closing sentence says that they would
    // be copied.
    if (dryRun) {
        out << Format(TranslatePlural("%u translation would be copied",
                                      "%u translations would be copied", plan.Copies.size()),
                      int(plan.Copies.size()))
            << Qt::endl;
        if (choices.AddNew)
            out << Format(TranslatePlural("%u entry would be added", "%u entries would be added",
                                          plan.Additions.size()),
                          int(plan.Additions.size()))
                << Qt::endl;
        return esDone;
    }
    out << Format(TranslatePlural("%u translation copied", "%u translations copied",
                                  plan.Copies.size()),
                  int(plan.Copies.size()))
        << Qt::endl;
    // With --add-new the count is printed even when it is 0, so the user sees that the option was
    // heeded.
    if (choices.AddNew)
        out << Format(TranslatePlural("%u entry added", "%u entries added", plan.Additions.size()),
                      int(plan.Additions.size()))
            << Qt::endl;
    return esDone;
}

// Version control takes any other status than 0 for a merge that left conflicts; a merge
// that wrote nothing, since an input is no catalog or the result could not be written, has a
// status of its own.
constexpr int esConflicts = 1;
constexpr int esMergeRefused = 4;

// The path version control merges (its %P) names the files in messages: BASE, OURS and
// THEIRS are temporary files whose names say nothing.
QString Merge3FileName(const TParsedCommandLine& cl, const QString& file) {
    // Without the optional fourth argument there is no better name, and the file's own is used.
    if (cl.Files.size() < 4) return file;
    const QString& path = cl.Files[3];
    // OURS is compared first, so it gets the plain path even if the same file was also given as
    // BASE or THEIRS. With the path po/de.po, BASE is shown as "po/de.po (common ancestor)". A
    // name that is none of the three comes back unchanged.
    if (file == cl.Files[1]) return path;
    if (file == cl.Files[0]) return Format(Translate("%s (common ancestor)"), path);
    if (file == cl.Files[2]) return Format(Translate("%s (theirs)"), path);
    return file;
}

// Runs the merge and turns its result into messages and one of three statuses: esMergeRefused on a
// failure, esConflicts when entries or header fields conflict, else esDone. It needs at least
// three files, in the order BASE, OURS, THEIRS.
int RunMerge3(const TParsedCommandLine& cl, QTextStream& err) {
    const QString& ours = cl.Files[1];
    const TMerge3Result merged = MergeCatalogs3(cl.Files[0], ours, cl.Files[2]);
    if (!merged.Failure.IsEmpty()) {
        // A copy, since merged is const. The reason can quote the input names in its text, so they
        // are replaced there as well as in File; without a PATH each name is replaced by itself.
        TFileFailure failure = merged.Failure;
        for (const QString& file : cl.Files.first(3))
            failure.Reason.replace(file, Merge3FileName(cl, file));
        failure.File = Merge3FileName(cl, failure.File);
        ReportFileError(TessalyCommandLine(), failure.Message(), err);
        return esMergeRefused;
    }
    const QString name = Merge3FileName(cl, ours);
    // Each conflict takes one line of the form name:line: text, with the name OURS is shown under.
    // A header field is tested for first, then an obsolete entry; only the remaining case has its
    // id and context printed.
    for (const TMerge3Conflict& c : merged.Conflicts) {
        const QString what =
            !c.Field.isEmpty() ? Format(Translate("merge conflict in the header field %s"), c.Field)
            : c.Obsolete       ? Translate("merge conflict in an obsolete entry")
                         : Format(Translate("merge conflict: %s"), EntryLine(c.Id, c.Context));
        err << name << ':' << c.Line << ": " << what << '\n';
    }
    err.flush();
    return merged.Conflicts.empty() ? esDone : esConflicts;
}

// Changed and Written are separate: a catalog without changes may still have been written, and the
// line then says so. For a changed one the four counts follow, for example "de.po: 120 kept, 3
// fuzzy, 5 new untranslated, 2 obsolete".
QString UpdateLine(const TUpdateResult& r, bool dryRun) {
    if (!r.Changed)
        return Format(r.Written ? Translate("%s: unchanged, written") : Translate("%s: unchanged"),
                      r.File);
    return Format(dryRun ? Translate("%s: %u kept, %u fuzzy, %u new untranslated, %u obsolete "
                                     "(not written)")
                         : Translate("%s: %u kept, %u fuzzy, %u new untranslated, %u obsolete"),
                  r.File, int(r.Counts.Kept), int(r.Counts.Fuzzy), int(r.Counts.Untranslated),
                  int(r.Counts.Obsolete));
}

// "error" is present for every catalog, null when it succeeded. A failed catalog therefore keeps
// its place in the JSON, while the text report leaves it to the message on err.
QJsonObject UpdateJson(const TUpdateResult& r) {
    QJsonObject object{{QStringLiteral("file"), r.File},
                       {QStringLiteral("changed"), r.Changed},
                       {QStringLiteral("written"), r.Written},
                       {QStringLiteral("kept"), qint64(r.Counts.Kept)},
                       {QStringLiteral("fuzzy"), qint64(r.Counts.Fuzzy)},
                       {QStringLiteral("untranslated"), qint64(r.Counts.Untranslated)},
                       {QStringLiteral("obsolete"), qint64(r.Counts.Obsolete)}};
    object.insert(QStringLiteral("error"), r.Failure.IsEmpty() ? QJsonValue(QJsonValue::Null)
                                                               : QJsonValue(r.Failure.Message()));
    return object;
}

// Updates all catalogs found from one template. Usage is checked and the template loaded before
// UpdateCatalogs is called, so a wrong option or an unreadable template stops the run before any
// catalog is updated.
int RunUpdate(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    const TProgramCommandLine& program = TessalyCommandLine();
    // Both an absent option and an empty one, "--template=", are refused.
    if (!cl.Has(QStringLiteral("template")) || cl.Value(QStringLiteral("template")).isEmpty())
        return ReportUsageError(program, Translate("--update needs --template=POT"), err);
    const bool json = cl.Has(QStringLiteral("json"));
    TUpdateOptions options;
    options.Fuzzy = !cl.Has(QStringLiteral("no-fuzzy"));
    options.DryRun = cl.Has(QStringLiteral("dry-run"));
    // Folders are resolved first because --output is checked against the catalogs found, not the
    // arguments: a folder with one catalog passes, a folder with two or with none is a usage
    // error.
    const QStringList files = FindCatalogs(cl.Files);
    if (cl.Has(QStringLiteral("output"))) {
        if (files.size() != 1)
            return ReportUsageError(program, Translate("--output takes one catalog"), err);
        options.Output = cl.Value(QStringLiteral("output"));
        // "-" is standard output, as for the tools a catalog goes on to.
        if (options.Output == u"-") options.Output = QStringLiteral("/dev/stdout");
    }
    auto pot = std::make_unique<TUpdateTemplate>();
    if (const TFileFailure failure = pot->Load(cl.Value(QStringLiteral("template")));
        !failure.IsEmpty())
        return ReportFileError(program, failure.Message(), err);
    const std::vector<TUpdateResult> results = UpdateCatalogs(*pot, files, options);
    // One failed catalog is enough for esFileError, but the loop goes on, so every result has its
    // messages written. A plural problem is only a warning and leaves the status alone.
    int status = esDone;
    for (const TUpdateResult& r : results) {
        if (!r.PluralProblem.isEmpty())
            err << program.Program << ": "
                << FileMessage(r.File,
                               Format(Translate("its Plural-Forms line is not used, plural "
                                                "suggestions keep their own number of forms: %s"),
                                      r.PluralProblem))
                << '\n';
        if (!r.Failure.IsEmpty()) {
            status = esFileError;
            err << program.Program << ": " << r.Failure.Message() << '\n';
        }
    }
    // A catalog written to standard output leaves no room for the report there.
    const bool toStdout = options.Output == u"/dev/stdout";
    if (json) {
        QJsonArray catalogs;
        for (const TUpdateResult& r : results)
            catalogs.append(UpdateJson(r));
        const QJsonObject object{{QStringLiteral("catalogs"), catalogs},
                                 {QStringLiteral("dryRun"), options.DryRun},
                                 {QStringLiteral("template"), pot->File()}};
        // In this case the JSON shares err with the warnings and failures written above, so err as
        // a whole need not be one JSON document.
        if (toStdout)
            err << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
        else
            WriteJson(out, object);
    } else {
        for (const TUpdateResult& r : results)
            if (r.Failure.IsEmpty())
                (toStdout ? err : out) << UpdateLine(r, options.DryRun) << '\n';
    }
    out.flush();
    err.flush();
    // pot is given away here, so its last use, pot->File() in the report, has to come earlier.
    LeaveToProcessEnd(std::move(pot));
    return status;
}

} // namespace

// The table is built at the first call and the same object is returned from then on, so references
// to it stay valid. The two numbers of each mode are the fewest and most files it takes, with -1
// for the open-ended PATH... of update. QT_TRANSLATE_NOOP only marks a text for translators; the
// table holds the untranslated wording. Mode and option names are repeated as literals where they
// are tested, so a renaming has to be made in both places.
const TProgramCommandLine& TessalyCommandLine() {
    static const TProgramCommandLine program{
        QStringLiteral("tessaly"),
        QT_TRANSLATE_NOOP("", "Tessaly: compare two po catalogs and merge translations."),
        {
            {QString(),
             QStringLiteral("[EDITFILE [COMPFILE]]"),
             0,
             2,
             QT_TRANSLATE_NOOP("", "Compare the two catalogs in a window."),
             {}},
            {QStringLiteral("diff"),
             QStringLiteral("EDITFILE COMPFILE"),
             2,
             2,
             QT_TRANSLATE_NOOP("", "List the message ids whose translations differ and those\n"
                                   "only one catalog has, without a window."),
             {{QStringLiteral("json"), QString(),
               QT_TRANSLATE_NOOP("", "the three groups as one JSON object")}}},
            {QStringLiteral("merge"),
             QStringLiteral("EDITFILE COMPFILE"),
             2,
             2,
             QT_TRANSLATE_NOOP(
                 "", "Copy every differing translation from COMPFILE into EDITFILE and save\n"
                     "it; the old file stays as EDITFILE.bak."),
             {{QStringLiteral("project"), QStringLiteral("ID"),
               QT_TRANSLATE_NOOP("", "also copy the header data, ID being the project id")},
              {QStringLiteral("dry-run"), QString(),
               QT_TRANSLATE_NOOP("", "print what would be copied and write nothing")},
              {QStringLiteral("only-untranslated"), QString(),
               QT_TRANSLATE_NOOP("", "copy only into entries that have no translation")},
              {QStringLiteral("add-new"), QString(),
               QT_TRANSLATE_NOOP("", "also add the entries only COMPFILE has, at the end")},
              {QStringLiteral("any-language"), QString(),
               QT_TRANSLATE_NOOP("", "merge even when the two catalogs' languages differ")},
              {QStringLiteral("json"), QString(),
               QT_TRANSLATE_NOOP("", "what was copied and added as one JSON object")}}},
            {QStringLiteral("changes"),
             QStringLiteral("OLD NEW"),
             2,
             9,
             QT_TRANSLATE_NOOP(
                 "", "Show what changed from OLD to NEW, message by message: translations,\n"
                     "fuzzy flags and translator comments, messages added and removed;\n"
                     "references, extracted comments, previous ids, wrapping and order are\n"
                     "no changes. Also version control's external diff, with its seven\n"
                     "arguments."),
             {{QStringLiteral("json"), QString(),
               QT_TRANSLATE_NOOP("", "changed, added and removed messages as one JSON object")},
              {QStringLiteral("format"), QStringLiteral("FORMAT"),
               QT_TRANSLATE_NOOP("", "text (the default), markdown or json")},
              {QStringLiteral("color"), QStringLiteral("WHEN"),
               QT_TRANSLATE_NOOP("", "colour the text: always, never or auto (on a terminal)")}}},
            {QStringLiteral("textconv"),
             QStringLiteral("FILE"),
             1,
             1,
             QT_TRANSLATE_NOOP("", "Write FILE one line per message, in a stable order, for a\n"
                                   "line-based diff (version control's textconv)."),
             {}},
            {QStringLiteral("merge3"),
             QStringLiteral("BASE OURS THEIRS [PATH]"),
             3,
             4,
             QT_TRANSLATE_NOOP(
                 "", "Merge OURS and THEIRS, two versions of the catalog BASE, entry by entry\n"
                     "into OURS, as a merge driver of version control; messages name the\n"
                     "catalog PATH. Exit status 1 when entries conflict: they keep OURS'\n"
                     "translation, are marked fuzzy and hold THEIRS' in a comment; 4 when\n"
                     "an input is no catalog or the result could not be written: OURS stays\n"
                     "as it was."),
             {}},
            {QStringLiteral("update"),
             QStringLiteral("PATH..."),
             1,
             -1,
             QT_TRANSLATE_NOOP(
                 "", "Update each catalog of PATH (files, folders searched for *.po) from the\n"
                     "template: kept translations, fuzzy suggestions for new ids with their\n"
                     "previous id, obsolete entries for ids gone; a catalog in which no message\n"
                     "changes is not written."),
             {{QStringLiteral("template"), QStringLiteral("POT"),
               QT_TRANSLATE_NOOP("", "the template the catalogs are updated from")},
              {QStringLiteral("output"), QStringLiteral("FILE"),
               QT_TRANSLATE_NOOP("", "write the one catalog updated to FILE (\"-\": standard "
                                     "output)")},
              {QStringLiteral("no-fuzzy"), QString(),
               QT_TRANSLATE_NOOP("", "no suggestions: new ids stay untranslated")},
              {QStringLiteral("dry-run"), QString(),
               QT_TRANSLATE_NOOP("", "print what would change and write nothing")},
              {QStringLiteral("json"), QString(),
               QT_TRANSLATE_NOOP("", "one JSON object with each catalog's figures")}}},
        }};
    return program;
}

// cl.Mode must be set, and to a mode other than the nameless window one: whatever is not named in
// the tests below is run as a merge and reads two files. The table asks for exactly two with diff
// and merge.
int RunCompareCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    // The engine is constructed with the dialogs, so Dialogs has to stand first: members are built
    // in the order of declaration and destroyed in reverse.
    struct TRun {
        THeadlessDialogs Dialogs;
        TCompareEngine Engine{Dialogs};
    };
    // These four modes do without the engine and return before one is made.
    if (cl.Mode->Name == u"merge3") return RunMerge3(cl, err);
    if (cl.Mode->Name == u"changes") return RunChanges(cl, out, err);
    if (cl.Mode->Name == u"textconv") return RunTextconv(cl, out, err);
    if (cl.Mode->Name == u"update") return RunUpdate(cl, out, err);
    auto run = std::make_unique<TRun>();
    TCompareEngine& engine = run->Engine;
    // Relative names are resolved against the current folder, so the JSON and the messages that
    // print EditFile or CompFile give full paths whatever was typed.
    engine.EditFile = QFileInfo(cl.Files[0]).absoluteFilePath();
    engine.CompFile = QFileInfo(cl.Files[1]).absoluteFilePath();
    const int status = cl.Mode->Name == u"diff"
                           ? RunDiff(engine, cl.Has(QStringLiteral("json")), out, err)
                           : RunMerge(engine, cl, out, err);
    // The run ends the program; everything it wrote is written.
    LeaveToProcessEnd(std::move(run));
    return status;
}
