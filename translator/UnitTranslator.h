#pragma once
// The state and actions of Orvane's window without the window: the catalog, the unit, the
// found strings, the language. The window and the headless mode both drive this class.

#include "catalog/PoEntryList.h"
#include "translator/FoundStrings.h"
#include "translator/Template.h"
#include "translator/UnitRewrite.h"
#include "translator/UnitScanner.h"

#include <QString>

#include <atomic>
#include <memory>

class TUnitTranslator {
public:
    // codePage: the single-byte code page of units without a byte-order mark.
    explicit TUnitTranslator(const QString& codePage = QString::fromLatin1(DefaultCodePage));

    // The language of a catalog: the folder's name when it is a language code (in the gettext
    // layout locale/de/LC_MESSAGES/app.po the folder above LC_MESSAGES), else the catalog's
    // Language header, else the code of its file name (app.de.po), else the folder's name
    // all the same; "temp" when it has none.
    static QString LanguageOfCatalog(const QString& poFile, const QString& headerLanguage = {});
    // Whether a folder's or file's name part reads as a language code: a two-letter ISO 639
    // code, or three letters, with region, script and variant parts (de, pt_BR, sr@latin,
    // ast); "language", "po" and "src" do not.
    static bool LooksLikeLanguage(const QString& name, bool threeLetters = true);

    // Loads the catalog and sets Lang from its folder. Returns an empty text on success,
    // else the message to show (a missing file; "FILE: line N: REASON"); Lang keeps
    // its text then. Throws what LoadFromFile throws.
    QString LoadPoFile(const QString& fileName) { return UseCatalog(ReadCatalog(fileName)); }

    // A catalog read apart from the translator, so that it can be read on another thread.
    struct TReadCatalog {
        QString File;
        std::shared_ptr<TPoCatalogIndex> List; // none when the file is missing
        QString Lang;
        QString Message; // as LoadPoFile returns it
    };
    // Reads a catalog as LoadPoFile does, adding the bytes read to progress (twice the file's
    // size in all) when given; throws what LoadFromFile throws.
    static TReadCatalog ReadCatalog(const QString& fileName,
                                    std::atomic<qint64>* progress = nullptr);
    // Takes a catalog read by ReadCatalog as LoadPoFile would have loaded it; returns its
    // message.
    QString UseCatalog(TReadCatalog read);
    // The form file first, then the source: form strings come first in the list. Throws
    // the scanners' errors; rows found before an error stay.
    void ScanUnit(const QString& pasFile);
    void FindTranslations() { ::FindTranslations(strings, *PoList, IncludeFuzzy); }
    TReplaceResult ReplaceStrings() {
        return ::ReplaceStrings(strings, PasFile, Lang, CodePage, DetectUtf8);
    }

    // Writes the template of the unit and its form to fileName (MakeTemplate, the unit's name
    // as the project); throws what MakeTemplate and SaveTemplate throw.
    TTemplateResult CreateTemplate(const QString& pasFile, const QString& fileName);

    // Whether a unit without a byte-order mark whose bytes are valid UTF-8 is read as UTF-8:
    // the shared configuration file's [Config] DetectUtf8Units (default on); off reads every
    // such unit in the code page, but for a Lazarus unit (IsLazarusUnit), which is UTF-8.
    static bool ReadDetectUtf8(const QString& configFileName);
    void SetDetectUtf8(bool detect) {
        DetectUtf8 = detect;
        scanner.DetectUtf8 = detect;
    }

    bool IncludeFuzzy = false; // fuzzy translations start checked
    bool DetectUtf8 = true;
    // Only read: Orvane never saves a catalog.
    std::shared_ptr<const TPoCatalogIndex> PoList = std::make_shared<TPoCatalogIndex>();
    QString PoFile;
    // The file PoList was read from; PoFile names the catalog asked for last, which a missing
    // or unreadable file leaves unread.
    QString CatalogFile;
    QString PasFile;
    QString DfmFile;
    QString Lang;
    TFoundStringList strings;
    TCodePage CodePage;
    TUnitScanner scanner;
};
