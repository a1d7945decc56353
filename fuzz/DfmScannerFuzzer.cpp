// The form file scanner on an arbitrary form file: text forms, and binary ones through the
// binary reader, find rows or report an error.
#include "fuzz/FuzzSupport.h"

#include "platform/Exception.h"
#include "translator/UnitScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteFuzzFile(QStringLiteral("Unit1.dfm"), data, size);
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanDfmFile(path);
    } catch (const Exception&) {
    }
    return 0;
}
