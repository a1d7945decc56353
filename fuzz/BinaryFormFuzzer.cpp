// The binary form reader on arbitrary bytes. A stream it accepts becomes a text form in
// which the form scanner finds exactly the stream's string values that hold a printable
// character, in order, shown as rows show them. Its copy with every string value replaced
// reads again, with exactly the new values.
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
    // Every string value, not only the properties a user sees: the text form must hold them all.
    scanner.ShownOnly = false;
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

    static const char16_t* const texts[] = {u"", u"OK", u"Gr\u00F6\u00DFe", u"\u0416\U0001F600",
                                            u"a\r\nb'c"};
    const TBinaryFormStrings found = FindBinaryFormStrings(bytes, codePage);
    if (found.Spans.size() != strings.size())
        FuzzFailure("the binary form's strings are not where the text form has them",
                    QString::number(found.Spans.size()));
    QMap<qsizetype, QString> replaced;
    QStringList written;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString t = i % 7 == 3 ? QString(300, u'x')
                                     : QString::fromUtf16(texts[size_t(i) % std::size(texts)]);
        replaced.insert(i, t);
        written.append(t);
    }
    QStringList again;
    try {
        BinaryFormToText(ReplaceBinaryFormStrings(bytes, found, replaced), codePage, &again);
    } catch (const EReadError& e) {
        FuzzFailure("the binary copy does not read", e.Message());
    }
    if (again != written)
        FuzzFailure("the binary copy's strings differ from the ones written",
                    again.join(u'|') + QStringLiteral(" <> ") + written.join(u'|'));
    return 0;
}
