#include "platform/Translation.h"

#include "platform/MoFile.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <mutex>

namespace {

struct Runtime {
    QString LocaleDir;
    QString Domain;
    QStringList Extra;
    QString Language;
    QHash<QString, std::shared_ptr<const MoFile>> Catalogs;
};

Runtime& State() {
    static Runtime runtime;
    return runtime;
}

QString ProgramFolder() {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    if (!target.isEmpty()) return QFileInfo(target).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString ProgramBaseName() {
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(target.isEmpty() ? QCoreApplication::applicationFilePath() : target)
        .completeBaseName();
}

std::shared_ptr<const MoFile> LoadCatalog(const QString& domain) {
    auto catalog = std::make_shared<MoFile>();
    const Runtime& rt = State();
    if (rt.Language.isEmpty() || domain.isEmpty()) return catalog;
    QStringList languages{rt.Language};
    const QString primary = rt.Language.left(2).toLower();
    if (primary != rt.Language) languages.append(primary);
    for (const QString& language : languages) {
        const QString path = QDir(LocaleDir())
                                 .filePath(language + QStringLiteral("/LC_MESSAGES/") + domain +
                                           QStringLiteral(".mo"));
        if (catalog->LoadFromFile(path)) break;
    }
    return catalog;
}

// Texts are also translated on the threads that read catalogs (their error messages); a
// domain's catalog is loaded on first use by whichever thread asks first.
const MoFile& Catalog(const QString& domain) {
    static std::mutex loading;
    const std::lock_guard<std::mutex> lock(loading);
    Runtime& rt = State();
    auto it = rt.Catalogs.find(domain);
    if (it == rt.Catalogs.end()) it = rt.Catalogs.insert(domain, LoadCatalog(domain));
    return **it;
}

QString Find(const QString& domain, const QString& text) {
    const QString found = Catalog(domain).Lookup(text);
    if (found.isEmpty()) return {};
    // One text is asked for; a plural entry gives its first form.
    const qsizetype nul = found.indexOf(QChar(0));
    return nul < 0 ? found : found.left(nul);
}

} // namespace

void SetLocaleDir(const QString& dir) {
    State().LocaleDir = dir;
    State().Catalogs.clear();
}

QString LocaleDir() {
    const QString& dir = State().LocaleDir;
    return dir.isEmpty() ? QDir(ProgramFolder()).filePath(QStringLiteral("locale")) : dir;
}

void SetTextDomain(const QString& domain) {
    State().Domain = domain;
}

QString TextDomain() {
    const QString& domain = State().Domain;
    return domain.isEmpty() ? ProgramBaseName() : domain;
}

void AddExtraDomain(const QString& domain) {
    if (!domain.isEmpty() && !State().Extra.contains(domain)) State().Extra.append(domain);
}

QStringList ExtraDomains() {
    return State().Extra;
}

void UseLanguage(const QString& language) {
    State().Language = language.trimmed();
    State().Catalogs.clear();
    SetTranslateFunction(GetText);
}

QString CurrentLanguage() {
    return State().Language;
}

QString GetText(const QString& text) {
    if (text.isEmpty()) return text;
    QString found = Find(TextDomain(), text);
    for (qsizetype i = 0; found.isEmpty() && i < State().Extra.size(); ++i)
        found = Find(State().Extra[i], text);
    return found.isEmpty() ? text : found;
}

QString DGetText(const QString& domain, const QString& text) {
    if (text.isEmpty()) return text;
    const QString found = Find(domain.isEmpty() ? TextDomain() : domain, text);
    return found.isEmpty() ? text : found;
}

void ResetTranslation() {
    State() = Runtime{};
    SetTranslateFunction({});
}
