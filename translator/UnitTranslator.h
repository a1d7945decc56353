#pragma once
// The state and actions of Orvane's window without the window: the catalog, the unit, the
// found strings, the language. The window and the headless mode both drive this class.

#include "catalog/PoEntryList.h"
#include "translator/FoundStrings.h"
#include "translator/Template.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"

#include <QString>

class TUnitTranslator {
public:
    // codePage: the single-byte code page of units without a byte-order mark.
    explicit TUnitTranslator(const QString& codePage = QString::fromLatin1(DefaultCodePage));

    // The language a catalog's folder names: the folder's name, "temp" when it has none; in
    // the gettext layout (locale/de/LC_MESSAGES/app.po) the folder above LC_MESSAGES.
    static QString LanguageOfCatalog(const QString& poFile);

    // Loads the catalog and sets Lang from its folder. Returns an empty text on success,
    // else the message to show (a missing file; "FILE: line N: REASON"); Lang keeps
    // its text then. Throws what LoadFromFile throws.
    QString LoadPoFile(const QString& fileName);
    // The form file first, then the source: form strings come first in the list. Throws
    // the scanners' errors; rows found before an error stay.
    void ScanUnit(const QString& pasFile);
    void FindTranslations() { ::FindTranslations(strings, PoList, IncludeFuzzy); }
    TReplaceResult ReplaceStrings() {
        return ::ReplaceStrings(strings, PasFile, Lang, CodePage, DetectUtf8);
    }

    // Writes the template of the unit and its form to fileName (MakeTemplate, the unit's name
    // as the project); throws what MakeTemplate and SaveTemplate throw.
    TTemplateResult CreateTemplate(const QString& pasFile, const QString& fileName);

    // Whether a unit without a byte-order mark whose bytes are valid UTF-8 is read as UTF-8:
    // the shared configuration file's [Config] DetectUtf8Units (default on); off reads every
    // such unit in the code page.
    static bool ReadDetectUtf8(const QString& configFileName);
    void SetDetectUtf8(bool detect) {
        DetectUtf8 = detect;
        scanner.DetectUtf8 = detect;
    }

    bool IncludeFuzzy = false; // fuzzy translations start checked
    bool DetectUtf8 = true;
    TPoCatalogIndex PoList; // only read: Orvane never saves a catalog
    QString PoFile;
    QString PasFile;
    QString DfmFile;
    QString Lang;
    TFoundStringList strings;
    TCodePage CodePage;
    TUnitScanner scanner;
};
