/*
 * Compares an old and a new PO catalog and writes the changed, added and removed messages as text,
 * Markdown or JSON; a second command writes one catalog as text. RunChanges settles the options,
 * lets LoadChanges fill a TCatalogChanges and passes it to one writer. Text and Markdown walk a
 * single list merged by InKeyOrder, while JSON keeps the three groups apart. The writers work on
 * pointers to the entries, so the comparison has to live until the output is done. A changed
 * message is held by its old entry, and AfterOf finds the new one.
 */
#include "programs/tessaly/ChangesCommand.h"

#include "compare/Changes.h"
#include "platform/ExitMemory.h"
#include "platform/Format.h"
#include "platform/JsonStream.h"
#include "platform/Translate.h"
#include "programs/tessaly/Headless.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <unistd.h>

namespace {

enum TOutputForm { ofText, ofMarkdown, ofJson };

// What the output marks, coloured for a terminal or with the signs of a word diff.
struct TMarks {
    // Settled once for a run by ColourWanted. Without colour, "old" removed shows as [-old-] and
    // "new" added as {+new+}.
    bool Colour = false;
    // Each coloured piece ends with a reset, so that its colour doesn't run on into the text after
    // it.
    QString Removed(const QString& text) const {
        return Colour ? QStringLiteral("\x1b[31m") + text + QStringLiteral("\x1b[m")
                      : QStringLiteral("[-") + text + QStringLiteral("-]");
    }
    QString Added(const QString& text) const {
        return Colour ? QStringLiteral("\x1b[32m") + text + QStringLiteral("\x1b[m")
                      : QStringLiteral("{+") + text + QStringLiteral("+}");
    }
    // Green for '+', red for '-', yellow for the remaining sign, '~'. The second arg() works on
    // the result of the first, which is fine as the colour numbers hold no % of their own.
    QString Sign(char sign) const {
        if (!Colour) return QString(QChar::fromLatin1(sign));
        const char* colour = sign == '+' ? "32" : sign == '-' ? "31" : "33";
        return QStringLiteral("\x1b[%1m%2\x1b[m").arg(QLatin1StringView(colour)).arg(sign);
    }
};

// Asks whether there is a context, not whether it has text: an empty context is still shown, as it
// makes another message than none.
QString MessageLabel(const TPoEntry& e) {
    return e.MsgCtxt ? Format(Translate("%s (context: %s)"), OneLine(e.MsgId), OneLine(*e.MsgCtxt))
                     : OneLine(e.MsgId);
}

// Forms count from 0, so the second form of a plural message is labelled [1]; a message without a
// plural gets no label.
QString FormLabel(const TPoEntry& e, int form) {
    return e.IsPlural() ? QStringLiteral(" [%1]").arg(form) : QString();
}

// Joins the pieces of MergedWords into one line. The pieces Same "Open ", Removed "file", Added
// "folder" give Open [-file-]{+folder+}; in colour a space parts file from folder, as the signs
// are missing there. Line breaks are taken out piece by piece, before the marks go on.
QString WordChanges(const QString& before, const QString& after, const TMarks& marks) {
    QString line;
    TWordPiece::TKind last = TWordPiece::Same;
    for (const TWordPiece& piece : MergedWords(before, after)) {
        const QString text = OneLine(piece.Text);
        // Colours alone would run a replaced word into its replacement.
        if (marks.Colour && last == TWordPiece::Removed && piece.Kind == TWordPiece::Added)
            line += u' ';
        line += piece.Kind == TWordPiece::Same      ? text
                : piece.Kind == TWordPiece::Removed ? marks.Removed(text)
                                                    : marks.Added(text);
        last = piece.Kind;
    }
    return line;
}

// The messages of the three kinds in one walk order, so that a reader finds each where the
// catalog has it.
struct TListedChange {
    char Sign; // '~' changed, '+' added, '-' removed
    // Not owned. For '~' this is the entry of the old catalog.
    const TPoEntry* Entry;
};

// Merges the three groups into one sorted list of pointers; the comparison has to outlive it.
std::vector<TListedChange> InKeyOrder(const TCatalogComparison& compared) {
    std::vector<TListedChange> all;
    all.reserve(compared.Differing.size() + compared.OnlyInFirst.size() +
                compared.OnlyInSecond.size());
    for (const TPoEntry* e : compared.Differing)
        all.push_back({'~', e});
    for (const TPoEntry* e : compared.OnlyInSecond)
        all.push_back({'+', e});
    for (const TPoEntry* e : compared.OnlyInFirst)
        all.push_back({'-', e});
    // A stable sort, so entries that rank equal keep the order they were added in: changed, then
    // added, then removed. This keeps the output the same from run to run.
    std::stable_sort(all.begin(), all.end(), [](const TListedChange& a, const TListedChange& b) {
        return TPoEntryList::KeyOrderLess(a.Entry, b.Entry);
    });
    return all;
}

// A message added or removed: one line when it has no translation, else one a form.
void WriteOneSided(QTextStream& out, const TMarks& marks, char sign, const TPoEntry& e) {
    const QString head = marks.Sign(sign) + u' ' + MessageLabel(e);
    const QString fuzzy = e.Fuzzy ? QStringLiteral(" (") + Translate("fuzzy") + u')' : QString();
    // Without this return an untranslated message would print a line with nothing after the colon.
    if (!e.HasTranslation()) {
        out << head << fuzzy << '\n';
        return;
    }
    // The fuzzy note stands on the first form alone. A fuzzy plural "file" added with forms a and
    // b gives "+ file [0] (fuzzy): a" and "+ file [1]: b".
    for (qsizetype form = 0; form < e.Translations.size(); ++form)
        out << head << FormLabel(e, int(form)) << (form == 0 ? fuzzy : QString()) << ": "
            << OneLine(e.Translations[form]) << '\n';
}

// Writes a line for each changed form, then one for the translator comments if they differ. A
// change of the fuzzy state is noted on the first line written and then cleared, so it shows once;
// if no line carried it, it gets its own at the end.
void WriteChanged(QTextStream& out, const TMarks& marks, const TPoEntry& before,
                  const TPoEntry& after) {
    const QString head = marks.Sign('~') + u' ' + MessageLabel(after);
    QString flag;
    if (before.Fuzzy != after.Fuzzy)
        flag = QStringLiteral(" (") +
               (after.Fuzzy ? Translate("now fuzzy") : Translate("no longer fuzzy")) + u')';
    const QList<int> forms = ChangedForms(before, after);
    for (int form : forms) {
        // value() gives an empty string for a form one side doesn't have. If the old entry has two
        // forms and the new one three, form 2 is compared with nothing and shows as added.
        out << head << FormLabel(after, form) << flag << ": "
            << WordChanges(before.Translations.value(form), after.Translations.value(form), marks)
            << '\n';
        flag.clear();
    }
    const QStringList commentsBefore = TranslatorComments(before);
    const QStringList commentsAfter = TranslatorComments(after);
    // The comments are compared as whole lists, then joined with line breaks for the word
    // comparison; WordChanges brings them onto one line.
    if (commentsBefore != commentsAfter) {
        out << head << flag
            << " #: " << WordChanges(commentsBefore.join(u'\n'), commentsAfter.join(u'\n'), marks)
            << '\n';
        flag.clear();
    }
    if (!flag.isEmpty()) out << head << flag << '\n';
}

// The first catalog is the old one, so what is only in the second counts as added and what is only
// in the first as removed.
QString CountsText(const TCatalogComparison& compared) {
    return Format(Translate("%u changed, %u added, %u removed"), int(compared.Differing.size()),
                  int(compared.OnlyInSecond.size()), int(compared.OnlyInFirst.size()));
}

// Writes nothing when the comparison is empty.
void WriteText(const TCatalogChanges& changes, const TMarks& marks, QTextStream& out) {
    for (const TListedChange& change : InKeyOrder(changes.Compared)) {
        if (change.Sign == '~')
            WriteChanged(out, marks, *change.Entry, changes.AfterOf(*change.Entry));
        else
            WriteOneSided(out, marks, change.Sign, *change.Entry);
    }
}

// Markdown text that shows as written: the characters that would mark it up are escaped, and
// line breaks show as breaks in a table cell.
QString MarkdownText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
        case '`':
        case '*':
        case '_':
        case '[':
        case ']':
        case '~':
        case '|':
        case '#':
        case '<':
        case '>':
        case '!':
            // The backslash is among the escaped characters, so one in the text can't cancel the
            // escape after it: a_b becomes a\_b. An unescaped | would end the table cell.
            out += u'\\';
            out += c;
            break;
        case '\n':
            out += u"<br>";
            break;
        // Dropped, so that a CR LF pair gives one break, not two.
        case '\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A cell's text with the words only it has marked: struck through before, strong after.
QString MarkdownWords(const QString& before, const QString& after, bool afterSide) {
    QString cell;
    for (const TWordPiece& piece : MergedWords(before, after)) {
        // Each piece is escaped before the marks go round it, or the marks would be escaped too.
        // Pieces of the other side are passed over: with "Open ", "file" and "folder" as Same,
        // Removed and Added, one cell reads Open ~~file~~ and the other Open **folder**.
        if (piece.Kind == TWordPiece::Same)
            cell += MarkdownText(piece.Text);
        else if (piece.Kind == TWordPiece::Removed && !afterSide)
            cell += QStringLiteral("~~") + MarkdownText(piece.Text) + QStringLiteral("~~");
        else if (piece.Kind == TWordPiece::Added && afterSide)
            cell += QStringLiteral("**") + MarkdownText(piece.Text) + QStringLiteral("**");
    }
    return cell.trimmed();
}

// Builds the before or the after cell of a message. With both entries it shows just the forms that
// changed, with one entry all of its forms. The side a message doesn't exist on stays empty.
QString MarkdownSide(const TPoEntry* before, const TPoEntry* after, bool afterSide) {
    const TPoEntry* shown = afterSide ? after : before;
    if (!shown) return {};
    QStringList parts;
    const QList<int> forms = before && after ? ChangedForms(*before, *after) : QList<int>();
    // Runs over the forms of the shown side: a changed form that only the other side has adds
    // nothing to this cell.
    for (qsizetype form = 0; form < shown->Translations.size(); ++form) {
        if (before && after && !forms.contains(int(form))) continue;
        const QString label = shown->IsPlural() ? QStringLiteral("[%1] ").arg(form) : QString();
        parts.append(label + (before && after
                                  ? MarkdownWords(before->Translations.value(form),
                                                  after->Translations.value(form), afterSide)
                                  : MarkdownText(shown->Translations[form])));
    }
    // Shows the state, not its change: if both entries are fuzzy, both cells say so, unlike the
    // note in WriteChanged.
    if (shown->Fuzzy) parts.append(QStringLiteral("*") + Translate("fuzzy") + u'*');
    const QStringList comments = TranslatorComments(*shown);
    // Comments appear if this side has some and they either differ from the other side's or there
    // is no other side. Equal comments are left out of both cells.
    if (!comments.isEmpty() &&
        (!before || !after || TranslatorComments(*before) != TranslatorComments(*after)))
        parts.append(QStringLiteral("\\# ") +
                     (before && after
                          ? MarkdownWords(TranslatorComments(*before).join(u'\n'),
                                          TranslatorComments(*after).join(u'\n'), afterSide)
                          : MarkdownText(comments.join(u'\n'))));
    // A Markdown table row has to stay on one line, so the parts are parted by a break tag.
    return parts.join(QStringLiteral("<br>"));
}

// The table of counts is written even when all three are 0; the table of messages follows only if
// there are some. The blank line between them keeps them two tables.
void WriteMarkdown(const TCatalogChanges& changes, QTextStream& out) {
    const TCatalogComparison& compared = changes.Compared;
    out << "| " << Translate("changed") << " | " << Translate("added") << " | "
        << Translate("removed") << " |\n|---:|---:|---:|\n| " << compared.Differing.size() << " | "
        << compared.OnlyInSecond.size() << " | " << compared.OnlyInFirst.size() << " |\n";
    const std::vector<TListedChange> all = InKeyOrder(compared);
    if (all.empty()) return;
    out << "\n| | " << Translate("message") << " | " << Translate("before") << " | "
        << Translate("after") << " |\n|---|---|---|---|\n";
    for (const TListedChange& change : all) {
        // A missing side is a null pointer: '+' has no before and '-' no after, so one of the two
        // is always there and the name can be taken from it, the new one first.
        const TPoEntry* before = change.Sign == '+' ? nullptr : change.Entry;
        const TPoEntry* after = change.Sign == '~'   ? &changes.AfterOf(*change.Entry)
                                : change.Sign == '+' ? change.Entry
                                                     : nullptr;
        const TPoEntry& named = after ? *after : *before;
        QString message = MarkdownText(named.MsgId);
        if (named.MsgCtxt)
            message += QStringLiteral(" (") + Translate("context:") + u' ' +
                       MarkdownText(*named.MsgCtxt) + u')';
        const QString kind = change.Sign == '~'   ? Translate("changed")
                             : change.Sign == '+' ? Translate("added")
                                                  : Translate("removed");
        out << "| " << kind << " | " << message << " | " << MarkdownSide(before, after, false)
            << " | " << MarkdownSide(before, after, true) << " |\n";
    }
}

// Null keeps an absent context or plural apart from an empty one.
QJsonValue OptionalText(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// The whole state of one side, changed or not, with its line breaks kept.
QJsonObject JsonState(const TPoEntry& e) {
    return {{QStringLiteral("comments"), QJsonArray::fromStringList(TranslatorComments(e))},
            {QStringLiteral("forms"), QJsonArray::fromStringList(e.Forms())},
            {QStringLiteral("fuzzy"), e.Fuzzy}};
}

// At least one pointer must be set. The kind of change can be read from the keys: an added message
// has no "before", a removed one no "after". "changedForms" comes with both, and is empty when no
// translation differs.
QJsonObject JsonMessage(const TPoEntry* before, const TPoEntry* after) {
    const TPoEntry& named = after ? *after : *before;
    QJsonObject object{{QStringLiteral("context"), OptionalText(named.MsgCtxt)},
                       {QStringLiteral("id"), named.MsgId},
                       {QStringLiteral("idPlural"), OptionalText(named.MsgIdPlural)}};
    if (before) object.insert(QStringLiteral("before"), JsonState(*before));
    if (after) object.insert(QStringLiteral("after"), JsonState(*after));
    if (before && after) {
        QJsonArray forms;
        for (int form : ChangedForms(*before, *after))
            forms.append(form);
        object.insert(QStringLiteral("changedForms"), forms);
    }
    return object;
}

// Where text in UTF-8 goes: the device out writes to, after what out holds.
std::function<void(QByteArrayView)> Sink(QTextStream& out) {
    // The device is written past the stream's own buffer; without the flush, text still in that
    // buffer would come out after the new bytes. For the same reason nothing should go through out
    // while the sink is in use.
    out.flush();
    if (QIODevice* device = out.device())
        return [device](QByteArrayView bytes) { device->write(bytes.data(), bytes.size()); };
    // A stream on a string has no device. Each chunk is decoded by itself here, so it must not end
    // in the middle of a character. The function returned keeps a reference to out and must not
    // outlive it.
    return [&out](QByteArrayView bytes) { out << QString::fromUtf8(bytes); };
}

// Streams the object one message at a time, so that a large comparison never stands in memory as
// one document. The keys are written in alphabetical order, as QJsonObject sorts those of the
// messages. Each BeginArray needs its End, and the last End closes the outer object.
void WriteJson(const TCatalogChanges& changes, const QString& oldFile, const QString& newFile,
               QTextStream& out) {
    TJsonStream json(Sink(out));
    json.BeginObject();
    json.Key(u"added").BeginArray();
    for (const TPoEntry* e : changes.Compared.OnlyInSecond)
        json.Value(JsonMessage(nullptr, e));
    json.End();
    json.Key(u"changed").BeginArray();
    for (const TPoEntry* e : changes.Compared.Differing)
        json.Value(JsonMessage(e, &changes.AfterOf(*e)));
    json.End();
    json.Key(u"new").Value(newFile);
    json.Key(u"old").Value(oldFile);
    json.Key(u"removed").BeginArray();
    for (const TPoEntry* e : changes.Compared.OnlyInFirst)
        json.Value(JsonMessage(e, nullptr));
    json.End();
    json.End();
}

// An explicit always or never beats the environment. Otherwise colour needs standard output to be
// a terminal, NO_COLOR unset or empty, and a TERM other than dumb.
bool ColourWanted(const TParsedCommandLine& cl) {
    const QString colour = cl.Value(QStringLiteral("color"));
    if (colour == u"always") return true;
    if (colour == u"never") return false;
    return ::isatty(STDOUT_FILENO) && qEnvironmentVariableIsEmpty("NO_COLOR") &&
           qEnvironmentVariable("TERM") != u"dumb";
}

} // namespace

// The arguments and options are checked before a catalog is read, so wrong usage is told without
// touching the files.
int RunChanges(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    const TProgramCommandLine& program = TessalyCommandLine();
    // Version control's external diff gives the path, then name, hash and mode of each side;
    // a renamed path adds the new name and a line about the rename.
    const qsizetype n = cl.Files.size();
    if (n != 2 && n != 7 && n != 9)
        return ReportUsageError(
            program,
            Translate("--changes takes OLD NEW, or the seven or nine arguments version control "
                      "gives an external diff"),
            err);
    // As a driver, argument 0 is the path, 1 to 3 are the old side and 4 to 6 the new one, each as
    // name, hash and mode; hence the indexes 1 and 4.
    const bool asDriver = n != 2;
    const QString oldFile = asDriver ? cl.Files[1] : cl.Files[0];
    const QString newFile = asDriver ? cl.Files[4] : cl.Files[1];
    // The path the repository knows the catalog by, the new one of a rename.
    const QString path = !asDriver ? QString() : n == 9 ? cl.Files[7] : cl.Files[0];
    TOutputForm form = ofText;
    // --json goes together with --format=json, but with text or markdown it ends as wrong usage.
    if (cl.Has(QStringLiteral("json"))) form = ofJson;
    if (cl.Has(QStringLiteral("format"))) {
        const QString value = cl.Value(QStringLiteral("format"));
        if (value == u"markdown" && form == ofText)
            form = ofMarkdown;
        else if (value == u"json")
            form = ofJson;
        else if (value != u"text" || form == ofJson)
            return ReportUsageError(
                program,
                Format(Translate("--format expects text, markdown or json, not \"%s\""), value),
                err);
    }
    // The value is checked for JSON and Markdown too, though only the text form uses colour.
    if (cl.Has(QStringLiteral("color"))) {
        const QString value = cl.Value(QStringLiteral("color"));
        if (value != u"always" && value != u"never" && value != u"auto")
            return ReportUsageError(
                program,
                Format(Translate("--color expects always, never or auto, not \"%s\""), value), err);
    }
    // On the heap, so that ownership can pass to LeaveToProcessEnd after the output; a return on
    // failure frees it as usual.
    auto changes = std::make_unique<TCatalogChanges>();
    LoadChanges(*changes, oldFile, newFile);
    if (!changes->Failure.IsEmpty())
        return ReportFileError(program, changes->Failure.Message(), err);
    switch (form) {
    case ofJson:
        WriteJson(*changes, oldFile, newFile, out);
        break;
    case ofMarkdown:
        // Version control runs the driver once for each file, so the output has to name its
        // catalog; with OLD NEW the caller knows it.
        if (asDriver) out << "#### " << MarkdownText(path) << "\n\n";
        WriteMarkdown(*changes, out);
        break;
    case ofText: {
        const TMarks marks{ColourWanted(cl)};
        if (asDriver) {
            out << (marks.Colour
                        ? QStringLiteral("\x1b[1m") + OneLine(path) + QStringLiteral("\x1b[m")
                        : OneLine(path))
                << ": " << CountsText(changes->Compared) << '\n';
        }
        WriteText(*changes, marks, out);
        break;
    }
    }
    // The run ends the program; everything it wrote is written.
    out.flush();
    LeaveToProcessEnd(std::move(changes));
    // Differences don't change the status: esDone says that the comparison was made, not that the
    // catalogs are equal.
    return esDone;
}

// Writes the catalog through the same Sink as JSON. A failed load returns before anything is
// written; the flush matters when the sink went through the stream itself.
int RunTextconv(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    auto catalog = std::make_unique<TPoCatalogIndex>();
    TPoIndexOptions options;
    options.KeepOnlyTranslatorComments = true;
    const TFileFailure failure = LoadReadOnly(*catalog, cl.Files[0], options);
    if (!failure.IsEmpty()) return ReportFileError(TessalyCommandLine(), failure.Message(), err);
    WriteTextconv(*catalog, Sink(out));
    out.flush();
    LeaveToProcessEnd(std::move(catalog));
    return esDone;
}
