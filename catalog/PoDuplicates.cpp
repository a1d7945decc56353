/*
 * Finds the earliest second definition of a message without holding the messages themselves.
 * PieceIdMark() makes a mark for each message as a piece is read, JoinMarks() strings the marks of
 * the pieces together, and FirstDuplicate() sorts them so that equal hashes stand side by side. A
 * hash only picks candidates: their ids and contexts are read again from the catalog's bytes and
 * compared in full. Line numbers are counted only for the pair that is reported.
 */
#include "catalog/PoDuplicates.h"

#include "platform/Format.h"
#include "platform/Translate.h"
#include "platform/Workers.h"

#include <algorithm>
#include <atomic>

size_t IdentityHash(QStringView msgId, const std::optional<QString>& msgCtxt) {
    // The context's hash is the seed for the id's, so the same id in two contexts normally gets
    // two hashes and is not read again for comparison.
    return qHash(msgId, msgCtxt ? qHash(*msgCtxt, 1) : 0);
}

TPoIdMark PieceIdMark(const TPoEntry& po, qsizetype start) {
    return {IdentityHash(po.MsgId, po.MsgCtxt), start};
}

std::vector<TPoIdMark> JoinMarks(const std::vector<TPoPieceRead>& pieces,
                                 const std::function<std::vector<TPoIdMark>&(size_t)>& marksOf) {
    size_t read = 0, total = 0;
    while (read < pieces.size()) {
        // The piece that stopped is still counted, since the messages before its stop were read.
        total += marksOf(read).size();
        if (pieces[read++].StopLine > 0) break;
    }
    std::vector<TPoIdMark> ids;
    ids.reserve(total);
    for (size_t i = 0; i < read; ++i) {
        std::vector<TPoIdMark>& marks = marksOf(i);
        ids.insert(ids.end(), marks.begin(), marks.end());
        marks = {};
    }
    return ids;
}

namespace {
struct TIdentity {
    QString MsgId;
    std::optional<QString> MsgCtxt;
    // An absent context and an empty one are different identities.
    bool operator==(const TIdentity&) const = default;
};

// The line feeds of the bytes before at, read a block at a time.
qint32 LinesBefore(const TPoBytes& bytes, qsizetype at) {
    constexpr qsizetype Block = qsizetype(1) << 20;
    QByteArray block;
    qint32 lines = 0;
    for (qsizetype from = 0; from < at; from += Block) {
        bytes.ReadInto(from, std::min(at, from + Block), block);
        lines += qint32(block.count('\n'));
    }
    return lines;
}

// The file's line of the msgid line of the message that begins at start.
qint32 IdLineAt(const TPoBytes& bytes, const QString& charset, qsizetype start) {
    return LinesBefore(bytes, start) + ReadEntryAt(bytes, charset, start).IdLine;
}

// By hash, and equal hashes in file order (an entry's start grows with it). A large set is
// sorted in one part per core, and the parts are merged.
void SortMarks(std::vector<TPoIdMark>& ids) {
    const auto less = [](const TPoIdMark& a, const TPoIdMark& b) {
        return a.Hash != b.Hash ? a.Hash < b.Hash : a.Start < b.Start;
    };
    constexpr size_t MinPart = size_t(1) << 16;
    const size_t n = ids.size();
    // 200000 marks allow at most three parts of 66667, however many cores there are; fewer than
    // 131072 are sorted in one. The inner max keeps the upper bound at 1 for a short or empty
    // list.
    const size_t parts = std::clamp<size_t>(WorkerCount(), 1, std::max<size_t>(1, n / MinPart));
    const size_t part = (n + parts - 1) / parts;
    // Rounding up can carry a bound past the end (3 * 66667 = 200001), and the merges ask for
    // parts beyond the last.
    const auto at = [&](size_t i) { return ids.begin() + qsizetype(std::min(n, i * part)); };
    std::atomic<size_t> next{0};
    RunOnThreads(parts, [&] {
        for (size_t i = next++; i < parts; i = next++)
            std::sort(at(i), at(i + 1), less);
    });
    // Sorted runs double in width each round. Of three parts, the first round joins 0 and 1 and
    // leaves 2 alone; the second joins that pair with 2.
    for (size_t width = 1; width < parts; width *= 2)
        for (size_t i = 0; i + width < parts; i += 2 * width)
            std::inplace_merge(at(i), at(i + width), at(i + 2 * width), less);
}
} // namespace

QString DuplicateMessage(const TPoDuplicate& duplicate) {
    if (duplicate.MsgCtxt)
        return Format(Translate("duplicate message definition of \"%s\" in context \"%s\"; the "
                                "first definition is in line %d"),
                      duplicate.MsgId, *duplicate.MsgCtxt, duplicate.FirstLine);
    return Format(Translate("duplicate message definition of \"%s\"; the first definition is "
                            "in line %d"),
                  duplicate.MsgId, duplicate.FirstLine);
}

std::optional<TPoDuplicate> FirstDuplicate(const TPoBytes& bytes, const QString& charset,
                                           std::vector<TPoIdMark> ids) {
    SortMarks(ids);
    auto identity = [&](const TPoIdMark& mark) {
        TPoEntry po = ReadEntryAt(bytes, charset, mark.Start);
        return TIdentity{std::move(po.MsgId), std::move(po.MsgCtxt)};
    };
    const TPoIdMark* first = nullptr;
    const TPoIdMark* earlier = nullptr;
    for (size_t a = 0; a < ids.size();) {
        size_t b = a + 1;
        while (b < ids.size() && ids[b].Hash == ids[a].Hash)
            ++b;
        // Within a run of equal hashes, in file order: the first entry that equals an
        // earlier one of the run.
        for (size_t j = a + 1; j < b; ++j) {
            // The run is in file order, so nothing after this mark can come before the duplicate
            // already found.
            if (first && ids[j].Start > first->Start) break;
            const TIdentity later = identity(ids[j]);
            bool found = false;
            size_t k = a;
            for (; k < j && !found; ++k)
                found = identity(ids[k]) == later;
            if (found) {
                first = &ids[j];
                // The loop steps k once more after the match, so the match is at k - 1.
                earlier = &ids[k - 1];
                break;
            }
        }
        a = b;
    }
    if (!first) return std::nullopt;
    TIdentity found = identity(*first);
    return TPoDuplicate{std::move(found.MsgId), std::move(found.MsgCtxt),
                        IdLineAt(bytes, charset, first->Start),
                        IdLineAt(bytes, charset, earlier->Start), first->Start};
}
