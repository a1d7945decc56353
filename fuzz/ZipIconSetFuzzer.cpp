// The icon-set loader on an arbitrary archive file: registering it and reading every entry
// as the windows' image lists do, by name at the archive's root.
#include "fuzz/FuzzSupport.h"

#include "frame/ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteFuzzFile(QStringLiteral("default-plain.zip"), data, size);
    TZipImageCollection collection;
    if (!collection.AddZipImages(QStringLiteral("default"), path))
        FuzzFailure("an existing archive file was not registered");
    const ZipReader* zip = collection.GetZipFile(QStringLiteral("DEFAULT"));
    if (!zip) return 0;
    const QStringList names = zip->EntryNames();
    for (const QString& name : names) {
        QByteArray bytes;
        (void)zip->ReadRootEntry(name, bytes);
    }
    for (qsizetype i = 0; i < names.size() + 1; ++i) {
        QByteArray bytes;
        if (!zip->ReadEntry(i, bytes) && !bytes.isEmpty())
            FuzzFailure("an entry that failed to read left bytes behind");
    }
    return 0;
}
