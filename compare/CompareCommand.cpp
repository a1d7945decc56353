#include "CompareCommand.h"

#include "CompareEngine.h"
#include "Exception.h"
#include "Format.h"
#include "Translate.h"

#include <QFileInfo>

namespace {

// Nothing is changed before a load in the command mode, so the engine never asks; a save
// failure is reported by the caller from the save's result.
class THeadlessDialogs : public TCompareDialogs {
public:
    bool ConfirmDialog(const QString&) override { return false; }
    void ErrorDialog(const QString&) override {}
    void OpenDocument(const QString&) override {}
};

struct TCommandLine {
    bool Diff = false;
    bool Merge = false;
    bool Json = false;
    bool Help = false;
    bool Version = false;
    bool HasProject = false;
    QString Project;
    QStringList Files;
    QString Error;
};

// The whole of the command line's reading, kept in one place so it can move onto a shared
// command-line module.
TCommandLine ParseArgs(const QStringList& args) {
    TCommandLine cl;
    for (const QString& arg : args) {
        if (arg == u"--diff")
            cl.Diff = true;
        else if (arg == u"--merge")
            cl.Merge = true;
        else if (arg == u"--json")
            cl.Json = true;
        else if (arg == u"--help")
            cl.Help = true;
        else if (arg == u"--version")
            cl.Version = true;
        else if (arg.startsWith(u"--project=")) {
            cl.HasProject = true;
            cl.Project = arg.sliced(10);
        } else if (arg.startsWith(u"--"))
            cl.Error = Format(Translate("Unknown option: %s"), arg);
        else if (arg.startsWith(u'-') && arg.size() > 1)
            continue; // the window's own options (-lang:de ...) mean nothing here
        else
            cl.Files.append(arg);
    }
    if (cl.Error.isEmpty() && !cl.Help && !cl.Version) {
        if (cl.Diff == cl.Merge)
            cl.Error = Translate("Give either --diff or --merge.");
        else if (cl.Json && !cl.Diff)
            cl.Error = Translate("--json goes with --diff only.");
        else if (cl.HasProject && !cl.Merge)
            cl.Error = Translate("--project goes with --merge only.");
        else if (cl.Files.size() != 2)
            cl.Error = Translate("Give the po file to be edited and the comparison file.");
    }
    return cl;
}

QString HelpText() {
    return Translate("Compare and merge translations in two po files") + QStringLiteral("\n\n") +
           Translate("Usage: tessaly [EDITFILE [COMPFILE]]\n"
                     "       tessaly --diff [--json] EDITFILE COMPFILE\n"
                     "       tessaly --merge [--project=ID] EDITFILE COMPFILE\n"
                     "\n"
                     "  --diff          list the message ids whose translations differ\n"
                     "  --json          with --diff: the differing entries as JSON\n"
                     "  --merge         copy every differing translation from COMPFILE into\n"
                     "                  EDITFILE and save it; the old file stays as EDITFILE.bak\n"
                     "  --project=ID    with --merge: also copy the header data, ID being the\n"
                     "                  project id\n"
                     "  --help          show this help\n"
                     "  --version       show the version\n");
}

// An id on one line: backslash, line feed, carriage return, tab and the NUL between the
// singular and plural id written as C escapes.
QString OneLine(const QString& id) {
    QString out;
    out.reserve(id.size());
    for (const QChar qc : id) {
        switch (qc.unicode()) {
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
        case 0:
            out += u"\\0";
            break;
        default:
            out += qc;
        }
    }
    return out;
}

void WriteDiffJson(const TCompareEngine& engine, QTextStream& out) {
    out << "{\"edit\": " << JsonString(engine.EditFile)
        << ", \"comparison\": " << JsonString(engine.CompFile)
        << ", \"entries\": " << engine.RefList().TotalEntries() << ", \"different\": [";
    for (int i = 0; i < engine.IdCount(); ++i) {
        const QString& id = engine.IdAt(i);
        const TPoEntry* e = engine.RefList().FindEntry(id, engine.CtxtAt(i));
        const TPoEntry* c = engine.EdList().FindEntry(id, engine.CtxtAt(i));
        const std::optional<QString>& context = engine.CtxtAt(i);
        out << (i ? ",\n  " : "\n  ") << "{\"id\": " << JsonString(id) << ", \"context\": "
            << (context ? JsonString(*context) : QStringLiteral("null"))
            << ", \"edit\": " << JsonString(e->MsgStr)
            << ", \"comparison\": " << JsonString(c->MsgStr) << ", \"editLine\": " << e->IdLine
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
        if (json)
            WriteFailureJson(loaded.Failure, out);
        else
            err << loaded.Failure.Message() << Qt::endl;
        return 1;
    }
    if (json) {
        WriteDiffJson(engine, out);
    } else {
        for (int i = 0; i < engine.IdCount(); ++i)
            out << OneLine(engine.IdAt(i)) << '\n';
    }
    return 0;
}

int RunMerge(TCompareEngine& engine, const TCommandLine& cl, QTextStream& out, QTextStream& err) {
    const TLoadResult loaded = engine.LoadFiles(true);
    if (!loaded) {
        err << loaded.Failure.Message() << Qt::endl;
        return 1;
    }
    if (loaded.Differing == 0) {
        out << Translate("No different strings found!") << Qt::endl;
        return 0;
    }
    const int copied = engine.bbCopyAllClick().Copied;
    if (cl.HasProject && !engine.CopyHeader(cl.Project)) {
        err << Translate("The header data could not be copied.") << Qt::endl;
        return 1;
    }
    const TSaveResult saved = engine.bbSaveClick();
    if (!saved) {
        err << saved.Error << Qt::endl;
        return 1;
    }
    out << Format(Translate("%u translations copied"), copied) << Qt::endl;
    return 0;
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

bool IsCompareCommand(const QStringList& args) {
    for (const QString& arg : args)
        if (arg == u"--diff" || arg == u"--merge" || arg == u"--help" || arg == u"--version")
            return true;
    return false;
}

int RunCompareCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    const TCommandLine cl = ParseArgs(args);
    if (cl.Help) {
        out << HelpText();
        return 0;
    }
    if (cl.Version) {
        out << "tessaly " << QStringLiteral(QLT_VERSION) << Qt::endl;
        return 0;
    }
    if (!cl.Error.isEmpty()) {
        err << cl.Error << Qt::endl << Translate("Try tessaly --help.") << Qt::endl;
        return 1;
    }

    THeadlessDialogs dialogs;
    TCompareEngine engine(dialogs);
    engine.EditFile = QFileInfo(cl.Files[0]).absoluteFilePath();
    engine.CompFile = QFileInfo(cl.Files[1]).absoluteFilePath();
    return cl.Diff ? RunDiff(engine, cl.Json, out, err) : RunMerge(engine, cl, out, err);
}
