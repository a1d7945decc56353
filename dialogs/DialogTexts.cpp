#include "DialogTexts.h"

#include "Translate.h"
#include "Translation.h"

QString DialogText(const char* text) {
    const QString source = QString::fromUtf8(text);
    const QString found = DGetText(DialogsDomain, source);
    return found != source ? found : Translate(source);
}
