// The binary form reader on arbitrary bytes. A stream it accepts becomes a text form in
// which the form scanner finds exactly the stream's string values that hold a printable
// character, in order, shown as rows show them.
#include "fuzz/FuzzSupport.h"

#include "platform/Exception.h"
#include "translator/BinaryForm.h"
#include "translator/PascalLiteral.h"
#include "translator/UnitScanner.h"
#include "translator/xgettexttools.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    TCodePage codePage;
    QStringList strings;
    QString text;
    try {
        text = BinaryFormToText(bytes, codePage, &strings);
    } catch (const EReadError&) {
        return 0;
    }
    // The scanner shows a value as the rows of a form show it: line breaks as line feeds, a
    // NUL as "#0", and a value without a printable character (PasswordChar = #0) not at all.
    QStringList expected;
    for (const QString& string : std::as_const(strings))
        if (std::any_of(string.begin(), string.end(), [](QChar c) { return c.unicode() >= 32; }))
            expected.append(MaskNulChars(FoldLineBreaks(string)));

    const QString path = WriteFuzzFile(QStringLiteral("Text.dfm"), text.toUtf8());
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanDfmFile(path);
    } catch (const Exception& e) {
        FuzzFailure("the text form of an accepted stream does not scan", e.Message());
    }
    QStringList rows;
    for (qsizetype i = 0; i < list.Count(); ++i)
        rows.append(list.Row(i).Template);
    if (rows != expected)
        FuzzFailure("the text form's rows differ from the stream's strings",
                    rows.join(u'|') + QStringLiteral(" <> ") + expected.join(u'|'));
    return 0;
}
