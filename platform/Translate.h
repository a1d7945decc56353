#pragma once
// The one door through which every user-visible text of the suite passes.
// Until the translation runtime is configured, texts come back unchanged.

#include <QString>

#include <functional>

// Marks a text for extraction and returns it translated into the chosen language.
QString Translate(const char* text);
QString Translate(const QString& text);

// The form of a counted text for count: the catalog's plural rule chooses among its
// translated forms; without a translation, singular for 1 and plural otherwise.
QString TranslatePlural(const char* singular, const char* plural, unsigned long count);
QString TranslatePlural(const QString& singular, const QString& plural, unsigned long count);

// Installed by the translation runtime; an empty function restores the identity.
using TranslateFunction = std::function<QString(const QString&)>;
void SetTranslateFunction(TranslateFunction function);
using TranslatePluralFunction =
    std::function<QString(const QString& singular, const QString& plural, unsigned long count)>;
void SetTranslatePluralFunction(TranslatePluralFunction function);
