#include "Statistics.h"

#include "Exception.h"
#include "Format.h"
#include "Translate.h"

#include <QFileInfo>

TPoStatistics CountEntries(const TPoEntryList& list) {
    TPoStatistics stats;
    // Counting needs no order, so the entries are visited as stored.
    list.ForEachEntry([&stats](const TPoEntry& po) {
        if (po.IsHeader() || IsObsoleteId(po.MsgId)) return;
        ++stats.Entries;
        if (po.HasTranslation())
            ++stats.Translated;
        else
            ++stats.NotTranslated;
        if (po.Fuzzy) ++stats.Fuzzy;
        if (po.Fuzzy && po.HasTranslation()) ++stats.FuzzyTranslated;
        stats.TemplateChars += po.MsgId.size();
        stats.TranslationChars += po.MsgStr.size();
    });
    for (int id = 0; id < PoHeaderCount; ++id)
        stats.Header[id] = list.GetHeader(TPoHeaderIds(id));
    return stats;
}

std::optional<int> Percentage(qsizetype count, qsizetype total) {
    if (total <= 0) return std::nullopt;
    const qint64 scaled = qint64(count) * 100;
    qint64 quotient = scaled / total;
    const qint64 twiceRest = 2 * (scaled % total);
    if (twiceRest > total || (twiceRest == total && quotient % 2 != 0)) ++quotient;
    return int(quotient);
}

namespace {
QString WithPercentage(qsizetype count, qsizetype total) {
    const std::optional<int> percent = Percentage(count, total);
    QString text = QString::number(count);
    if (percent) text += QStringLiteral(" (%1%)").arg(*percent);
    return text;
}
} // namespace

TStatisticsTexts FormatStatistics(const TPoStatistics& stats, const QString& lineBreak) {
    TStatisticsTexts texts;
    texts.Entries = QString::number(stats.Entries);
    texts.Translated = WithPercentage(stats.Translated, stats.Entries);
    texts.NotTranslated = WithPercentage(stats.NotTranslated, stats.Entries);
    texts.Fuzzy = QString::number(stats.Fuzzy);
    texts.Chars = Translate("Template = ") + QString::number(stats.TemplateChars) + lineBreak +
                  Translate("Translation = ") + QString::number(stats.TranslationChars);
    return texts;
}

TStatisticsCaptions StatisticsCaptions() {
    return {Translate("Number of entries:"),    Translate("Translated:"),
            Translate("Not translated:"),       Translate("Needs revision:"),
            Translate("Number of characters:"), Translate("Header:")};
}

TCountResult CountCatalogFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {std::nullopt, Format(Translate("File not found: %s"), path)};
    try {
        TPoEntryList list;
        const qint32 line = list.LoadFromFile(path);
        if (line > 0)
            return {std::nullopt, Format(Translate("Error in line %u of po file!"), line)};
        return {CountEntries(list), QString()};
    } catch (const Exception&) {
        return {std::nullopt, Translate("Error reading po file!")};
    }
}
