// What we write, we read back the same: a catalog that loads is saved unchanged, the copy
// loads without an error and holds the same entries, and saving the copy unchanged gives
// its very bytes.
#include "fuzz/FuzzSupport.h"

#include "catalog/PoEntryList.h"
#include "platform/Exception.h"

#include <QFile>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    list.ForEachEntry([&](const TPoEntry& po) {
        const TPoEntry* copy = again.FindEntry(po.MsgId, po.MsgCtxt);
        if (!copy || !copy->SameContent(po))
            FuzzFailure("an entry changed on its way through a save", po.MsgId);
    });
    try {
        again.SaveToFile(second, true);
    } catch (const Exception& e) {
        FuzzFailure("the copy could not be saved", e.Message());
    }
    if (ReadAll(first) != ReadAll(second)) FuzzFailure("an unchanged save changed bytes");
    return 0;
}
