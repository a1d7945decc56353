#include "statistics/Statistics.h"

#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/Translate.h"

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

QString LoadCatalogFile(const QString& path, TPoEntryList& list) {
    if (const QString error = UnreadableFileError(path); !error.isEmpty()) return error;
    try {
        const qint32 line = list.LoadFromFile(path);
        if (line > 0) return FileLineMessage(path, line, list.LoadError());
    } catch (const Exception& e) {
        return FileMessage(path, e.Message());
    } catch (const std::exception& e) {
        return FileMessage(path, Format(Translate("cannot be read: %s"), e.what()));
    }
    return {};
}

TCountResult CountCatalogFile(const QString& path) {
    TPoEntryList list;
    const QString error = LoadCatalogFile(path, list);
    if (!error.isEmpty()) return {std::nullopt, error};
    return {CountEntries(list), QString()};
}
