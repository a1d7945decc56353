#pragma once
// Translation lookup and the translated copy of a unit: the source file and the form
// file, each with the literals of the checked rows replaced by their translations,
// written into a subfolder of the unit's folder named after the language.

#include "translator/FoundStrings.h"

#include <QString>
#include <QStringList>

class TCodePage;
class TPoCatalogIndex;

// Fills the translation of every row the catalog translates and checks those rows;
// all other rows are left without translation and unchecked. A fuzzy translation (one a
// translator has not confirmed) is filled and marked, but checked only with includeFuzzy.
void FindTranslations(TFoundStringList& strings, const TPoCatalogIndex& PoList,
                      bool includeFuzzy = false);

// The body of a Pascal literal: apostrophes doubled, each line feed written as
// '+sLineBreak+', every other character unchanged.
QString PasLiteralBody(QStringView text);
// The body written into a translated source copy: as PasLiteralBody, but every other
// control character, and (given a code page) every character the code page cannot hold,
// is written as a #n code between quoted runs, so the copy keeps its lines and loses
// no character.
QString PasCopyBody(QStringView text, const TCodePage* codePage);
// The body of a form file literal after its opening apostrophe: ASCII in quoted runs,
// control characters and characters from 128 on as #n codes. endsInRun tells whether
// the body ends inside a quoted run, so that the caller must add the closing apostrophe.
QString DfmLiteralBody(QStringView text, bool* endsInRun = nullptr);

// The search and replacement literals of a row.
QString SearchLiteral(const TFoundString& row);
QString ReplacementLiteral(const TFoundString& row, const TCodePage* codePage);

// The form file that belongs to a unit: its path with the extension "dfm".
QString DfmFileOf(const QString& PasFile);
// The folder of the translated copy: the unit's folder joined with the language text.
// Throws Exception for an empty language or one that leads back to the unit's folder.
QString OutputFolder(const QString& PasFile, const QString& lang);

struct TReplaceMessage {
    bool IsError = false; // shown in the message dialog rather than the status line
    QString Text;
};

struct TReplaceResult {
    QStringList Written; // the files written, source first
    unsigned Replaced = 0;
    bool FormMissing = false;
    QList<TReplaceMessage> Messages; // in the order they are shown
};

// One line for a status bar: the errors (a missing form file), then the final count.
QString ReplaceStatusText(const TReplaceResult& result);

// Writes the translated copy of the unit PasFile into OutputFolder(PasFile, lang).
// Each file is written back in the encoding it was read in (DetectUnitEncoding; detectUtf8
// off reads every file without a byte-order mark in codePage) and with its own line ends. Throws
// before anything is written when the language is refused or a checked row has no translation;
// throws EInOutError when a file cannot be read or written (what was written before stays).
TReplaceResult ReplaceStrings(const TFoundStringList& strings, const QString& PasFile,
                              const QString& lang, TCodePage& codePage, bool detectUtf8 = true);
