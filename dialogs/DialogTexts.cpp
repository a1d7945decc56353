/*
 * Looks a text up in two steps; a result equal to the source counts as untranslated.
 */
#include "dialogs/DialogTexts.h"

#include "platform/Translate.h"
#include "platform/Translation.h"

QString DialogText(const char* text) {
    const QString source = QString::fromUtf8(text);
    const QString found = DGetText(DialogsDomain, source);
    return found != source ? found : Translate(source);
}
