#include "Headless.h"

#include "Format.h"
#include "Statistics.h"
#include "Translate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString UsageText() {
    return Translate("Usage: kelvry --stats [--json] [--min-translated=P] FILE...\n"
                     "Counts the entries of each PO catalog and prints them with its header.\n"
                     "  --json               one JSON array with an object per file\n"
                     "  --min-translated=P   exit with status 3 when a catalog has less than\n"
                     "                       P percent of its entries translated and not fuzzy\n"
                     "  --help, --version\n"
                     "Exit status: 0 all counted, 1 a file could not be counted, 2 wrong usage,\n"
                     "3 a catalog below --min-translated.\n");
}

QString KeyWithoutColon(int id) { return PoHeaderKeys[id].chopped(1); }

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
        if (!s.Header[id].isEmpty())
            header.insert(KeyWithoutColon(id), s.Header[id]);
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
        if (!s.Header[id].isEmpty())
            out << PoHeaderKeys[id] << ' ' << s.Header[id] << '\n';
}

// Below the gate when the translations that ship (translated, not fuzzy) / entries < P / 100,
// compared without rounding.
bool BelowGate(const TPoStatistics& s, double minPercent) {
    return s.Entries > 0 &&
           double(ShippedTranslations(s)) * 100.0 < minPercent * double(s.Entries);
}

} // namespace

bool IsHeadless(const QStringList& args) {
    for (const QString& arg : args)
        if (arg == u"--stats" || arg == u"--help" || arg == u"--version")
            return true;
    return false;
}

int RunHeadless(const QStringList& args, QTextStream& out, QTextStream& err) {
    bool json = false;
    std::optional<double> minPercent;
    QStringList files;
    for (const QString& arg : args) {
        if (arg == u"--help") {
            out << UsageText();
            return 0;
        }
        if (arg == u"--version") {
            out << "kelvry " << QLT_VERSION << '\n';
            return 0;
        }
        if (arg == u"--stats") {
            continue;
        } else if (arg == u"--json") {
            json = true;
        } else if (arg.startsWith(u"--min-translated=")) {
            bool ok = false;
            const double value = arg.sliced(17).toDouble(&ok);
            if (!ok || value < 0 || value > 100) {
                err << Format(Translate("Not a percentage: %s"), arg.sliced(17)) << '\n';
                return 2;
            }
            minPercent = value;
        } else if (arg.startsWith(u"--")) {
            err << Format(Translate("Unknown option: %s"), arg) << '\n' << UsageText();
            return 2;
        } else {
            files.append(arg);
        }
    }
    if (files.isEmpty()) {
        err << UsageText();
        return 2;
    }

    bool failed = false, belowGate = false;
    QJsonArray array;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TCountResult result = CountCatalogFile(files[i]);
        failed = failed || !result.Stats;
        belowGate = belowGate || (result.Stats && minPercent && BelowGate(*result.Stats, *minPercent));
        if (json) {
            array.append(JsonOf(files[i], result));
            continue;
        }
        if (i > 0)
            out << '\n';
        if (result.Stats)
            PrintText(out, files[i], *result.Stats);
        else
            err << files[i] << ": " << result.Error << '\n';
    }
    if (json)
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    out.flush();
    err.flush();
    return failed ? 1 : belowGate ? 3 : 0;
}
