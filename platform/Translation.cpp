#include "platform/Translation.h"

#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/MoFile.h"
#include "platform/PluralRule.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// A catalog with the plural rule of its header, parsed once, on the first counted text: its
// reading translates the reason of a damaged rule, which must not happen under the runtime's
// lock that the loading holds.
struct LoadedCatalog {
    MoFile Mo;
    QString Path;

    const std::optional<PluralRule>& Rule() const {
        std::call_once(FRuleRead, [this] {
            // gettext's rule for a header without a Plural-Forms line.
            if (!Mo.Header().contains(QStringLiteral("Plural-Forms:"), Qt::CaseInsensitive)) {
                FRule = PluralRule::Germanic();
                return;
            }
            PluralReading reading = PluralRule::ReadHeader(Mo.Header());
            FRule = std::move(reading.Rule);
            if (!FRule)
                qWarning().noquote() << FileMessage(
                    Path, Format(Translate("its plural rule is not used, counted texts stay "
                                           "untranslated: %s"),
                                 reading.Problem));
        });
        return FRule;
    }

private:
    mutable std::once_flag FRuleRead;
    mutable std::optional<PluralRule> FRule;
};

struct Runtime {
    QString LocaleDir;
    QString Domain;
    QStringList Extra;
    QString Language;
    QHash<QString, std::shared_ptr<const LoadedCatalog>> Catalogs;
};

// Texts are also translated on the threads that read catalogs (their error messages), while
// the window may change the language: every part of the runtime is read and changed under
// this lock, and a catalog in use is held by its user, so that a change drops only the
// runtime's hold on it.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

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

QString LocaleDirOf(const Runtime& rt) {
    return rt.LocaleDir.isEmpty() ? QDir(ProgramFolder()).filePath(QStringLiteral("locale"))
                                  : rt.LocaleDir;
}

QString DomainOf(const Runtime& rt) {
    return rt.Domain.isEmpty() ? ProgramBaseName() : rt.Domain;
}

std::shared_ptr<const LoadedCatalog> LoadCatalog(const Runtime& rt, const QString& domain) {
    auto catalog = std::make_shared<LoadedCatalog>();
    if (rt.Language.isEmpty() || domain.isEmpty()) return catalog;
    QStringList languages{rt.Language};
    const QString primary = rt.Language.left(2).toLower();
    if (primary != rt.Language) languages.append(primary);
    for (const QString& language : languages) {
        const QString path = QDir(LocaleDirOf(rt))
                                 .filePath(language + QStringLiteral("/LC_MESSAGES/") + domain +
                                           QStringLiteral(".mo"));
        if (catalog->Mo.LoadFromFile(path)) {
            catalog->Path = path;
            break;
        }
    }
    return catalog;
}

// A domain's catalog is loaded on first use by whichever thread asks first.
std::shared_ptr<const LoadedCatalog> Catalog(Runtime& rt, const QString& domain) {
    auto it = rt.Catalogs.find(domain);
    if (it == rt.Catalogs.end()) it = rt.Catalogs.insert(domain, LoadCatalog(rt, domain));
    return *it;
}

// The catalogs of the domains, in the order in which a text is looked up in them.
std::vector<std::shared_ptr<const LoadedCatalog>> Catalogs(const QString& domain, bool withExtra) {
    const std::lock_guard<std::mutex> lock(Lock());
    Runtime& rt = State();
    std::vector<std::shared_ptr<const LoadedCatalog>> catalogs{
        Catalog(rt, domain.isEmpty() ? DomainOf(rt) : domain)};
    if (withExtra)
        for (const QString& extra : rt.Extra)
            catalogs.push_back(Catalog(rt, extra));
    return catalogs;
}

QString Find(const MoFile& catalog, const QString& text) {
    const QString found = catalog.Lookup(text);
    if (found.isEmpty()) return {};
    // One text is asked for; a plural entry gives its first form.
    const qsizetype nul = found.indexOf(QChar(0));
    return nul < 0 ? found : found.left(nul);
}

QString FindIn(const QString& domain, bool withExtra, const QString& text) {
    if (text.isEmpty()) return text;
    for (const std::shared_ptr<const LoadedCatalog>& catalog : Catalogs(domain, withExtra)) {
        const QString found = Find(catalog->Mo, text);
        if (!found.isEmpty()) return found;
    }
    return text;
}

} // namespace

QString NGetText(const QString& singular, const QString& plural, unsigned long count) {
    const QString untranslated = count == 1 ? singular : plural;
    if (singular.isEmpty()) return untranslated;
    for (const std::shared_ptr<const LoadedCatalog>& catalog : Catalogs(QString(), true)) {
        const QString found = catalog->Mo.Lookup(singular);
        if (found.isEmpty()) continue;
        const std::optional<PluralRule>& rule = catalog->Rule();
        if (!rule) return untranslated;
        const std::optional<int> form = rule->FormFor(count);
        const QStringList forms = found.split(QChar(0));
        if (!form || *form >= forms.size() || forms[*form].isEmpty()) return untranslated;
        return forms[*form];
    }
    return untranslated;
}

void SetLocaleDir(const QString& dir) {
    const std::lock_guard<std::mutex> lock(Lock());
    State().LocaleDir = dir;
    State().Catalogs.clear();
}

QString LocaleDir() {
    const std::lock_guard<std::mutex> lock(Lock());
    return LocaleDirOf(State());
}

void SetTextDomain(const QString& domain) {
    const std::lock_guard<std::mutex> lock(Lock());
    State().Domain = domain;
}

QString TextDomain() {
    const std::lock_guard<std::mutex> lock(Lock());
    return DomainOf(State());
}

void AddExtraDomain(const QString& domain) {
    const std::lock_guard<std::mutex> lock(Lock());
    if (!domain.isEmpty() && !State().Extra.contains(domain)) State().Extra.append(domain);
}

QStringList ExtraDomains() {
    const std::lock_guard<std::mutex> lock(Lock());
    return State().Extra;
}

void UseLanguage(const QString& language) {
    {
        const std::lock_guard<std::mutex> lock(Lock());
        State().Language = language.trimmed();
        State().Catalogs.clear();
    }
    SetTranslateFunction(GetText);
    SetTranslatePluralFunction(NGetText);
}

QString CurrentLanguage() {
    const std::lock_guard<std::mutex> lock(Lock());
    return State().Language;
}

QString GetText(const QString& text) {
    return FindIn(QString(), true, text);
}

QString DGetText(const QString& domain, const QString& text) {
    return FindIn(domain, false, text);
}

void ResetTranslation() {
    {
        const std::lock_guard<std::mutex> lock(Lock());
        State() = Runtime{};
    }
    SetTranslateFunction({});
    SetTranslatePluralFunction({});
}
