// What we write, we read back the same: a catalog that loads is saved unchanged, the copy
// loads without an error and holds the same entries, and saving the copy unchanged gives
// its very bytes. A catalog that leaves its comment lines in its bytes saves, after the same
// changes, what a catalog that holds them saves.
#include "fuzz/FuzzSupport.h"

#include "catalog/PoEntryList.h"
#include "platform/Exception.h"

#include <QFile>

#include <set>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file a catalog saves after some of its translations and flags changed, or why the save
// failed.
// The entries in the order a save writes them: the header first, wherever the file had it,
// then the others in file order.
std::vector<const TPoEntry*> InOrder(const TPoEntryList& list) {
    std::vector<const TPoEntry*> entries;
    list.ForEachEntry([&](const TPoEntry& po) {
        if (po.IsHeader())
            entries.insert(entries.begin(), &po);
        else
            entries.push_back(&po);
    });
    return entries;
}

// The changed entries, as a writer of them writes them, are what the saved file holds; an
// entry whose fuzzy flag was taken away has lost its previous-id lines with it.
void CheckReadBack(const TPoEntryList& changed, const std::set<const TPoEntry*>& settled,
                   const QString& saved) {
    TPoEntryList again;
    if (again.LoadFromFile(saved) > 0) FuzzFailure("a changed catalog saved does not load");
    const std::vector<const TPoEntry*> want = InOrder(changed), got = InOrder(again);
    if (want.size() != got.size()) FuzzFailure("a changed catalog saved holds other entries");
    for (size_t i = 0; i < want.size(); ++i) {
        TPoEntry expected = *want[i];
        expected.FlagCommentList = expected.FlagLines();
        if (settled.count(want[i])) {
            QStringList lines = expected.AutoCommentList.Lines();
            lines.removeIf([](const QString& line) { return line.startsWith(u"#|"); });
            expected.AutoCommentList = lines;
        }
        if (!got[i]->SameContent(expected))
            FuzzFailure("a changed entry was saved otherwise", want[i]->MsgId);
    }
}

QByteArray ChangedAndSaved(const QString& path, bool commentsFromSource, const QString& out) {
    TPoEntryList list;
    TPoLoadOptions options;
    options.CommentsFromSource = commentsFromSource;
    if (list.LoadFromFile(path, options) > 0)
        FuzzFailure("a catalog that loaded once did not load again");
    int n = 0;
    std::set<const TPoEntry*> settled;
    list.ForEachEntry([&](TPoEntry& po) {
        if (po.Kind != ekMessage) return;
        if (++n % 2 == 0 && po.HasTranslation()) po.Translations.last() += QStringLiteral("x");
        if (n % 3 == 0) {
            if (po.Fuzzy) settled.insert(&po);
            po.Fuzzy = !po.Fuzzy;
        }
    });
    try {
        list.SaveToFile(out, true);
    } catch (const Exception& e) {
        return "failed: " + e.Message().toUtf8();
    }
    if (!commentsFromSource) CheckReadBack(list, settled, out);
    return ReadAll(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearFuzzDir();
    const QString path = WriteFuzzFile(QStringLiteral("catalog.po"), data, size);
    TPoEntryList list;
    try {
        if (list.LoadFromFile(path) > 0) return 0;
    } catch (const Exception&) {
        return 0;
    }
    const QString first = FuzzDir() + QStringLiteral("/first.po");
    const QString second = FuzzDir() + QStringLiteral("/second.po");
    TPoEntryList again;
    try {
        list.SaveToFile(first, true);
        if (const qint32 line = again.LoadFromFile(first); line > 0)
            FuzzFailure("what we wrote does not load", again.LoadError());
    } catch (const Exception& e) {
        FuzzFailure("an unchanged catalog could not be saved and read again", e.Message());
    }
    if (again.TotalEntries() != list.TotalEntries())
        FuzzFailure("the copy holds another number of entries");
    const std::vector<const TPoEntry*> read = InOrder(list), copied = InOrder(again);
    if (read.size() != copied.size()) FuzzFailure("the copy holds another number of entries");
    for (size_t i = 0; i < read.size(); ++i)
        if (!copied[i]->SameContent(*read[i]))
            FuzzFailure("an entry changed on its way through a save", read[i]->MsgId);
    try {
        again.SaveToFile(second, true);
    } catch (const Exception& e) {
        FuzzFailure("the copy could not be saved", e.Message());
    }
    if (ReadAll(first) != ReadAll(second)) FuzzFailure("an unchanged save changed bytes");
    const QByteArray held = ChangedAndSaved(path, false, FuzzDir() + QStringLiteral("/held.po"));
    const QByteArray fromSource =
        ChangedAndSaved(path, true, FuzzDir() + QStringLiteral("/from-source.po"));
    if (held != fromSource)
        FuzzFailure("comments taken from the file's bytes are saved otherwise",
                    QString::fromUtf8(fromSource));
    return 0;
}
