/*
 * Runs the diff and merge modes without a window and returns the exit status. RunCompareCommand
 * builds an engine with silent dialogs, gives it the two absolute paths and passes it to RunDiff
 * or RunMerge, which both load the files before anything else. A diff only reads and prints, as
 * plain ids or as JSON; a merge copies translations, then the header data if asked, and saves
 * last, so an earlier failure leaves the save undone.
 */
#include "compare/CompareCommand.h"

#include "compare/CompareEngine.h"
#include "platform/Exception.h"
#include "platform/ExitMemory.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFileInfo>

#include <memory>

namespace {

// Nothing is changed before a load in the command mode, so the engine never asks; a save
// failure is reported by the caller from the save's result.
class THeadlessDialogs : public TCompareDialogs {
public:
    // Answers no to whatever the engine might ask, so a run can never wait for a user.
    bool ConfirmDialog(const QString&) override { return false; }
    void ErrorDialog(const QString&) override {}
    void OpenDocument(const QString&) override {}
};

// An id on one line: backslash, line feed, carriage return and tab written as C escapes.
QString OneLine(const QString& id) {
    QString out;
    out.reserve(id.size());
    for (const QChar qc : id) {
        switch (qc.unicode()) {
        case u'\\':
            // Without this, an id holding a backslash and an "n" would print the same as one
            // holding a line feed.
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            out += qc;
        }
    }
    return out;
}

QString JsonArray(const QStringList& texts) {
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < texts.size(); ++i)
        out += (i ? QStringLiteral(", ") : QString()) + JsonString(texts[i]);
    return out + u']';
}

// Each id the engine lists must be present in both lists, as the found entries are used without a
// null check. "edit" values come from RefList() and "comparison" values from EdList(). A missing
// plural or context is written as null, which keeps it apart from an empty string.
void WriteDiffJson(const TCompareEngine& engine, QTextStream& out) {
    out << "{\"edit\": " << JsonString(engine.EditFile)
        << ", \"comparison\": " << JsonString(engine.CompFile)
        << ", \"entries\": " << engine.RefList().TotalEntries() << ", \"different\": [";
    for (int i = 0; i < engine.IdCount(); ++i) {
        const QString& id = engine.IdAt(i);
        const TPoEntry* e = engine.RefList().FindEntry(id, engine.CtxtAt(i));
        const TPoEntry* c = engine.EdList().FindEntry(id, engine.CtxtAt(i));
        const std::optional<QString>& context = engine.CtxtAt(i);
        out << (i ? ",\n  " : "\n  ") << "{\"id\": " << JsonString(id) << ", \"idPlural\": "
            << (e->MsgIdPlural ? JsonString(*e->MsgIdPlural) : QStringLiteral("null"))
            << ", \"context\": " << (context ? JsonString(*context) : QStringLiteral("null"))
            << ", \"edit\": " << JsonArray(e->Forms())
            << ", \"comparison\": " << JsonArray(c->Forms()) << ", \"editLine\": " << e->IdLine
            << ", \"comparisonLine\": " << c->IdLine
            << ", \"editFuzzy\": " << (e->Fuzzy ? "true" : "false") << "}";
    }
    out << (engine.IdCount() ? "\n]}\n" : "]}\n");
}

void WriteFailureJson(const TFileFailure& failure, QTextStream& out) {
    out << "{\"error\": " << JsonString(failure.Message())
        << ", \"file\": " << JsonString(failure.File) << ", \"line\": " << failure.Line
        << ", \"reason\": " << JsonString(failure.Reason) << "}\n";
}

int RunDiff(TCompareEngine& engine, bool json, QTextStream& out, QTextStream& err) {
    const TLoadResult loaded = engine.LoadFiles(true);
    if (!loaded) {
        if (!json) return ReportFileError(TessalyCommandLine(), loaded.Failure.Message(), err);
        // In JSON mode the failure goes to out, not err, so a program reading the output gets one
        // JSON object either way; the status tells the two apart.
        WriteFailureJson(loaded.Failure, out);
        return esFileError;
    }
    if (json) {
        WriteDiffJson(engine, out);
    } else {
        for (int i = 0; i < engine.IdCount(); ++i)
            out << OneLine(engine.IdAt(i)) << '\n';
    }
    // Differences do not change the status: it is esDone whether or not any were listed.
    return esDone;
}

int RunMerge(TCompareEngine& engine, const TParsedCommandLine& cl, QTextStream& out,
             QTextStream& err) {
    const TLoadResult loaded = engine.LoadFiles(true);
    if (!loaded) {
        return ReportFileError(TessalyCommandLine(), loaded.Failure.Message(), err);
    }
    // Ends the run before the header step too, so with no differing translation the project option
    // has no effect and nothing is saved.
    if (loaded.Differing == 0) {
        out << Translate("No different strings found!") << Qt::endl;
        return esDone;
    }
    const int copied = engine.bbCopyAllClick().Copied;
    // Must come before the save to be part of the saved file. If the header copy fails, the
    // translations already copied in memory are not saved either.
    if (cl.Has(QStringLiteral("project")) &&
        !engine.CopyHeader(cl.Value(QStringLiteral("project")))) {
        return ReportFileError(TessalyCommandLine(),
                               Translate("The header data could not be copied."), err);
    }
    const TSaveResult saved = engine.bbSaveClick();
    if (!saved) {
        return ReportFileError(TessalyCommandLine(), saved.Error, err);
    }
    out << Format(Translate("%u translations copied"), copied) << Qt::endl;
    return esDone;
}

} // namespace

QString JsonString(QStringView text) {
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            if (c < 0x20) {
                out += u"\\u00";
                out += QLatin1Char(hex[c >> 4]);
                out += QLatin1Char(hex[c & 15]);
            } else {
                out += qc;
            }
        }
    }
    out += u'"';
    return out;
}

// The names "diff", "json" and "project" are looked up as literals in RunCompareCommand and
// RunMerge, so a change here must be made there as well. QT_TRANSLATE_NOOP only marks a text for
// translation; the table holds the source texts.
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
             QT_TRANSLATE_NOOP("", "List the message ids whose translations differ, without a "
                                   "window."),
             {{QStringLiteral("json"), QString(),
               QT_TRANSLATE_NOOP("", "the differing entries as one JSON object")}}},
            {QStringLiteral("merge"),
             QStringLiteral("EDITFILE COMPFILE"),
             2,
             2,
             QT_TRANSLATE_NOOP(
                 "", "Copy every differing translation from COMPFILE into EDITFILE and save\n"
                     "it; the old file stays as EDITFILE.bak."),
             {{QStringLiteral("project"), QStringLiteral("ID"),
               QT_TRANSLATE_NOOP("", "also copy the header data, ID being the project id")}}},
        }};
    return program;
}

// Call this only with a mode set and two files given, since both are used unchecked. Any mode not
// named "diff" runs as a merge, which writes to the edit file.
int RunCompareCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    struct TRun {
        // Must stay before Engine, whose constructor takes it: members are built in this order and
        // destroyed in reverse.
        THeadlessDialogs Dialogs;
        TCompareEngine Engine{Dialogs};
    };
    auto run = std::make_unique<TRun>();
    TCompareEngine& engine = run->Engine;
    engine.EditFile = QFileInfo(cl.Files[0]).absoluteFilePath();
    engine.CompFile = QFileInfo(cl.Files[1]).absoluteFilePath();
    const int status = cl.Mode->Name == u"diff"
                           ? RunDiff(engine, cl.Has(QStringLiteral("json")), out, err)
                           : RunMerge(engine, cl, out, err);
    // The run ends the program; everything it wrote is written.
    LeaveToProcessEnd(std::move(run));
    return status;
}
