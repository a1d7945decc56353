#pragma once
// The merge of three versions of one catalog, entry by entry, as version control asks of a
// merge driver: BASE, the common ancestor, and OURS and THEIRS, two versions made from it. The
// result is written into OURS; an entry both sides changed differently keeps OURS'
// translation, is marked fuzzy and carries THEIRS' translation in translator comment lines
// (the conflict note), so that the file stays a catalog every reader takes; a conflicting
// header keeps OURS' fields and a note of the header with THEIRS'. It follows the renames and
// the order of the template update, and where nothing conflicts gives each entry the lines a
// merge of the files' lines gives it.

#include "catalog/PoParser.h"
#include "compare/CompareEngine.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An entry or header field both sides changed differently.
struct TMerge3Conflict {
    qint32 Line = 0; // of the entry in the merged file
    QString Id;
    std::optional<QString> Context;
    QString Field; // the header field, for a conflict in the header
    bool Obsolete = false;
};

struct TMerge3Result {
    TFileFailure Failure; // a catalog could not be read or the result written: nothing written
    std::vector<TMerge3Conflict> Conflicts;
    bool Written = false; // false when the merge left OURS as it was
};

TMerge3Result MergeCatalogs3(const QString& base, const QString& ours, const QString& theirs);

// What a conflict note says: THEIRS' translation and which side's translation was fuzzy.
struct TConflictNote {
    TPoForms Theirs;
    bool TheirsFuzzy = false;
    bool OursFuzzy = false;
};

// How a conflict note's line begins, for a quick look at a file before it is loaded
// (FileHasLineStarting).
QByteArray ConflictNoteStart();

// The note a merge left on the entry; none when it holds none.
std::optional<TConflictNote> ReadConflictNote(const TPoEntry& po);
// Settles a conflict: with THEIRS' translation or OURS', each with the fuzzy flag it had
// before the merge; the note goes.
void SettleConflict(TPoEntry& po, const TConflictNote& note, bool takeTheirs);
