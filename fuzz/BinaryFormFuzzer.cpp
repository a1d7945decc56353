// The binary form reader on arbitrary bytes. A stream it accepts becomes a text form in
// which the form scanner finds exactly the stream's non-empty string values, in order.
#include "fuzz/FuzzSupport.h"

#include "platform/Exception.h"
#include "translator/BinaryForm.h"
#include "translator/UnitScanner.h"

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
    strings.removeAll(QString());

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
    if (rows != strings)
        FuzzFailure("the text form's rows differ from the stream's strings",
                    rows.join(u'|') + QStringLiteral(" <> ") + strings.join(u'|'));
    return 0;
}
