#include "platform/Translate.h"

namespace {
TranslateFunction& Installed() {
    static TranslateFunction function;
    return function;
}
} // namespace

QString Translate(const QString& text) {
    const TranslateFunction& function = Installed();
    return function ? function(text) : text;
}

QString Translate(const char* text) {
    return Translate(QString::fromUtf8(text));
}

void SetTranslateFunction(TranslateFunction function) {
    Installed() = std::move(function);
}
