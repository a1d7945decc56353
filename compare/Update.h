#pragma once
// The update of catalogs from a new template, as a release asks of every language: each message
// of the template keeps the translation the catalog holds for it, or is given the translation
// of the most similar old message, marked fuzzy with its previous id; messages the template
// lost stay as obsolete entries. The command mode `tessaly --update` and the window's review of
// the fuzzy entries it leaves both stand on these calls.

#include "catalog/PoEntryList.h"
#include "compare/CompareEngine.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A template, read once for every catalog updated from it.
class TUpdateTemplate {
public:
    TFileFailure Load(const QString& file);
    const QString& File() const { return FFile; }
    // Its messages in the file's order: neither the header nor obsolete entries.
    const std::vector<const TPoEntry*>& Messages() const { return FMessages; }
    const TPoEntry* Find(const QString& id, const std::optional<QString>& context) const {
        return FIndex.FindEntry(id, context);
    }
    QString CreationDate() const { return FIndex.GetHeader(hiCreationDate); }

private:
    QString FFile;
    TPoCatalogIndex FIndex;
    std::vector<const TPoEntry*> FMessages;
};

struct TUpdateOptions {
    bool Fuzzy = true;   // false: new ids get no suggestion
    bool DryRun = false; // nothing is written
    // Where the updated catalog is written instead of its own file; always written.
    QString Output;
};

struct TUpdateCounts {
    qsizetype Kept = 0;         // messages of the template the catalog held, or held obsolete
    qsizetype Fuzzy = 0;        // new ids given a suggestion
    qsizetype Untranslated = 0; // new ids without one
    qsizetype Obsolete = 0;     // messages the template lost, now obsolete entries
};

struct TUpdateResult {
    QString File;
    TFileFailure Failure; // the catalog could not be read or written
    TUpdateCounts Counts;
    bool Changed = false; // some message of the catalog changed
    bool Written = false;
    // Why the catalog's Plural-Forms line is not used: plural suggestions then keep the number
    // of forms of the old entry.
    QString PluralProblem;
};

// Updates one catalog, on up to threads threads (0: one a core); a failure is in the result,
// never thrown.
TUpdateResult UpdateCatalog(const TUpdateTemplate& pot, const QString& file,
                            const TUpdateOptions& options, int threads = 0);
// Updates each catalog on as many threads as there are cores; the results in the order given.
std::vector<TUpdateResult> UpdateCatalogs(const TUpdateTemplate& pot, const QStringList& files,
                                          const TUpdateOptions& options);

// The previous id an update left on a fuzzy entry ("#|" lines); none when it has none.
struct TPreviousId {
    std::optional<QString> Context;
    QString Id;
    std::optional<QString> IdPlural;
};
std::optional<TPreviousId> ReadPreviousId(const TPoEntry& po);
// The message an obsolete entry's "#~" lines keep, read as the catalog reads a message; none
// for lines that keep none (a domain directive, comments after the last entry).
std::optional<TPoEntry> ObsoleteMessage(const TPoEntry& po);

// How a previous-id line begins, for a quick look at a file before it is loaded
// (FileHasLineStarting).
inline constexpr const char* PreviousIdStart = "#| msgid ";

// Accepts the suggestion: the fuzzy flag and the previous-id lines go.
void AcceptSuggestion(TPoEntry& po);
