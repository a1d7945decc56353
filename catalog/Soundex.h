#pragma once

#include <QString>

// American Soundex: the first letter in capitals, then the digits of the following
// consonant groups, padded with zeros to length characters. Empty for a text without
// a Latin letter.
QString Soundex(QStringView text, int length);
