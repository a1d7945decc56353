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
        if (!above.isEmpty()) return above;
    }
    return name.isEmpty() ? QStringLiteral("temp") : name;
}

QString TUnitTranslator::LoadPoFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) return Format(Translate("File not found: %s"), fileName);
    PoFile = fileName;
    const qint32 line = PoList.LoadFromFile(fileName);
    if (line != 0) return FileLineMessage(fileName, line, PoList.LoadError());
    Lang = LanguageOfCatalog(fileName);
    return QString();
}

void TUnitTranslator::ScanUnit(const QString& pasFile) {
    PasFile = pasFile;
    DfmFile = DfmFileOf(PasFile);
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
