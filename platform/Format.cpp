/*
 * Fills placeholders in one pass from left to right, so a percent sign inside an inserted argument
 * is never read as a placeholder.
 */
#include "platform/Format.h"

QString FormatList(const QString& format, const QStringList& args) {
    QString result;
    result.reserve(format.size() + 16 * args.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        const QChar kind = format[i + 1];
        if (kind == u'%') {
            result += u'%';
            ++i;
        } else if (kind == u's' || kind == u'd' || kind == u'u') {
            // With no argument left the placeholder vanishes: "%s: %s" with only "a" gives "a: ".
            if (next < args.size()) result += args[next++];
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}
