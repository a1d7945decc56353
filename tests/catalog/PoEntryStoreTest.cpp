// Where a catalog's entries live: taken-over parts, some empty, and entries added one by one
// keep their places and the order added, and a cut keeps exactly the first entries.
#include "catalog/PoEntryStore.h"
#include "tests/common/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TPoEntry Entry(const QString& id) {
    TPoEntry po;
    po.MsgId = id;
    return po;
}

std::deque<TPoEntry> Part(const QStringList& ids) {
    std::deque<TPoEntry> part;
    for (const QString& id : ids)
        part.push_back(Entry(id));
    return part;
}

QStringList Ids(const TPoEntryStore& store) {
    QStringList ids;
    store.ForEach([&](const TPoEntry& po) { ids << po.MsgId; });
    return ids;
}

TEST(PoEntryStore, PartsAndSingleEntriesKeepTheirPlacesAndOrder) {
    TPoEntryStore store;
    // This address and the ones taken below are compared after all the adding, so an entry that
    // moved when the store grew would be noticed.
    const TPoEntry* a = &store.Add(Entry("a"));
    // Adopt hands back the part as the store holds it, so bc[0] is the stored entry itself.
    std::deque<TPoEntry>& bc = store.Adopt(Part({"b", "c"}));
    const TPoEntry* b = &bc[0];
    store.Adopt({});
    store.Adopt(Part({"d"}));
    store.Adopt({});
    const TPoEntry* e = &store.Add(Entry("e"));
    store.Adopt(Part({"f", "g"}));
    for (int i = 0; i < 1000; ++i)
        store.Add(Entry(QString::number(i)));

    // 1 (a) + 2 (b, c) + 1 (d) + 1 (e) + 2 (f, g) + 1000 numbered entries; the two empty parts add
    // nothing.
    EXPECT_EQ(store.Size(), 1007u);
    EXPECT_EQ(Ids(store).mid(0, 8), QStringList({"a", "b", "c", "d", "e", "f", "g", "0"}));
    // Ids walks with ForEach while the loop indexes, so the two ways to reach an entry are checked
    // against each other.
    const QStringList all = Ids(store);
    for (size_t i = 0; i < store.Size(); ++i)
        ASSERT_EQ(store[i].MsgId, all[qsizetype(i)]) << i;
    EXPECT_EQ(&store[0], a);
    EXPECT_EQ(&store[1], b);
    EXPECT_EQ(&store[4], e);

    // The cut falls right after e, and the next Add must take index 5.
    store.Truncate(5);
    EXPECT_EQ(Ids(store), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(&store[4], e);
    store.Add(Entry("x"));
    EXPECT_EQ(store[5].MsgId, "x");
    store.Truncate(0);
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(Ids(store), QStringList());
    store.Add(Entry("y"));
    EXPECT_EQ(store[0].MsgId, "y");
}

} // namespace
