#pragma once
// The header entry's fields: the keys the catalog knows, their values as a header's text holds
// them, and that text with changed values set where they stand.

#include "catalog/PoLayout.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// The header fields the catalog knows; their order is the order in which they are written.
enum TPoHeaderIds {
    hiProjectId,
    hiCreationDate,
    hiRevisionDate,
    hiLastTranslator,
    hiLanguageTeam,
    hiLanguage,
    hiMIMEVersion,
    hiContentType,
    hiContentEncoding,
    hiPluralForms,
    hiXGenerator,
    hiXSourceCharset,
};
inline constexpr int PoHeaderCount = hiXSourceCharset + 1;

// The keys that begin the header lines, colon included, indexed by TPoHeaderIds.
extern const std::array<QString, PoHeaderCount> PoHeaderKeys;
// A field's name, its key without the colon ("Language"), as JSON output names it.
inline QString PoHeaderName(int id) {
    return PoHeaderKeys[size_t(id)].chopped(1);
}

// The header entry's translation split into the known fields. Lines with other keys are
// kept in the order read and written back after the known fields.
struct TPoHeader {
    std::array<QString, PoHeaderCount> FHeaderItems;
    QStringList FExtraLines;

    QString GetValue(TPoHeaderIds id) const { return FHeaderItems[id]; }
    void SetValue(TPoHeaderIds id, const QString& value);
    void FromText(QStringView text);
    QString ToText() const;
    // text (a header entry's translation) with the value of every field that differs from
    // these set where it stands, fields that became empty removed and new ones added after
    // the nearest field before them; every other line stays as it is.
    QString AppliedTo(QStringView text) const;
};

// The charset named by a Content-Type value ("text/plain; charset=ISO-8859-2"), or empty.
QString CharsetOfContentType(QStringView contentType);

// A header entry's lines (its text as read, each line with its end) with the lines of the fields
// that differ from translation written anew, in the layout given and with lineBreak, and every
// other line kept as it is; empty when the lines do not allow that (the translation does not
// stand on lines of its own).
QString RewriteHeaderLines(QStringView text, QStringView translation, QStringView lineBreak,
                           const TPoLayout& layout);
