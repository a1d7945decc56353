#include "translator/Template.h"

#include "catalog/PoEntryList.h"
#include "catalog/PoText.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"
#include "translator/FormParser.h"
#include "translator/FoundStrings.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <vector>

namespace {

const QStringList UnitSuffixes = {QStringLiteral("pas"), QStringLiteral("pp"),
                                  QStringLiteral("dpr"), QStringLiteral("lpr"),
                                  QStringLiteral("inc")};
const QStringList FormSuffixes = {QStringLiteral("dfm"), QStringLiteral("lfm")};

bool IsForm(const QString& file) {
    return FormSuffixes.contains(QFileInfo(file).suffix().toLower());
}

bool IsUnit(const QString& file) {
    return UnitSuffixes.contains(QFileInfo(file).suffix().toLower());
}

bool IsSource(const QString& file) {
    return IsUnit(file) || IsForm(file) || IsStringTable(file);
}

// A file that only a Lazarus project holds: its forms, string tables, project files.
bool IsLazarusFile(const QString& file) {
    static const QStringList suffixes = {QStringLiteral("lfm"), QStringLiteral("lrj"),
                                         QStringLiteral("rsj"), QStringLiteral("lpr"),
                                         QStringLiteral("lpi")};
    return suffixes.contains(QFileInfo(file).suffix().toLower());
}

// A folder, or one of the folders above it, that holds a Lazarus project (.lpi, .lpr).
bool InLazarusProject(QString folder) {
    for (int up = 0; up < 4 && !folder.isEmpty(); ++up) {
        if (!QDir(folder)
                 .entryList({QStringLiteral("*.lpi"), QStringLiteral("*.lpr")}, QDir::Files)
                 .isEmpty())
            return true;
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) break;
        folder = parent;
    }
    return false;
}

// A unit that says it is built by Free Pascal in its own mode or in UTF-8, or in Delphi's
// mode within a Lazarus project.
bool SaysLazarus(const QString& file) {
    static const QRegularExpression directive(
        QStringLiteral("\\{\\$(mode\\s+objfpc|codepage\\s+utf-?8|mode\\s+delphi)\\s*\\}"),
        QRegularExpression::CaseInsensitiveOption);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QRegularExpressionMatch m = directive.match(QString::fromLatin1(f.read(1 << 16)));
    if (!m.hasMatch()) return false;
    return !m.captured(1).toLower().endsWith(u"delphi") ||
           InLazarusProject(QFileInfo(file).absolutePath());
}

struct TEntry {
    QString Text;
    std::optional<QString> Plural;
    QStringList Places;
    QStringList References;
    QString Context; // the IDE's shape: the place of a text that stands in several
};

// A text's rows in the order found, for the IDE's shape.
struct TOccurrence {
    QString Place; // in lower case; empty for a call
    QString Reference;
    std::optional<QString> Plural;
};

} // namespace

namespace {

// Whether the IDE's string tables hold a place: string list items (Items.Strings[0]) they
// leave out.
bool IsIdePlace(const QString& place) {
    return !place.isEmpty() && !place.endsWith(u']');
}

// The contexts an earlier template gives, by place and text: an empty one for none.
using TEarlierContexts = QHash<QString, QString>;

QString EarlierKey(const QString& place, const QString& text) {
    return place + QChar(0) + text;
}

TEarlierContexts ReadEarlierContexts(const QString& fileName) {
    TPoEntryList list;
    TPoLoadOptions options;
    options.KeepSource = false;
    if (const qint32 line = list.LoadFromFile(fileName, options); line != 0)
        throw Exception(FileLineMessage(fileName, line, list.LoadError()));
    TEarlierContexts contexts;
    for (const TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) {
        if (e->IsHeader() || e->IsObsolete()) continue;
        for (const QString& line : e->AutoCommentList)
            if (line.startsWith(u"#: "))
                for (const QString& place : line.mid(3).split(u' ', Qt::SkipEmptyParts))
                    contexts.insert(EarlierKey(place, e->MsgId), e->MsgCtxt.value_or(QString()));
    }
    return contexts;
}

// The entries the Lazarus IDE writes for a text: one without a context while the text has
// at most one place in the IDE's tables, else one per such place with that place as its
// context; the calls and list items of it together in one without a context. A place the
// earlier template names keeps the context it has there, or none.
void AddIdeEntries(const QString& text, const QList<TOccurrence>& rows,
                   const TEarlierContexts& earlier, std::vector<TEntry>& entries) {
    QStringList places;
    for (const TOccurrence& o : rows)
        if (IsIdePlace(o.Place) && !places.contains(o.Place)) places.append(o.Place);
    const bool contexts = places.size() > 1;
    std::optional<size_t> calls;
    QHash<QString, size_t> byContext;
    for (const TOccurrence& o : rows) {
        QString context = contexts && IsIdePlace(o.Place) ? o.Place : QString();
        if (const auto found = earlier.constFind(EarlierKey(o.Place, text));
            found != earlier.cend())
            context = *found;
        const bool own = !context.isEmpty();
        size_t index = 0;
        if (own && byContext.contains(context)) {
            index = byContext[context];
        } else if (!own && calls) {
            index = *calls;
        } else {
            index = entries.size();
            entries.push_back({text, o.Plural, {}, {}, context});
            if (own)
                byContext.insert(context, index);
            else
                calls = index;
        }
        TEntry& entry = entries[index];
        if (!entry.Plural && o.Plural) entry.Plural = o.Plural;
        // The IDE names a place by itself; a call has only its file and line.
        const QString reference = o.Place.isEmpty() ? o.Reference : o.Place;
        if (!entry.References.contains(reference)) entry.References.append(reference);
    }
}

} // namespace

bool HasFormatDirective(QStringView text) {
    // Matches, in order, an optional argument index (0: or *:), a minus sign, a width, a precision
    // and the type letter. In %-10.2f these are the minus sign, 10, .2 and f.
    static const QRegularExpression directive(QStringLiteral(
        "%(?:\\d+:|\\*:)?-?(?:\\d+|\\*)?(?:\\.(?:\\d+|\\*))?[dDuUeEfFgGnNmMpPsSxX]"));
    QString t = text.toString();
    // Escaped percent signs go first; otherwise the second sign of 50%%d would be taken as the
    // start of %d.
    t.remove(QStringLiteral("%%"));
    return directive.match(t).hasMatch();
}

QStringList TemplateSourceFiles(const QStringList& paths) {
    QStringList files;
    QSet<QString> seen;
    // A string table found beside its unit or form is what the compiler or the IDE made of
    // it: the source gives the same strings with their lines.
    const auto hasSource = [](const QString& table, const QStringList& found) {
        const QString base = QFileInfo(table).completeBaseName().toLower();
        for (const QString& file : found)
            if (!IsStringTable(file) && QFileInfo(file).completeBaseName().toLower() == base)
                return true;
        return false;
    };
    const auto add = [&](const QString& file) {
        const QString key = QFileInfo(file).absoluteFilePath();
        if (seen.contains(key)) return;
        seen.insert(key);
        files.append(QDir::cleanPath(file));
    };
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QStringList found;
            QDirIterator it(path, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (IsSource(file)) found.append(file);
            }
            found.sort();
            for (const QString& file : found)
                if (!IsStringTable(file) || !hasSource(file, found)) add(file);
        } else if (info.exists()) {
            // A unit named by itself brings its form: the form's strings come first, as the
            // window lists them.
            if (IsUnit(path)) {
                const QString form = DfmFileOf(path);
                if (QFileInfo(form).isFile())
                    add(QDir(QFileInfo(path).path()).filePath(QFileInfo(form).fileName()));
            }
            add(path);
        } else {
            throw EInOutError(FileMessage(path, UnreadableFileReason(path)));
        }
    }
    return files;
}

TTemplateResult MakeTemplate(const QStringList& paths, const TTemplateOptions& options) {
    TTemplateResult result;
    result.Files = TemplateSourceFiles(paths);
    bool lazarus = false;
    for (const QString& path : paths)
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, {QStringLiteral("*.lpi"), QStringLiteral("*.lpr")}, QDir::Files,
                            QDirIterator::Subdirectories);
            lazarus = lazarus || it.hasNext();
        }
    for (const QString& file : result.Files)
        lazarus = lazarus || IsLazarusFile(file) || (IsUnit(file) && SaysLazarus(file));
    result.LazarusShape = lazarus;
    std::vector<TEntry> entries;
    QHash<QString, size_t> byText;
    // The IDE's shape: each text with its rows, in the order first found.
    QStringList texts;
    QHash<QString, QList<TOccurrence>> occurrences;
    TFoundStringList strings;
    TUnitScanner scanner(strings, options.CodePage.isEmpty() ? QString::fromLatin1(DefaultCodePage)
                                                             : options.CodePage);
    scanner.DetectUtf8 = options.DetectUtf8;
    for (const QString& file : result.Files) {
        strings.Clear();
        try {
            if (IsStringTable(file))
                scanner.ScanStringTable(file);
            else if (IsForm(file))
                scanner.ScanDfmFile(file);
            else
                scanner.ScanPasFile(file);
            if (!IsSource(file) && !scanner.IsPascalSource())
                throw Exception(Translate("neither a Pascal unit, a form nor a string table"));
        } catch (const Exception& e) {
            // Form errors name their file and line already; a unit's name its line here.
            // Another kind of file breaks the unit grammar early: say what it is not.
            const bool other = !IsSource(file) && !scanner.IsPascalSource();
            const QString message =
                other ? FileMessage(file, Translate("neither a Pascal unit, a form nor a string "
                                                    "table"))
                : e.Message().startsWith(file + u':')
                    ? e.Message()
                    : (IsForm(file) ? FileMessage(file, e.Message())
                                    : FileLineMessage(file, scanner.ErrorLine(), e.Message()));
            if (!options.KeepGoing) throw Exception(message);
            result.Errors.append(message);
            continue;
        }
        for (qsizetype i = 0; i < strings.Count(); ++i) {
            const TFoundString& row = strings.Row(i);
            const QString reference = file + u':' + QString::number(row.Line);
            if (lazarus) {
                auto& list = occurrences[row.Template];
                if (list.isEmpty()) texts.append(row.Template);
                list.append({PlaceContext(row.Place), reference, row.Plural});
                continue;
            }
            auto it = byText.find(row.Template);
            if (it == byText.end()) {
                it = byText.insert(row.Template, entries.size());
                entries.push_back({row.Template, row.Plural, {}, {}, {}});
            }
            TEntry& entry = entries[*it];
            if (!entry.Plural && row.Plural) entry.Plural = row.Plural;
            if (!row.Place.isEmpty() && !entry.Places.contains(row.Place))
                entry.Places.append(row.Place);
            entry.References.append(reference);
        }
    }
    const TEarlierContexts earlier = options.ContextsFrom.isEmpty()
                                         ? TEarlierContexts()
                                         : ReadEarlierContexts(options.ContextsFrom);
    for (const QString& text : texts)
        AddIdeEntries(text, occurrences[text], earlier, entries);

    QBuffer buffer(&result.Text);
    buffer.open(QIODevice::WriteOnly);
    TPoStream out(buffer, QStringLiteral("UTF-8"), u"\n");
    // A template's header is fuzzy until a translator fills it in.
    StreamWriteln(out, u"#, fuzzy");
    // The fields a translator's tools fill in (msginit) stand with gettext's placeholders.
    const QString header = QStringLiteral("Project-Id-Version: ") + options.Project +
                           QStringLiteral("\nPOT-Creation-Date: ") + GetPoDateTime() +
                           QStringLiteral("\nPO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
                                          "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
                                          "Language-Team: LANGUAGE <LL@li.org>\n"
                                          "Language: \n"
                                          "MIME-Version: 1.0\n"
                                          "Content-Type: text/plain; charset=UTF-8\n"
                                          "Content-Transfer-Encoding: 8bit\n");
    WriteKeyText(out, u"msgid", u"", false);
    WriteKeyText(out, u"msgstr", header, true, false);
    for (const TEntry& e : entries) {
        StreamWriteln(out, u"");
        for (const QString& place : e.Places)
            StreamWriteln(out, QStringLiteral("#. ") + place);
        for (const QString& reference : e.References)
            StreamWriteln(out, QStringLiteral("#: ") + reference);
        if (HasFormatDirective(e.Text) || (e.Plural && HasFormatDirective(*e.Plural)))
            StreamWriteln(out, u"#, object-pascal-format");
        const bool lines = e.Text.contains(u'\n') || (e.Plural && e.Plural->contains(u'\n'));
        if (!e.Context.isEmpty()) WriteKeyText(out, u"msgctxt", e.Context, false);
        WriteKeyText(out, u"msgid", e.Text, lines);
        if (e.Plural) {
            WriteKeyText(out, u"msgid_plural", *e.Plural, lines);
            WriteKeyText(out, u"msgstr[0]", u"", false);
            WriteKeyText(out, u"msgstr[1]", u"", false);
        } else {
            WriteKeyText(out, u"msgstr", u"", false);
        }
    }
    out.Flush();
    result.Entries = qsizetype(entries.size());
    return result;
}

void SaveTemplate(const QString& fileName, const QByteArray& text) {
    SafeSaveFile(fileName, text);
}
