// Large and hostile units and form files, generated here: each is read without a crash or
// a hang, and where a limit is reached the error says which and where.
#include "platform/Exception.h"
#include "tests/translator/TranslatorTestUtil.h"
#include "translator/BinaryForm.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

constexpr int Depth = 10000;

// A text form with Depth objects inside one another and a caption in the innermost. The
// lines are not indented: at two blanks a level the file would hold 200 MB of blanks,
// and the text form does not need them.
QByteArray DeepTextForm() {
    QByteArray form;
    for (int i = 0; i < Depth; ++i)
        form += "object Panel" + QByteArray::number(i) + ": TPanel\n";
    form += "Caption = 'Innermost'\n";
    for (int i = 0; i < Depth; ++i)
        form += "end\n";
    return form;
}

// A binary stream of Depth objects inside one another, each without properties.
QByteArray DeepBinaryForm(int depth) {
    QByteArray form("TPF0");
    for (int i = 0; i < depth; ++i)
        form += QByteArray("\x06TPanel\x01P\x00", 10);
    form += QByteArray(depth, '\0');
    return form;
}

TEST(HostileInput, TextFormNestedTenThousandObjectsDeep) {
    QTemporaryDir dir;
    const QString unit = dir.filePath("Deep.pas");
    WriteBytes(unit, "unit Deep;\ninterface\nimplementation\nend.\n");
    WriteBytes(dir.filePath("Deep.dfm"), DeepTextForm());

    TFoundStringList list;
    TUnitScanner scanner(list);
    scanner.ScanDfmFile(dir.filePath("Deep.dfm"));
    ASSERT_EQ(Rows(list), (std::vector<Row>{{"D", "Innermost"}}));

    list.SetTranslation(0, QStringLiteral("Innerste"));
    list.SetChecked(0, true);
    TCodePage codePage;
    const TReplaceResult result = ReplaceStrings(list, unit, "de", codePage);
    ASSERT_EQ(result.Written.size(), 2);
    const QByteArray copy = ReadBytes(result.Written[1]);
    // The copy keeps the form's line ends.
    EXPECT_TRUE(copy.contains("\nCaption = 'Innerste'\n"));
    EXPECT_EQ(copy.count("\nend\n"), Depth);
}

TEST(HostileInput, BinaryFormNestedTenThousandObjectsDeepIsRefused) {
    TCodePage codePage;
    // Deep nesting as real forms have it reads; ten thousand levels are refused at the limit,
    // long before the end of the stream.
    EXPECT_NO_THROW(BinaryFormToText(DeepBinaryForm(50), codePage));
    try {
        BinaryFormToText(DeepBinaryForm(Depth), codePage);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().contains("nested too deeply")) << e.what();
        EXPECT_TRUE(e.Message().contains("at byte ")) << e.what();
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("Deep.dfm");
    WriteBytes(path, DeepBinaryForm(Depth));
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanDfmFile(path);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
        EXPECT_TRUE(e.Message().contains("nested too deeply")) << e.what();
    }
}

// Ten thousand conditional compilation blocks inside one another, as lines of their own and
// all on one line, around calls and a resource string: the directives are comments to the
// scanner, so every string is found and the copy replaces each.
TEST(HostileInput, UnitOfTenThousandNestedConditionalBlocks) {
    QByteArray perLine = "unit Deep;\ninterface\nresourcestring\n  SDeep = 'Deep';\n"
                         "implementation\nprocedure Run;\nbegin\n";
    for (int i = 0; i < Depth; ++i) {
        perLine += "{$IFDEF LEVEL" + QByteArray::number(i) + "}\n";
        if (i % 100 == 0) perLine += "  Show(_('Level " + QByteArray::number(i) + "'));\n";
    }
    for (int i = 0; i < Depth; ++i)
        perLine += "{$ENDIF}\n";
    perLine += "end;\nend.\n";

    const QByteArray oneLine = "unit Flat;\nimplementation\nprocedure Run;\nbegin\n" +
                               QByteArray("{$IFDEF A}").repeated(Depth) + " Show(_('Inside')); " +
                               QByteArray("{$ENDIF}").repeated(Depth) + "\nend;\nend.\n";

    QTemporaryDir dir;
    struct {
        const char* name;
        QByteArray text;
        qsizetype rows;
        const char* last;
    } cases[] = {{"PerLine.pas", perLine, Depth / 100 + 1, "Level 9900"},
                 {"OneLine.pas", oneLine, 1, "Inside"}};
    for (const auto& c : cases) {
        const QString unit = dir.filePath(c.name);
        WriteBytes(unit, c.text);
        TFoundStringList list;
        TUnitScanner scanner(list);
        scanner.ScanPasFile(unit);
        ASSERT_EQ(list.Count(), c.rows) << c.name;
        EXPECT_EQ(list.Row(list.Count() - 1).Template, c.last) << c.name;

        for (qsizetype i = 0; i < list.Count(); ++i) {
            list.SetTranslation(i, u'«' + list.Row(i).Template + u'»');
            list.SetChecked(i, true);
        }
        TCodePage codePage;
        const TReplaceResult result = ReplaceStrings(list, unit, "de", codePage);
        const QString copy = codePage.Decode(ReadBytes(result.Written[0]));
        EXPECT_TRUE(copy.contains(QStringLiteral("_('«%1»')").arg(c.last))) << c.name;
        EXPECT_EQ(copy.count("{$ENDIF}"), Depth) << c.name;
    }
}

// A comment opened and never closed would hide the rest of the unit: the scan fails at the
// line it opens on, and keeps what it found before.
TEST(HostileInput, UnitWithAnUnclosedCommentIsAnErrorAtItsLine) {
    QTemporaryDir dir;
    const QString unit = dir.filePath("Open.pas");
    WriteBytes(unit, "unit Open;\nbegin\n  Show(_('Before'));\n{$IFDEF A\n" +
                         QByteArray("  Show(_('Hidden'));\n").repeated(Depth) + "end.\n");
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanPasFile(unit);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), unit + ": line 4: a comment that is not closed by the end of the "
                                      "file");
    }
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"P", "Before"}}));
}

// Each constant made of the one before it twice: forty lines of 1.5 KB would spell out
// terabytes (the scanner's fuzz target ran out of memory on it). The scan stops with an
// error that names the constant; constants used a few times still expand.
TEST(HostileInput, UnitWhoseConstantsDoubleOnEveryLine) {
    QByteArray unit = "unit Laugh;\ninterface\nconst\n  C0 = 'abcdefgh';\n";
    for (int i = 1; i < 40; ++i)
        unit += "  C" + QByteArray::number(i) + " = '' + C" + QByteArray::number(i - 1) + " + C" +
                QByteArray::number(i - 1) + ";\n";
    unit += "implementation\nend.\n";

    QTemporaryDir dir;
    const QString path = dir.filePath("Laugh.pas");
    WriteBytes(path, unit);
    TFoundStringList list;
    TUnitScanner scanner(list);
    try {
        scanner.ScanPasFile(path);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QRegularExpression("The constant C\\d+ is used so often")))
            << e.what();
    }

    const QString few = dir.filePath("Few.pas");
    WriteBytes(few, "unit Few;\nconst\n  A = 'ab';\n  B = '' + A + A;\nresourcestring\n"
                    "  S = '' + B + B + B;\nend.\n");
    TFoundStringList rows;
    TUnitScanner fewScanner(rows);
    fewScanner.ScanPasFile(few);
    EXPECT_EQ(Rows(rows), (std::vector<Row>{{"P", "abababababab"}}));
}

// A binary stream of one form with the given bytes after its class and object name.
template <size_t N>
QByteArray FormWith(const char (&props)[N], const QByteArray& objectName = "Form1") {
    return "TPF0\x06TForm1" + QByteArray(1, char(objectName.size())) + objectName +
           QByteArray(props, N - 1) + QByteArray(2, '\0');
}

// Names stand unquoted in the text form: one holding a quote, a blank or a line break made
// the form scanner find strings the stream does not hold (the fuzz target's comparison of
// the two caught it). Such a stream is refused; names as real forms write them still read.
TEST(HostileInput, BinaryFormNamesThatAreNoIdentifiers) {
    TCodePage codePage;
    const QByteArray refused[] = {
        FormWith("\x03"
                 "A'B\x06\x01x"), // property name with a quote
        FormWith("\x04"
                 "A\nB=\x06\x01x"), // property name with a line break
        FormWith("\x05"
                 "Color\x07\x06"
                 "cl Red"), // identifier value with a blank
        FormWith("\x01"
                 "S\x0b\x03"
                 "a,b\x00"),                       // set member with a comma
        FormWith("", "Form 1"),                    // object name with a blank
        QByteArray("TPF0\x03T'X\x00\x00\x00", 11), // class name with a quote
    };
    for (const QByteArray& stream : refused) {
        try {
            BinaryFormToText(stream, codePage);
            ADD_FAILURE() << "no error: " << stream.toHex().constData();
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message().contains("no identifier")) << e.what();
        }
    }
    QStringList strings;
    const QString text = BinaryFormToText(FormWith("\x09"
                                                   "Font.Name\x06\x01x\x09"
                                                   "PopupMenu\x07\x0c"
                                                   "Form2.Popup1",
                                                   QStringLiteral("Größe1").toUtf8()),
                                          codePage, &strings);
    EXPECT_EQ(text, U(u"object Größe1: TForm1\n  Font.Name = 'x'\n  PopupMenu = Form2.Popup1\n"
                      u"end\n"));
    EXPECT_EQ(strings, QStringList{"x"});
}

} // namespace
