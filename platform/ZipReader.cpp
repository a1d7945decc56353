/*
 * Opens a zip archive held in a byte array with libzip, and lists, finds and reads its entries.
 * Open must succeed first: on a closed reader the list is empty, a search gives -1 and a read
 * fails. FData holds the bytes that libzip reads in place, so it has to last as long as FArchive,
 * and Close drops both.
 */
#include "platform/ZipReader.h"

#include <zip.h>

#include <algorithm>

namespace {
// Icon archives hold small pictures; a larger entry is a damaged or hostile archive.
constexpr zip_uint64_t MaxEntrySize = 64u * 1024 * 1024;
} // namespace

ZipReader::~ZipReader() {
    Close();
}

bool ZipReader::Open(const QByteArray& data) {
    Close();
    if (data.isEmpty()) return false;
    FData = data;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays owned by FData.
    zip_source_t* source =
        zip_source_buffer_create(FData.constData(), zip_uint64_t(FData.size()), 0, &error);
    if (source) {
        FArchive = zip_open_from_source(source, ZIP_RDONLY, &error);
        // zip_open_from_source takes the source over only when it succeeds; after a failure it is
        // still ours to free.
        if (!FArchive) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!FArchive) FData.clear();
    return FArchive != nullptr;
}

void ZipReader::Close() {
    // The archive goes before its bytes; zip_discard closes it without writing anything.
    if (FArchive) zip_discard(FArchive);
    FArchive = nullptr;
    FData.clear();
}

QStringList ZipReader::EntryNames() const {
    QStringList names;
    if (!FArchive) return names;
    const zip_int64_t count = zip_get_num_entries(FArchive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(FArchive, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names.append(QString::fromUtf8(name));
    return names;
}

qsizetype ZipReader::FindRootEntry(const QString& name) const {
    if (!FArchive || name.isEmpty()) return -1;
    const zip_int64_t count = zip_get_num_entries(FArchive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(FArchive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // The whole stored name is compared, so sub/a.svg does not match a.svg; among equal names
        // the first wins.
        if (entry && QString::fromUtf8(entry).compare(name, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    }
    return -1;
}

bool ZipReader::ReadEntry(qsizetype index, QByteArray& out) const {
    out.clear();
    if (!FArchive || index < 0) return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(FArchive, zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > MaxEntrySize)
        return false;
    zip_file_t* file = zip_fopen_index(FArchive, zip_uint64_t(index), 0);
    if (!file) return false;
    // The room grows with what the entry really gives: a size its header merely claims costs
    // nothing.
    constexpr qsizetype Block = 64 * 1024;
    QByteArray bytes;
    zip_int64_t total = 0;
    while (total < zip_int64_t(stat.size)) {
        // An entry of 150000 bytes is asked for in pieces of 65536, 65536 and 18928.
        const qsizetype want =
            qsizetype(std::min<zip_uint64_t>(Block, stat.size - zip_uint64_t(total)));
        bytes.resize(qsizetype(total) + want);
        const zip_int64_t n = zip_fread(file, bytes.data() + total, zip_uint64_t(want));
        if (n <= 0) break;
        total += n;
    }
    bytes.resize(qsizetype(total));
    // The checksum is verified when a read reaches the end, so one more read must give 0.
    char probe;
    const bool complete = total == zip_int64_t(stat.size) && zip_fread(file, &probe, 1) == 0;
    const bool ok = zip_fclose(file) == 0 && complete;
    // After a failure out stays empty, so the caller is not handed part of an entry.
    if (ok) out = bytes;
    return ok;
}

bool ZipReader::ReadRootEntry(const QString& name, QByteArray& out) const {
    // A name not found gives -1, which ReadEntry refuses after clearing out.
    return ReadEntry(FindRootEntry(name), out);
}
