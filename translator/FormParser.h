#pragma once
// The text form of a form file (Delphi .dfm, Lazarus .lfm; a binary form once turned into
// text): objects, properties, string lists, collections and binary data blocks. The form
// scanner lists what it finds, the rewrite replaces the very spans it found, so both see a
// form the same way.

#include <QList>
#include <QString>
#include <QStringView>

// One string value of a form.
struct TFormString {
    QString Value;       // as the codes give it (see TLiteralExpr)
    QString Place;       // TMainForm.btnOpen.Caption, TMainForm.lbItems.Items.Strings[2]
    int Line = 0;        // 1-based, where the value starts
    qsizetype Start = 0; // the span of the value's expression in the text
    qsizetype End = 0;
    bool CrLf = false;
};

struct TFormText {
    QList<TFormString> Strings;
};

// Parses the text form. Throws EReadError naming the line and what is wrong there when the
// text breaks the form grammar (an object left open, an "end" too many, a line that is
// neither object, property nor value).
TFormText ParseFormText(QStringView text);
// The same for the text of a file: the error names the file too.
TFormText ParseFormFile(QStringView text, const QString& fileName);

// The text a form string is listed and looked up with, empty when it is none to translate
// (no printable character, as PasswordChar = #0). Codes fold as the unit's do. Each #n code
// is the UTF-16 code unit n, in a Lazarus form as in a Delphi one: Lazarus reads
// 'Gr'#195#182'e' as "GrÃ¶e", never as UTF-8 bytes.
QString FormStringText(const TFormString& s);
// Whether a form file is a Lazarus one (.lfm): UTF-8 text.
bool IsLazarusForm(const QString& fileName);

// The context a Lazarus catalog gives a place: the place in lower case.
QString PlaceContext(const QString& place);
