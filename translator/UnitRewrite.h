#pragma once
// Translation lookup and the translated copy of a unit: the source file and the form
// file, each with the literals of the checked rows replaced by their translations,
// written into a subfolder of the unit's folder named after the language.

#include "platform/Exception.h"
#include "translator/FoundStrings.h"

#include <QString>
#include <QStringList>

class TCodePage;
class TPoCatalogIndex;

// Fills the translation of every row the catalog translates and checks those rows;
// all other rows are left without translation and unchecked. A row with a place takes the
// entry whose context is that place (in lower case, or in upper case as older catalogs
// write it) first, then the entry without a context. A fuzzy translation (one a translator
// has not confirmed) is filled and marked, but checked only with includeFuzzy.
void FindTranslations(TFoundStringList& strings, const TPoCatalogIndex& PoList,
                      bool includeFuzzy = false);

// The form file that belongs to a unit: the .dfm or .lfm beside it, whichever exists; when
// both do, the one the unit's {$R} directive names; when none does, the .dfm path.
QString DfmFileOf(const QString& PasFile);

// Whether a language text can name the copies' folder: a language code of letters, digits,
// "_", "-" and "@" (de, pt_BR, sr@latin), never a path.
bool IsLanguageCode(const QString& lang);
// The folder of the translated copy: the unit's folder joined with the language text.
// Throws Exception for an empty language or one that is no language code.
QString OutputFolder(const QString& PasFile, const QString& lang);

struct TReplaceMessage {
    bool IsError = false; // shown in the message dialog rather than the status line
    QString Text;
};

struct TReplaceResult {
    QStringList Written;   // the files written, source first
    unsigned Replaced = 0; // the rows whose translation was written
    unsigned NotFound = 0; // checked rows whose text was found nowhere in the files
    bool FormMissing = false;
    QList<TReplaceMessage> Messages; // in the order they are shown
};

// One line for a status bar: the errors (a missing form file), then the final count.
QString ReplaceStatusText(const TReplaceResult& result);

// A translated copy that the scanner would refuse: it is not written.
class EUnreadableCopy : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const override { return "EUnreadableCopy"; }
};

// Writes the translated copy of the unit PasFile into OutputFolder(PasFile, lang).
// Each file is written back in the encoding it was read in (DecodeUnitText; detectUtf8 off
// reads every file without a byte-order mark in codePage, a Lazarus unit aside) and with its
// own line ends; a binary form as a binary form. Throws
// before anything is written when the language is refused or a checked row has no translation;
// throws EInOutError when a file cannot be read or written (what was written before stays), and
// EUnreadableCopy before anything is written when a copy would not scan.
TReplaceResult ReplaceStrings(const TFoundStringList& strings, const QString& PasFile,
                              const QString& lang, TCodePage& codePage, bool detectUtf8 = true);
