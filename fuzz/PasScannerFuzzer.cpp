// The Pascal source scanner on an arbitrary unit file: it finds rows or reports an error.
#include "fuzz/FuzzSupport.h"

#include "platform/Exception.h"
#include "translator/UnitScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteFuzzFile(QStringLiteral("Unit1.pas"), data, size);
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanPasFile(path);
    } catch (const Exception&) {
    }
    return 0;
}
