/*
 * Hands texts to a replaceable translation function and gives them back untranslated while none is
 * installed. The setters store a function through Put; the QString overloads of the two lookups
 * fetch it through Take and call it with the lock already released. The char overloads only
 * convert from UTF-8 and pass on.
 */
#include "platform/Translate.h"

#include <memory>
#include <mutex>

namespace {

// Texts are translated on several threads while the language may change: the function is
// replaced under the lock, and a caller holds the one it took until its call returns.
struct TInstalled {
    std::mutex Lock;
    std::shared_ptr<const TranslateFunction> Function;
    std::shared_ptr<const TranslatePluralFunction> PluralFunction;
};

TInstalled& Installed() {
    // Built on first use, so a text translated while other static objects are being set up finds
    // it ready.
    static TInstalled installed;
    return installed;
}

template <typename F> std::shared_ptr<const F> Take(std::shared_ptr<const F> TInstalled::*slot) {
    TInstalled& installed = Installed();
    const std::lock_guard<std::mutex> lock(installed.Lock);
    return installed.*slot;
}

template <typename F> void Put(std::shared_ptr<const F> TInstalled::*slot, F function) {
    // An empty function is stored as a null pointer, which is what the callers of Take test for.
    auto installing = function ? std::make_shared<const F>(std::move(function)) : nullptr;
    TInstalled& installed = Installed();
    // Declared after installing, so the lock is released first and the old function, swapped into
    // installing, is let go outside it.
    const std::lock_guard<std::mutex> lock(installed.Lock);
    (installed.*slot).swap(installing);
}

} // namespace

QString Translate(const QString& text) {
    const auto function = Take(&TInstalled::Function);
    return function ? (*function)(text) : text;
}

QString Translate(const char* text) {
    return Translate(QString::fromUtf8(text));
}

void SetTranslateFunction(TranslateFunction function) {
    Put(&TInstalled::Function, std::move(function));
}

QString TranslatePlural(const QString& singular, const QString& plural, unsigned long count) {
    const auto function = Take(&TInstalled::PluralFunction);
    if (function) return (*function)(singular, plural, count);
    return count == 1 ? singular : plural;
}

QString TranslatePlural(const char* singular, const char* plural, unsigned long count) {
    return TranslatePlural(QString::fromUtf8(singular), QString::fromUtf8(plural), count);
}

void SetTranslatePluralFunction(TranslatePluralFunction function) {
    Put(&TInstalled::PluralFunction, std::move(function));
}
