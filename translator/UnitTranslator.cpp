/*
 * Holds the catalog, the unit's found strings and the language, and moves them from step to step.
 * A catalog is read by a static function into a separate record, which touches no member, and
 * UseCatalog then installs it, so the reading can happen on another thread. Scanning refills the
 * one string list that the scanner also writes to, and the inline search and replace steps in the
 * header work on that same list, so a scan has to come before them.
 */
#include "translator/UnitTranslator.h"

#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// The scanner is handed the string list itself and appends to it, so the list must be declared
// before the scanner in the class.
TUnitTranslator::TUnitTranslator(const QString& codePage)
    : CodePage(codePage), scanner(strings, codePage) {}

// A path that is empty or names no file gives true, the same default as a file without the key.
bool TUnitTranslator::ReadDetectUtf8(const QString& configFileName) {
    if (configFileName.isEmpty() || !QFileInfo(configFileName).isFile()) return true;
    const IniFile config(configFileName);
    return config.ReadBool(QStringLiteral("Config"), QStringLiteral("DetectUtf8Units"), true);
}

// The pattern is case-sensitive at the start: "pt_BR" and "sr@latin" pass it, "DE" does not. Two
// letters must also be in the list below, while for three letters the caller's flag alone decides.
bool TUnitTranslator::LooksLikeLanguage(const QString& name, bool threeLetters) {
    static const QRegularExpression code(QStringLiteral(
        "^([a-z]{2,3})(?:[_-](?:[A-Za-z]{2}|[0-9]{3}|[A-Z][a-z]{3}))*(?:@[A-Za-z0-9]+)?$"));
    // ISO 639-1: every two-letter code, so that "po" or "js" is no language.
    static const QString twoLetters = QStringLiteral(
        "aa ab ae af ak am an ar as av ay az ba be bg bh bi bm bn bo br bs ca ce ch co cr cs cu "
        "cv cy da de dv dz ee el en eo es et eu fa ff fi fj fo fr fy ga gd gl gn gu gv ha he hi "
        "ho hr ht hu hy hz ia id ie ig ii ik io is it iu ja jv ka kg ki kj kk kl km kn ko kr ks "
        "ku kv kw ky la lb lg li ln lo lt lu lv mg mh mi mk ml mn mr ms mt my na nb nd ne ng nl "
        "nn no nr nv ny oc oj om or os pa pi pl ps pt qu rm rn ro ru rw sa sc sd se sg si sk sl "
        "sm sn so sq sr ss st su sv sw ta te tg th ti tk tl tn to tr ts tt tw ty ug uk ur uz ve "
        "vi vo wa wo xh yi yo za zh zu");
    const QRegularExpressionMatch m = code.match(name);
    if (!m.hasMatch()) return false;
    const QString language = m.captured(1);
    if (language.size() == 3) return threeLetters;
    return twoLetters.split(u' ').contains(language);
}

QString TUnitTranslator::LanguageOfCatalog(const QString& poFile, const QString& headerLanguage) {
    QString folder = QFileInfo(poFile).absolutePath();
    QString name = QFileInfo(folder).fileName();
    // The gettext layout locale/de/LC_MESSAGES/app.po names the language above LC_MESSAGES.
    if (name == u"LC_MESSAGES") {
        const QString above = QFileInfo(QFileInfo(folder).absolutePath()).fileName();
        if (!above.isEmpty()) name = above;
    }
    // Three letters are refused here, since a folder such as "app" would otherwise win over the
    // catalog's header.
    if (LooksLikeLanguage(name, false)) return name;
    const QString header = TrimText(headerLanguage);
    if (IsLanguageCode(header)) return header;
    // doublecmd.de.po, bhyvemgr.zh_CN.po
    const QString base = QFileInfo(poFile).completeBaseName();
    // For "doublecmd.de" the last dot is at 9 and the part is "de". Without a dot lastIndexOf
    // gives -1, the part equals the whole base, and the file name is not used.
    const QString part = base.mid(base.lastIndexOf(u'.') + 1);
    if (part != base && LooksLikeLanguage(part)) return part;
    return name.isEmpty() ? QStringLiteral("temp") : name;
}

// A missing file leaves List null, which UseCatalog takes as its sign to change nothing. A load
// that fails at a line keeps List but leaves Lang empty and fills Message.
TUnitTranslator::TReadCatalog TUnitTranslator::ReadCatalog(const QString& fileName,
                                                           std::atomic<qint64>* progress) {
    TReadCatalog read;
    read.File = fileName;
    if (!QFileInfo(fileName).isFile()) {
        read.Message = Format(Translate("File not found: %s"), fileName);
        return read;
    }
    read.List = std::make_shared<TPoCatalogIndex>();
    TPoIndexOptions options;
    options.Split.Progress = progress;
    const qint32 line = read.List->LoadFromFile(fileName, options);
    if (line != 0)
        read.Message = FileLineMessage(fileName, line, read.List->LoadError());
    else
        read.Lang = LanguageOfCatalog(fileName, read.List->GetHeader(hiLanguage));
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

// The list is cleared first, so rows left after a throw belong to this unit. An error in the form
// ends the scan before the source is read.
void TUnitTranslator::ScanUnit(const QString& pasFile) {
    PasFile = pasFile;
    DfmFile = DfmFileOf(PasFile);
    strings.Clear();
    scanner.ScanDfmFile(DfmFile);
    scanner.ScanPasFile(PasFile);
}

// Works from its own options and leaves the found strings alone. If MakeTemplate throws,
// SaveTemplate is not reached.
TTemplateResult TUnitTranslator::CreateTemplate(const QString& pasFile, const QString& fileName) {
    TTemplateOptions options;
    options.Project = QFileInfo(pasFile).completeBaseName();
    options.CodePage = CodePage.Name();
    options.DetectUtf8 = DetectUtf8;
    TTemplateResult result = MakeTemplate({pasFile}, options);
    SaveTemplate(fileName, result.Text);
    return result;
}
