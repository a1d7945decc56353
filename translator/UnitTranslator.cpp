/*
 * Carries a catalog and a unit through the state the window works on. Loading is split in two:
 * ReadCatalog is static and fills only its own result and the progress counter, so it can run on
 * another thread, while UseCatalog moves that result into the members. ScanUnit then refills the
 * strings that FindTranslations and ReplaceStrings work on, so it has to run before them.
 * CreateTemplate leaves the members as they are.
 */
#include "translator/UnitTranslator.h"

#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFileInfo>

TUnitTranslator::TUnitTranslator(const QString& codePage)
    : CodePage(codePage), scanner(strings, codePage) {}

bool TUnitTranslator::ReadDetectUtf8(const QString& configFileName) {
    // A missing file gives the same answer as a missing key below: detection on.
    if (configFileName.isEmpty() || !QFileInfo(configFileName).isFile()) return true;
    const IniFile config(configFileName);
    return config.ReadBool(QStringLiteral("Config"), QStringLiteral("DetectUtf8Units"), true);
}

QString TUnitTranslator::LanguageOfCatalog(const QString& poFile) {
    const QString folder = QFileInfo(poFile).absolutePath();
    const QString name = QFileInfo(folder).fileName();
    // The gettext layout locale/de/LC_MESSAGES/app.po names the language above LC_MESSAGES.
    if (name == u"LC_MESSAGES") {
        const QString above = QFileInfo(QFileInfo(folder).absolutePath()).fileName();
        // A file in /LC_MESSAGES has no named folder above that one, so the folder's own name is
        // returned below.
        if (!above.isEmpty()) return above;
    }
    return name.isEmpty() ? QStringLiteral("temp") : name;
}

TUnitTranslator::TReadCatalog TUnitTranslator::ReadCatalog(const QString& fileName,
                                                           std::atomic<qint64>* progress) {
    TReadCatalog read;
    read.File = fileName;
    if (!QFileInfo(fileName).isFile()) {
        read.Message = Format(Translate("File not found: %s"), fileName);
        return read;
    }
    // From here on List is set even if loading fails, which is how UseCatalog tells a damaged
    // catalog from a missing one.
    read.List = std::make_shared<TPoCatalogIndex>();
    TPoIndexOptions options;
    options.Split.Progress = progress;
    const qint32 line = read.List->LoadFromFile(fileName, options);
    if (line != 0)
        read.Message = FileLineMessage(fileName, line, read.List->LoadError());
    else
        read.Lang = LanguageOfCatalog(fileName);
    return read;
}

QString TUnitTranslator::UseCatalog(TReadCatalog read) {
    // A missing file leaves the catalog before it; a damaged one replaces it, as a load into
    // it would.
    if (!read.List) return read.Message;
    PoFile = CatalogFile = read.File;
    PoList = std::move(read.List);
    if (read.Message.isEmpty()) Lang = read.Lang;
    return read.Message;
}

void TUnitTranslator::ScanUnit(const QString& pasFile) {
    PasFile = pasFile;
    DfmFile = DfmFileOf(PasFile);
    // Rows of the previous unit go before either scan. Both file names are already set, so they
    // name the new unit even when a scan throws.
    strings.Clear();
    scanner.ScanDfmFile(DfmFile);
    scanner.ScanPasFile(PasFile);
}

TTemplateResult TUnitTranslator::CreateTemplate(const QString& pasFile, const QString& fileName) {
    TTemplateOptions options;
    options.Project = QFileInfo(pasFile).completeBaseName();
    options.CodePage = CodePage.Name();
    options.DetectUtf8 = DetectUtf8;
    TTemplateResult result = MakeTemplate({pasFile}, options);
    SaveTemplate(fileName, result.Text);
    return result;
}
