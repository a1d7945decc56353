#pragma once
// String expressions as units and form files write them: reading one where it stands (quoted
// runs, #n codes, pieces joined by "+" over lines) and writing a translation back in the
// form the file uses. The rewrite finds what a row stands for with the reader, whatever way
// the text was split; the writers never leave an empty run at either edge of a literal.

#include <QString>
#include <QStringView>

class TCodePage;

// One string expression in a unit or form text.
struct TLiteralExpr {
    bool Ok = false;        // a whole expression starts there
    qsizetype End = 0;      // the offset after its last piece
    qsizetype FirstEnd = 0; // the offset after its first piece
    QString Value;          // as the codes give it: no code page, no line-break folding
    bool CrLf = false;      // it writes a line break as #13#10
};

// Reads the expression that starts at i with an apostrophe or a "#": pieces that follow each
// other directly on one line, or are joined by "+" (over lines too). In a unit (source) the
// names sLineBreak, LineEnding, CRLF and EOL are line breaks.
// byteCodes: a code from #128 to #255 is a byte (ByteCodeChar), as in a Lazarus unit.
TLiteralExpr ReadLiteralExpr(QStringView text, qsizetype i, bool source, bool byteCodes = false);

// Free Pascal keeps a code from #128 to #255 in a unit as that byte, so that in a Lazarus unit
// 'Gr'#195#182'e' is "Gröe" in UTF-8. While a value is read, such a code stands as the
// character U+DC00 + byte, half of a pair, which UTF-8 text never holds (a lone code from
// #56448 to #56575, which stands for no character either, reads as that byte too).
QChar ByteCodeChar(uint byte);
// The value with its bytes in place: read as UTF-8 when the whole is UTF-8, else each byte as
// the character of that code.
QString ByteCodesText(QStringView value);

// A text as the scanners list it: CR LF, and a CR alone, as one line feed, so that
// 'a'#13#10'b', 'a'#13'b' and 'a'+sLineBreak+'b' are one message, as Lazarus catalogs
// give them (a catalog cannot hold a CR: gettext's tools drop it).
QString FoldLineBreaks(QString text);

// The literal of a translation in a unit's copy: line feeds as sLineBreak, other control
// characters and (given a code page) characters it cannot hold as #n codes.
QString PasCopyLiteral(QStringView text, const TCodePage* codePage);

// How a form file writes characters outside ASCII.
enum TFormCharStyle {
    fcUtf16Codes, // #n with the UTF-16 code (Delphi)
    fcRawText,    // the characters themselves (Lazarus forms, UTF-8)
};

// The literal of a translation in a form file's copy. Control characters are always codes;
// crLf writes a line feed as #13#10.
QString FormLiteral(QStringView text, TFormCharStyle style, bool crLf = false);
