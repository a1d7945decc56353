/*
 * When a comparison fails, GoogleTest picks these overloads by argument type, so text appears
 * quoted and, in strings and lists, with NUL and line ends spelled out as escapes.
 */
#pragma once
// Readable Qt values in GoogleTest failure messages.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    QString shown;
    for (QChar c : s) {
        if (c.unicode() == 0)
            shown += u"\\0";
        else if (c == u'\n')
            shown += u"\\n";
        else if (c == u'\r')
            shown += u"\\r";
        else
            shown += c;
    }
    *os << '"' << shown.toStdString() << '"';
}

// Each element goes through the QString overload above.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : "");
        PrintTo(list[i], os);
    }
    *os << '}';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
