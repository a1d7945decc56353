#pragma once
// The one door through which every user-visible text of the suite passes.
// Until the translation runtime is configured, texts come back unchanged.

#include <QString>

#include <functional>

// Marks a text for extraction and returns it translated into the chosen language.
QString Translate(const char* text);
QString Translate(const QString& text);

// Installed by the translation runtime; an empty function restores the identity.
using TranslateFunction = std::function<QString(const QString&)>;
void SetTranslateFunction(TranslateFunction function);
