#pragma once
// The counts of a catalog loaded whole, entry by entry: what the counting of a file a piece
// at a time must agree with.

#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "statistics/Statistics.h"

#include <QString>

// Loads the catalog; empty on success, else the message of why it could not be read, as the
// counting gives it.
inline QString LoadCatalogFile(const QString& path, TPoEntryList& list) {
    if (const QString error = UnreadableFileError(path); !error.isEmpty()) return error;
    try {
        if (const qint32 line = list.LoadFromFile(path); line > 0)
            return FileLineMessage(path, line, list.LoadError());
    } catch (const Exception& e) {
        return FileMessage(path, e.Message());
    }
    return {};
}

inline TPoStatistics CountEntries(const TPoEntryList& list) {
    TPoStatistics stats;
    list.ForEachEntry([&stats](const TPoEntry& po) { AddEntryCounts(stats, po); });
    for (int id = 0; id < PoHeaderCount; ++id)
        stats.Header[id] = list.GetHeader(TPoHeaderIds(id));
    return stats;
}
