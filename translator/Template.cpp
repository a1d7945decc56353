/*
 * Turns a set of units and forms into one PO template. TemplateSourceFiles settles which files are
 * read and in what order; MakeTemplate scans them one after another into a single string list,
 * merges the rows of each file into entries keyed by their text, and writes the entries out once
 * all files are done. The order of the files thus decides the order of the entries and of their
 * references. SaveTemplate is a separate step, so a template can be made without touching the
 * disk.
 */
#include "translator/Template.h"

#include "catalog/PoText.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"
#include "translator/FoundStrings.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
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

bool IsSource(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return UnitSuffixes.contains(suffix) || FormSuffixes.contains(suffix);
}

// One message of the template, gathered from all rows that share its text.
struct TEntry {
    QString Text;
    std::optional<QString> Plural;
    QStringList Places;
    QStringList References;
};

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

// Returned paths keep the form they were given in, relative or absolute, because MakeTemplate
// writes them into the references.
QStringList TemplateSourceFiles(const QStringList& paths) {
    QStringList files;
    QSet<QString> seen;
    const auto add = [&](const QString& file) {
        // The absolute path serves as key, so a file named twice, or named and also found in a
        // folder, is listed once, at its first place.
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
            // QDirIterator promises no order; sorting makes the template come out the same on each
            // run.
            found.sort();
            for (const QString& file : found)
                add(file);
        } else if (info.exists()) {
            // A unit named by itself brings its form: the form's strings come first, as the
            // window lists them.
            if (!IsForm(path)) {
                const QString form = DfmFileOf(path);
                // Only the name of the form is taken and joined to the folder as the caller wrote
                // it, so unit1.pas brings unit1.dfm and not an absolute path.
                if (QFileInfo(form).isFile())
                    add(QDir(QFileInfo(path).path()).filePath(QFileInfo(form).fileName()));
            }
            add(path);
        } else {
            // A path that does not exist stops the whole listing, before any file is scanned, so
            // KeepGoing has no say here.
            throw EInOutError(FileMessage(path, UnreadableFileReason(path)));
        }
    }
    return files;
}

TTemplateResult MakeTemplate(const QStringList& paths, const TTemplateOptions& options) {
    TTemplateResult result;
    result.Files = TemplateSourceFiles(paths);
    std::vector<TEntry> entries;
    // Holds positions in entries, not pointers, since the vector moves its elements as it grows.
    QHash<QString, size_t> byText;
    TFoundStringList strings;
    TUnitScanner scanner(strings, options.CodePage.isEmpty() ? QString::fromLatin1(DefaultCodePage)
                                                             : options.CodePage);
    scanner.DetectUtf8 = options.DetectUtf8;
    for (const QString& file : result.Files) {
        // The scanner appends to this one list, so it has to be empty before each file; otherwise
        // earlier rows would be counted again under the new file's name.
        strings.Clear();
        try {
            if (IsForm(file))
                scanner.ScanDfmFile(file);
            else
                scanner.ScanPasFile(file);
        } catch (const Exception& e) {
            // Form errors name their file and line already; a unit's name its line here.
            const QString message =
                e.Message().startsWith(file + u':')
                    ? e.Message()
                    : (IsForm(file) ? FileMessage(file, e.Message())
                                    : FileLineMessage(file, scanner.ErrorLine(), e.Message()));
            // With KeepGoing the rows found before the error are dropped too, since the merge
            // below is skipped.
            if (!options.KeepGoing) throw Exception(message);
            result.Errors.append(message);
            continue;
        }
        for (qsizetype i = 0; i < strings.Count(); ++i) {
            const TFoundString& row = strings.Row(i);
            // Kind and place play no part in the key: a caption and a source string both reading
            // Open share one entry with two references.
            auto it = byText.find(row.Template);
            if (it == byText.end()) {
                it = byText.insert(row.Template, entries.size());
                entries.push_back({row.Template, row.Plural, {}, {}});
            }
            TEntry& entry = entries[*it];
            // The first plural found for a text stays. A text seen first as a plain string still
            // gains the plural of a later call.
            if (!entry.Plural && row.Plural) entry.Plural = row.Plural;
            if (!row.Place.isEmpty() && !entry.Places.contains(row.Place))
                entry.Places.append(row.Place);
            // References are not checked for repeats, so a text found twice on one line is listed
            // twice.
            entry.References.append(file + u':' + QString::number(row.Line));
        }
    }

    // The stream writes through the buffer straight into result.Text.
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
    // The entry with an empty msgid is the header. No found string can collide with it, as
    // AddString drops empty texts.
    WriteKeyText(out, u"msgid", u"", false);
    WriteKeyText(out, u"msgstr", header, true, false);
    for (const TEntry& e : entries) {
        StreamWriteln(out, u"");
        for (const QString& place : e.Places)
            StreamWriteln(out, QStringLiteral("#. ") + place);
        for (const QString& reference : e.References)
            StreamWriteln(out, QStringLiteral("#: ") + reference);
        // Either text is enough: for "One file" and "%d files" only the plural holds a directive,
        // yet the flag belongs to the whole entry.
        if (HasFormatDirective(e.Text) || (e.Plural && HasFormatDirective(*e.Plural)))
            StreamWriteln(out, u"#, object-pascal-format");
        // One answer for both texts, so msgid and msgid_plural are laid out alike even if only one
        // of them has a line break.
        const bool lines = e.Text.contains(u'\n') || (e.Plural && e.Plural->contains(u'\n'));
        WriteKeyText(out, u"msgid", e.Text, lines);
        if (e.Plural) {
            WriteKeyText(out, u"msgid_plural", *e.Plural, lines);
            // Two empty forms are what gettext's own templates carry; a language with more or
            // fewer gets its number when its catalog is made.
            WriteKeyText(out, u"msgstr[0]", u"", false);
            WriteKeyText(out, u"msgstr[1]", u"", false);
        } else {
            WriteKeyText(out, u"msgstr", u"", false);
        }
    }
    // Must come before the result is returned, so that text still held by the stream reaches
    // result.Text.
    out.Flush();
    result.Entries = qsizetype(entries.size());
    return result;
}

void SaveTemplate(const QString& fileName, const QByteArray& text) {
    SafeSaveFile(fileName, text);
}
