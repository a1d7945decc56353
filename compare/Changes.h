#pragma once
// What changed from one state of a catalog to another, as a reviewer reads it
// (`tessaly --changes`), and a catalog in a normal form that a line-based diff reads well
// (`tessaly --textconv`).

#include "compare/CompareEngine.h"
#include "compare/Comparison.h"

#include <functional>

// The two states and their comparison (ChangedForReview): Compared.Differing holds entries of
// Before, OnlyInFirst the messages removed, OnlyInSecond those added. After holds only the
// messages that changed or were added.
struct TCatalogChanges {
    TPoCatalogIndex Before;
    TPoCatalogIndex After;
    TCatalogComparison Compared;
    TFileFailure Failure; // why a catalog could not be read; nothing was compared then

    // The message of After that an entry of Compared.Differing changed into.
    const TPoEntry& AfterOf(const TPoEntry& before) const {
        return *After.FindEntry(before.MsgId, before.MsgCtxt);
    }
};

// Reads both catalogs and compares them; a failure is in Failure, not thrown.
void LoadChanges(TCatalogChanges& changes, const QString& before, const QString& after);

// The forms whose translations differ, a form one entry lacks included.
QList<int> ChangedForms(const TPoEntry& before, const TPoEntry& after);

// Reads a catalog that is only looked at; a failure is returned, not thrown.
TFileFailure LoadReadOnly(TPoCatalogIndex& catalog, const QString& file,
                          const TPoIndexOptions& options = {});

// The catalog one line per message, in an order that depends only on the messages (id, then
// context): each line holds the context, the ids, the translations, the fuzzy flag and the
// translator comments, C-escaped in quotes, as "msgctxt ... msgid ... msgstr ...". The header's
// lines come first, one line each; obsolete entries, references, extracted comments and
// previous ids are left out.
// write receives the text in UTF-8, a block at a time.
void WriteTextconv(const TPoCatalogIndex& catalog,
                   const std::function<void(QByteArrayView)>& write);
