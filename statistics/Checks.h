#pragma once
// The checks of a catalog's translations that `kelvry --check` and the window report: errors
// where gettext's compiler (msgfmt -c) refuses a catalog, warnings of what breaks a program or
// a screen without a format flag to say so. Only the entries a compiled catalog ships are
// checked: translated and not fuzzy.

#include "catalog/PoParser.h"

#include <QString>

#include <optional>
#include <vector>

enum TCheckId : quint8 {
    // Errors.
    ckFormat,      // directives of the declared format missing, added or of another type
    ckNewlines,    // a line break at the start or end of the id but not of the translation
    ckPluralForms, // no usable Plural-Forms for plural entries, or forms not matching nplurals
    // Warnings.
    ckPlaceholders, // placeholders the id and the translation do not share
    ckTags,         // XML or HTML tags that differ
    ckAccelerators, // a different number of accelerator marks
    ckWhitespace,   // leading or trailing white space that differs
    ckUnchanged,    // a long source text left as it is
    ckInconsistent, // one source text translated differently
    CheckCount
};
enum TCheckSeverity : quint8 { csError, csWarning };

// The name a report gives a check: "format", "newlines", "plural-forms", "placeholders", "tags",
// "accelerators", "whitespace", "unchanged", "inconsistent".
QString CheckName(TCheckId check);
TCheckSeverity CheckSeverity(TCheckId check);
// "error" or "warning".
QString SeverityName(TCheckSeverity severity);

// One problem found: where (the line of the entry's msgid; the header's for the header), the
// entry it is in and what it is.
struct TCheckFinding {
    qint32 Line = 0;
    std::optional<QString> Context;
    QString Id;
    TCheckId Check = ckFormat;
    QString Message;
    TCheckSeverity Severity() const { return CheckSeverity(Check); }
};

// A message's source text and translation, as the check of one text translated differently
// compares them: by hashes, with the texts a finding names kept for an entry with a context
// (two entries of one catalog with one id differ in their contexts) or, for a comparison
// across the catalogs of a language, for every entry.
struct TCheckedSource {
    size_t Key = 0;         // of the id and the plural id
    size_t Translation = 0; // of every form
    qint32 Line = 0;
    bool HasTexts = false;
    QString Id, Text; // the id and the first form
    std::optional<QString> Context;
};

// The checks of one catalog, fed its entries in the order of the file, or a piece of it at a
// time on several threads: each piece's checks are joined to those of the piece before.
class TCatalogChecks {
public:
    // keepSources keeps every entry's texts for Sources().
    explicit TCatalogChecks(bool keepSources = false) : FKeepSources(keepSources) {}
    // line: the entry's msgid line in the file, or within its piece.
    void Entry(const TPoEntry& po, qint32 line);
    // Appends the checks of the piece after this one; lineOffset: the lines before that piece.
    void Append(TCatalogChecks&& next, qint32 lineOffset);
    // The findings in the order of their lines; the checks that need the whole catalog (the
    // header's plural rule, accelerator marks in use, one text translated differently) are
    // made here.
    std::vector<TCheckFinding> Finish();
    const std::vector<TCheckedSource>& Sources() const { return FSources; }

private:
    struct TPending {
        TCheckFinding Finding;
        int Form = 0; // of a plural entry: the form, an error where it is used for many counts
    };
    // Counted marks that differ, named once the catalog's marks are known.
    struct TAccelerator {
        TCheckFinding Finding;
        char16_t Mark = 0;
        qsizetype Form = 0, IdMarks = 0, FormMarks = 0;
        bool Plural = false;
    };
    struct TPlural {
        qint32 Line = 0;
        std::optional<QString> Context;
        QString Id;
        int Forms = 0;
    };

    bool FKeepSources = false;
    std::optional<QString> FHeader;
    qint32 FHeaderLine = 0;
    std::vector<TCheckFinding> FFindings;
    std::vector<TPending> FIfOften;
    std::vector<TAccelerator> FAccelerators;
    std::vector<TPlural> FPlurals;
    std::vector<TCheckedSource> FSources;
    qsizetype FMessages = 0;
    qsizetype FAmpersandIds = 0, FUnderscoreIds = 0;
};

// Entries of the catalogs of one language whose source text is translated differently in
// another catalog, each finding in the later catalog: files and sources in the order of the
// files. The findings are returned by file index.
std::vector<std::vector<TCheckFinding>>
InconsistentAcrossCatalogs(const std::vector<QString>& files,
                           const std::vector<const std::vector<TCheckedSource>*>& sources);
