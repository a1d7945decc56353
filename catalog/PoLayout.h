#pragma once
// The layout of a catalog's string lines as gettext's own tools (msgcat, msgmerge) write
// them: the page width, where a line may break, how many columns a character takes, and the
// probe that tells the width a file was written at from its lines.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// The format directives an entry's strings keep whole: gettext never breaks a line inside a
// directive of the format the entry's flags declare ("%.*s" of a c-format entry).
enum TPoDirectives : quint8 {
    pdNone,
    pdC,            // c-format, possible-c-format
    pdPython,       // python-format
    pdObjectPascal, // object-pascal-format
};

// How the string lines of a catalog, or of one entry, are laid out.
struct TPoLayout {
    TPoLayout() = default;
    explicit TPoLayout(int width) : Width(width) {}

    // The page width in columns, quotes, keyword and prefix included: msgcat --width=N.
    // 0 breaks lines only after "\n", as msgcat --no-wrap; gettext takes a width below 20
    // for 20.
    int Width = 79;
    TPoDirectives Directives = pdNone;

    // The width lines are broken at, or 0 when they are not.
    int PageWidth() const;
    bool Wraps() const { return PageWidth() > 0; }
    // The layout of an entry's strings in a file of this layout, from the entry's flag lines
    // ("#, fuzzy, c-format"): unwrapped when flagged no-wrap, and keeping whole the directives
    // of the first format the flags declare in gettext's own order of formats.
    TPoLayout ForEntry(const QStringList& flagLines) const;
};

// Appends one keyword with its text as gettext writes it, each line ended by lineBreak.
// prefix is "" or the mark of obsolete ("#~ ") or previous ("#| ", "#~| ") lines, written at
// the start of each line; keyword is "msgctxt", "msgid", "msgid_plural", "msgstr" or
// "msgstr[N]". The text is cut after each "\n" and each piece broken where Unicode line
// breaking allows (UAX #14, as gettext applies it to the escaped text) so that no line is wider
// than the page; a text of more than one line begins on a line of its own after an empty
// literal. The header has no form of its own: its text has several lines.
void AppendKeyText(QString& out, QStringView prefix, QStringView keyword, QStringView text,
                   const TPoLayout& layout, QStringView lineBreak);

// The string lines of a text that stands on lines of its own, after a keyword's empty literal,
// as AppendKeyText writes them: for a line of the header's text written in place of another.
void AppendStringLines(QString& out, QStringView prefix, QStringView text, const TPoLayout& layout,
                       QStringView lineBreak);

// The columns a character takes as gettext counts them: 2 for East Asian wide and fullwidth
// characters, 0 for combining marks, format and control characters, 1 for the rest.
int PoCharColumns(char32_t c);
// The columns of a text as it stands (no escaping).
int PoColumns(QStringView text);

// Tells the width a catalog was written at from its lines, each given as text without its
// line end: a file whose string lines never exceed 79 columns has width 79; one whose lines
// exceed it and that never breaks a string line but after "\n" is unwrapped (width 0); one
// wrapped at another width gives that width. The strings of entries flagged no-wrap do not
// count. Cheap enough to be fed every line of a large catalog.
class TPoLayoutProbe {
public:
    void Look(QStringView line);
    TPoLayout Result() const;

private:
    bool FNoWrapEntry = false;   // the entry whose strings come is flagged no-wrap
    bool FInStrings = false;     // the lines seen last are an entry's strings
    bool FInTranslation = false; // ... and its msgstr lines
    // The string line before did not end in "\n": a continuation line after it shows a break
    // the writer chose. It is measured when it holds more than one piece.
    bool FOpenBreak = false;
    bool FOpenMeasured = false;
    int FOpenColumns = 0;
    bool FBroken = false; // a break the writer chose was seen
    int FWidest = 0;      // the widest string line
    // Each measured break says the width is at least its line's and less than that plus the
    // piece moved to the next line: how many breaks say so of each width, as differences
    // from the width before. The width most of them agree on is the file's.
    static constexpr int MaxWidth = 512;
    std::array<int, MaxWidth + 2> FAgreeing{};
    int FMeasured = 0;
};
