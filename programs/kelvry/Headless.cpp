#include "programs/kelvry/Headless.h"

#include "platform/Format.h"
#include "platform/Translate.h"
#include "statistics/Statistics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString KeyWithoutColon(int id) {
    return PoHeaderKeys[id].chopped(1);
}

QJsonValue PercentValue(qsizetype count, qsizetype total) {
    const std::optional<int> percent = Percentage(count, total);
    return percent ? QJsonValue(*percent) : QJsonValue(QJsonValue::Null);
}

QJsonObject JsonOf(const QString& file, const TCountResult& result) {
    QJsonObject object{{"file", file}};
    if (!result.Stats) {
        object.insert("error", result.Error);
        return object;
    }
    const TPoStatistics& s = *result.Stats;
    object.insert("entries", qint64(s.Entries));
    object.insert("translated", qint64(s.Translated));
    object.insert("translatedPercent", PercentValue(s.Translated, s.Entries));
    object.insert("untranslated", qint64(s.NotTranslated));
    object.insert("untranslatedPercent", PercentValue(s.NotTranslated, s.Entries));
    object.insert("fuzzy", qint64(s.Fuzzy));
    object.insert("translatedNotFuzzy", qint64(ShippedTranslations(s)));
    object.insert("templateChars", qint64(s.TemplateChars));
    object.insert("translationChars", qint64(s.TranslationChars));
    QJsonObject header;
    for (int id = 0; id < PoHeaderCount; ++id)
        if (!s.Header[id].isEmpty()) header.insert(KeyWithoutColon(id), s.Header[id]);
    object.insert("header", header);
    return object;
}

void PrintText(QTextStream& out, const QString& file, const TPoStatistics& s) {
    const TStatisticsCaptions captions = StatisticsCaptions();
    const TStatisticsTexts texts = FormatStatistics(s, QStringLiteral(", "));
    out << file << '\n'
        << captions.Entries << ' ' << texts.Entries << '\n'
        << captions.Translated << ' ' << texts.Translated << '\n'
        << captions.NotTranslated << ' ' << texts.NotTranslated << '\n'
        << captions.Fuzzy << ' ' << texts.Fuzzy << '\n'
        << captions.Chars << ' ' << texts.Chars << '\n'
        << captions.Header << '\n';
    for (int id = 0; id < PoHeaderCount; ++id)
        if (!s.Header[id].isEmpty()) out << PoHeaderKeys[id] << ' ' << s.Header[id] << '\n';
}

// Below the gate when the translations that ship (translated, not fuzzy) / entries < P / 100,
// compared without rounding.
bool BelowGate(const TPoStatistics& s, double minPercent) {
    return s.Entries > 0 && double(ShippedTranslations(s)) * 100.0 < minPercent * double(s.Entries);
}

} // namespace

const TProgramCommandLine& KelvryCommandLine() {
    static const TProgramCommandLine program{
        QStringLiteral("kelvry"),
        QT_TRANSLATE_NOOP("", "Kelvry: the header and the counts of po catalogs."),
        {
            {QString(),
             QStringLiteral("[CATALOG]"),
             0,
             1,
             QT_TRANSLATE_NOOP("", "Show the catalog's header and counts in a window."),
             {}},
            {QStringLiteral("stats"),
             QStringLiteral("FILE..."),
             1,
             -1,
             QT_TRANSLATE_NOOP("", "Count the entries of each catalog and print them with its "
                                   "header, without a window."),
             {{QStringLiteral("json"), QString(),
               QT_TRANSLATE_NOOP("", "one JSON array with an object per file")},
              {QStringLiteral("min-translated"), QStringLiteral("P"),
               QT_TRANSLATE_NOOP("", "exit status 3 when a catalog has less than P percent of "
                                     "its entries translated and not fuzzy")}}},
        }};
    return program;
}

int RunStatsCommand(const TParsedCommandLine& cl, QTextStream& out, QTextStream& err) {
    const bool json = cl.Has(QStringLiteral("json"));
    std::optional<double> minPercent;
    if (cl.Has(QStringLiteral("min-translated"))) {
        const QString text = cl.Value(QStringLiteral("min-translated"));
        minPercent = NumberInRange(text, 0, 100);
        if (!minPercent)
            return ReportUsageError(
                KelvryCommandLine(),
                Format(Translate("--min-translated expects a percentage from 0 to 100, not \"%s\""),
                       text),
                err);
    }
    const QStringList& files = cl.Files;

    bool failed = false, belowGate = false;
    QJsonArray array;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TCountResult result = CountCatalogFile(files[i]);
        failed = failed || !result.Stats;
        belowGate =
            belowGate || (result.Stats && minPercent && BelowGate(*result.Stats, *minPercent));
        if (json) {
            array.append(JsonOf(files[i], result));
            continue;
        }
        if (i > 0) out << '\n';
        if (result.Stats)
            PrintText(out, files[i], *result.Stats);
        else
            ReportFileError(KelvryCommandLine(), result.Error, err);
    }
    if (json) out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    out.flush();
    err.flush();
    return failed ? esFileError : belowGate ? esCheckFailed : esDone;
}
