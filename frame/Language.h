#pragma once
// The user's language as a two-letter code.

#include <QString>

// A Windows language identifier (primary part in the low ten bits) to a two-letter code, "en"
// for any other.
QString LanguageCodeFromId(int langId);
// The user's language from the locale environment.
QString SystemLanguageCode();
