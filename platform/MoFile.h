#pragma once
// A compiled GNU message catalog (.mo): the table of original texts and their translations.
//
// Both byte orders are read. A plural entry is found by its singular text and yields its forms
// separated by NUL; a text with a context is looked up as context + EOT (0x04) + text. A file
// that does not follow the format in every offset and length is rejected whole.

#include <QByteArray>
#include <QHash>
#include <QString>

class MoFile {
public:
    // Loads a catalog; false for a missing or damaged file, which leaves the catalog empty.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromData(const QByteArray& data);

    bool IsEmpty() const { return FTexts.isEmpty(); }
    qsizetype Count() const { return FTexts.size(); }
    // The translation, all plural forms joined by NUL; a null string when there is none.
    QString Lookup(const QString& original) const;
    QString Lookup(const QString& context, const QString& original) const;
    // The catalog's header (the translation of the empty text).
    const QString& Header() const { return FHeader; }

private:
    QHash<QString, QString> FTexts;
    QString FHeader;
};
