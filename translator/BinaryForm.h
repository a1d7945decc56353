#pragma once
// Form files in the binary format: an optional 16-bit resource header (first byte 255)
// followed by the binary component stream ("TPF0", then the root object). The reader
// turns the stream into the text form, which the form scanner and the rewrite then use
// like any text form file.

#include "platform/Exception.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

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
