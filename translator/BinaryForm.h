#pragma once
// Form files in the binary format: an optional 16-bit resource header (first byte 255)
// followed by the binary component stream ("TPF0", then the root object). The reader
// turns the stream into the text form, which the form scanner and the rewrite then use
// like any text form file.

#include "platform/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

class TCodePage;

// A form stream that is damaged or not a form stream at all.
class EReadError : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const override { return "EReadError"; }
};

// True for a resource header (first byte 255) or a bare component stream ("TPF0").
bool IsBinaryForm(QByteArrayView data);

// The text form of a binary form file, lines ended by LF. Strings of the single-byte kinds
// are decoded in codePage; every character outside printable ASCII is written as a #n code,
// so the text is pure ASCII apart from names. When strings is given, every string value
// is appended to it in the order written. Throws EReadError on a damaged stream.
QString BinaryFormToText(QByteArrayView data, TCodePage& codePage, QStringList* strings = nullptr);

// Where a binary form holds its string values: the bytes of each (its value type included), in
// the order the text form lists them, and the resource header's size field.
struct TBinaryFormStrings {
    QList<std::pair<qsizetype, qsizetype>> Spans; // start, end
    QList<bool> Utf8;                             // the value is a UTF-8 string (Lazarus)
    qsizetype SizeField = -1;                     // -1: no resource header
};
// Reads the form as BinaryFormToText does and tells where its strings are.
TBinaryFormStrings FindBinaryFormStrings(QByteArrayView data, TCodePage& codePage);
// The binary form with the string values of texts (by their index in strings) replaced, each
// written as Delphi writes one: ASCII as a short or long string, any other text as a wide
// string (a UTF-8 value stays UTF-8); the resource header's size follows.
QByteArray ReplaceBinaryFormStrings(QByteArrayView data, const TBinaryFormStrings& strings,
                                    const QMap<qsizetype, QString>& texts);
