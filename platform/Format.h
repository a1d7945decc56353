#pragma once
// printf-style placeholders (%s, %d, %u) filled after translation, so that a
// translator may keep them in any wording. "%%" stands for one percent sign.

#include <QString>
#include <QStringList>

#include <concepts>

QString FormatList(const QString& format, const QStringList& args);

namespace format_detail {
inline QString ToText(const QString& s) {
    return s;
}
inline QString ToText(QStringView s) {
    return s.toString();
}
inline QString ToText(const char* s) {
    return QString::fromUtf8(s);
}
template <std::integral T> QString ToText(T n) {
    return QString::number(n);
}
} // namespace format_detail

template <typename... Args> QString Format(const QString& format, const Args&... args) {
    return FormatList(format, QStringList{format_detail::ToText(args)...});
}
