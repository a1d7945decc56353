// The translated copy of an arbitrary unit and form file: the input is the unit, followed
// by the form file after a line "@@DFM@@" when it has one. Every row found is translated
// with a text chosen to be awkward (quotes, line breaks, control characters, characters
// outside the code page) and the copy is written; it must scan again without an error, and
// the rewrite must not refuse it as a copy that would not.
#include "fuzz/FuzzSupport.h"

#include "platform/Exception.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"

namespace {

const char16_t* const Translations[] = {
    u"Übersetzt",  u"it's", u"zwei\nZeilen", u"tab\there", u"\u0416\u0443\u043a",
    u"\U0001F600", u"{ }",  u"(* x *)",      u"' + '",     u"#13#10",
    u"",           u"\r\n",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearFuzzDir();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray separator("\n@@DFM@@\n");
    const qsizetype split = input.indexOf(separator);
    const QString pas =
        WriteFuzzFile(QStringLiteral("Unit1.pas"), split < 0 ? input : input.left(split));
    if (split >= 0) WriteFuzzFile(QStringLiteral("Unit1.dfm"), input.mid(split + separator.size()));

    TCodePage codePage;
    TFoundStringList list;
    TUnitScanner scanner(list, codePage.Name());
    try {
        scanner.ScanPasFile(pas);
        scanner.ScanDfmFile(DfmFileOf(pas));
    } catch (const Exception&) {
        return 0; // a unit that breaks its grammar is never copied
    }
    const size_t choices = std::size(Translations);
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const size_t pick = (size_t(i) + (size ? data[size - 1] : 0)) % choices;
        list.SetTranslation(i, QString::fromUtf16(Translations[pick]));
        list.SetChecked(i, true);
    }
    TReplaceResult result;
    try {
        result = ReplaceStrings(list, pas, QStringLiteral("de"), codePage);
    } catch (const EUnreadableCopy& e) {
        FuzzFailure("the translated copy does not scan", e.Message());
    } catch (const Exception&) {
        return 0;
    }
    TFoundStringList copied;
    TUnitScanner again(copied, codePage.Name());
    try {
        for (const QString& file : result.Written) {
            if (file.endsWith(u".pas"))
                again.ScanPasFile(file);
            else
                again.ScanDfmFile(file);
        }
    } catch (const Exception& e) {
        FuzzFailure("the translated copy does not scan", e.Message());
    }
    return 0;
}
