// The catalog reader on arbitrary bytes: it loads, stops at a line or throws one of our
// errors, and whatever it loaded answers look-ups and walks.
#include "fuzz/FuzzSupport.h"

#include "catalog/PoEntryList.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteFuzzFile(QStringLiteral("catalog.po"), data, size);
    TPoEntryList list;
    try {
        if (list.LoadFromFile(path) > 0 && list.LoadError().isEmpty())
            FuzzFailure("a load stopped at a line without a reason");
    } catch (const Exception&) {
        return 0; // a duplicate id or a file that cannot be read: reported as an error
    }
    qsizetype walked = 0;
    for (const TPoEntry* po = list.FindFirst(); po; po = list.FindNext(po)) {
        if (list.FindEntry(po->MsgId, po->MsgCtxt) == nullptr)
            FuzzFailure("an entry of the walk is not found by its id", po->MsgId);
        ++walked;
    }
    qsizetype stored = 0;
    list.ForEachEntry([&](const TPoEntry&) { ++stored; });
    if (walked != stored) FuzzFailure("the walk and the stored entries differ in number");
    return 0;
}
