// The compiled catalog reader on arbitrary bytes: a file it accepts answers every look-up,
// one it rejects leaves the catalog empty.
#include "fuzz/FuzzSupport.h"

#include "platform/MoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    MoFile mo;
    if (!mo.LoadFromData(bytes)) {
        if (!mo.IsEmpty() || !mo.Header().isEmpty()) FuzzFailure("a rejected catalog kept texts");
        return 0;
    }
    // Look-ups of texts the file may hold: pieces of the input itself.
    (void)mo.Lookup(QString());
    (void)mo.Lookup(QString::fromUtf8(bytes.left(16)));
    (void)mo.Lookup(QStringLiteral("ctx"), QString::fromLatin1(bytes.right(8)));
    return 0;
}
