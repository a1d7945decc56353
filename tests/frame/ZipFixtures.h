/*
 * Writes zip archives from pairs of entry name and content, and makes one-colour SVG pictures to
 * put in them.
 */
#pragma once
// Real zip archives for the icon-set tests, written with libzip.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <utility>
#include <vector>

inline bool MakeZip(const QString& path,
                    const std::vector<std::pair<QString, QByteArray>>& entries) {
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& [name, data] : entries) {
        // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it and
        // reads it in zip_close, so entries has to live until then.
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        // libzip takes over the source only when adding succeeds; after a failure it has to be
        // freed here.
        if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

inline QByteArray SquareSvg(const char* colour) {
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                      "<rect width=\"10\" height=\"10\" fill=\"") +
           colour + "\"/></svg>";
}
