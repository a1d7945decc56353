#pragma once
// Words of catalog texts, as translators and their budgets count them.
//
// A word is a segment between Unicode word boundaries (UAX #29, as QTextBoundaryFinder finds
// them) that holds at least one letter or decimal digit. Text inside a format directive of the
// entry's declared format is no word: the directive ends the text before it, and counting goes
// on after it.

#include <QString>
#include <QStringList>
#include <QStringView>

// The formats whose directives are left out of the words; the flags that declare them.
enum TPoFormat : quint8 {
    pfNone,
    pfC,            // c-format: printf, with positions (%1$s) and <PRId64> macros
    pfObjectPascal, // object-pascal-format: Format() of Pascal, %s, %0:d, %-8.2f
    pfPython,       // python-format: %s, %(name)s, %-5.2f
    pfPythonBrace,  // python-brace-format: {}, {0}, {name!r:>10}
    pfQt,           // qt-format: %1 to %99, %L1
    // Checked (Checks.h) but not left out of the words:
    pfQtPlural,  // qt-plural-format: %n, %Ln
    pfPerlBrace, // perl-brace-format: {name}
    pfSh,        // sh-format: $name, ${name}
};

// The format the "#," lines of an entry declare; none when they declare none of the above or
// deny it ("no-c-format").
TPoFormat DeclaredFormat(const QStringList& flagLines);
// The same among every format above, for the checks of directives.
TPoFormat CheckedFormat(const QStringList& flagLines);

// The character every directive of the format begins with: '%', '{' or '$'.
char16_t DirectiveOpener(TPoFormat format);
// The length of the directive of the format that begins at pos, or 0 when none begins there.
qsizetype DirectiveLength(QStringView text, qsizetype pos, TPoFormat format);

// How the words are found: wpAnyPath takes a table of the word-break classes of the scripts
// most catalogs are written in (Latin, Greek, Cyrillic, Arabic, CJK, Hangul) where a text has
// no other characters, and QTextBoundaryFinder for the rest; wpBoundaryFinder always takes the
// finder. Both give the same counts; the second is there to check that.
enum TWordPath : quint8 { wpAnyPath, wpBoundaryFinder };

qsizetype CountWords(QStringView text, TPoFormat format = pfNone, TWordPath path = wpAnyPath);
