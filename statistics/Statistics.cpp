/*
 * Counts the entries, characters and words of a catalog and turns the counts into the texts of the
 * statistics rows. CountCatalogFile has the file read in pieces, each with a receiver of its own
 * that counts entries, runs the checks and keeps a mark of each id. CountBytes then joins the
 * pieces in file order, looks for duplicate ids across all of them and takes over the header
 * values. A failure on the way becomes a message in place of the counts. Percentages are made only
 * when the texts are formatted, from the whole numbers.
 */
#include "statistics/Statistics.h"

#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "statistics/Words.h"

#include <algorithm>

// The entry must have at least one form, even if that form is empty.
bool HasCountedTranslation(const TPoEntry& po) {
    return !po.Translations[0].isEmpty();
}

void AddEntryCounts(TPoStatistics& stats, const TPoEntry& po) {
    if (po.IsHeader() || po.IsObsolete()) return;
    const bool translated = HasCountedTranslation(po);
    ++stats.Entries;
    // The missing translation is tested first, so a fuzzy entry without a translation counts as
    // not translated.
    ++(!translated ? stats.NotTranslated : po.Fuzzy ? stats.Fuzzy : stats.Translated);
    stats.TemplateChars += po.MsgId.size() + (po.MsgIdPlural ? po.MsgIdPlural->size() : 0);
    for (const QString& form : po.Translations)
        stats.TranslationChars += form.size();

    // The flags decide the format once, so that ids and translations are split into words by the
    // same rule.
    const TPoFormat format = DeclaredFormat(po.FlagCommentList);
    qsizetype source = CountWords(po.MsgId, format);
    if (po.MsgIdPlural) source += CountWords(*po.MsgIdPlural, format);
    TWordCounts& words = stats.Words;
    words.Source += source;
    // Returning here keeps the forms of an untranslated entry out of Target, even when a later
    // plural form has text.
    if (!translated) {
        words.Untranslated += source;
        return;
    }
    (po.Fuzzy ? words.Fuzzy : words.Translated) += source;
    for (const QString& form : po.Translations)
        words.Target += CountWords(form, format);
}

// Every new counter needs its line here too, or a catalog read in several pieces would lose it.
void AddCounts(TPoStatistics& sum, const TPoStatistics& part) {
    sum.Entries += part.Entries;
    sum.Translated += part.Translated;
    sum.NotTranslated += part.NotTranslated;
    sum.Fuzzy += part.Fuzzy;
    sum.TemplateChars += part.TemplateChars;
    sum.TranslationChars += part.TranslationChars;
    sum.Words.Source += part.Words.Source;
    sum.Words.Translated += part.Words.Translated;
    sum.Words.Fuzzy += part.Words.Fuzzy;
    sum.Words.Untranslated += part.Words.Untranslated;
    sum.Words.Target += part.Words.Target;
}

// The product is made in 64 bits before the division: 2 of 3 gives 200 / 3 = 66.
std::optional<int> Percentage(qsizetype count, qsizetype total) {
    if (total <= 0) return std::nullopt;
    return int(qint64(count) * 100 / total);
}

std::optional<QString> PercentText(qsizetype count, qsizetype total, const QLocale& locale) {
    const std::optional<int> whole = Percentage(count, total);
    if (!whole) return std::nullopt;
    // The remainder needs a total other than 0, which the return above ensures. An exact 99 of 100
    // stays "99".
    const bool exact = qint64(count) * 100 % total == 0;
    if (exact || (*whole != 0 && *whole != 99)) return locale.toString(*whole);
    // Tenths are rounded down as well: 1 of 300 gives 3, shown as 0.3; 299 of 300 gives 996, shown
    // as 99.6; 1 of 2000 gives 0, shown as <0.1.
    const qint64 tenths = qint64(count) * 1000 / total;
    if (tenths == 0) return u'<' + locale.toString(0.1, 'f', 1);
    return locale.toString(double(tenths) / 10.0, 'f', 1);
}

QString NumberText(qint64 number, const QLocale& locale) {
    return locale.toString(number);
}

namespace {
// With a total of 0 there is no percentage, and the count stands alone.
QString WithPercentage(qsizetype count, qsizetype total, const QLocale& locale) {
    QString text = NumberText(count, locale);
    if (const std::optional<QString> percent = PercentText(count, total, locale))
        text += QStringLiteral(" (%1%)").arg(*percent);
    return text;
}
} // namespace

// Each part is rounded down on its own, so the shown shares may add up to less than 100: three
// parts of one entry each show 33%.
TStatisticsTexts FormatStatistics(const TPoStatistics& stats, const QString& lineBreak,
                                  const QLocale& locale) {
    const auto number = [&](qint64 n) { return NumberText(n, locale); };
    TStatisticsTexts texts;
    texts.Entries = number(stats.Entries);
    texts.Translated = WithPercentage(stats.Translated, stats.Entries, locale);
    texts.Fuzzy = WithPercentage(stats.Fuzzy, stats.Entries, locale);
    texts.NotTranslated = WithPercentage(stats.NotTranslated, stats.Entries, locale);
    texts.Chars = Translate("Template = ") + number(stats.TemplateChars) + lineBreak +
                  Translate("Translation = ") + number(stats.TranslationChars);
    const TWordCounts& w = stats.Words;
    texts.Words = Translate("Template = ") + number(w.Source) + QStringLiteral(" (") +
                  Format(Translate("translated %s, fuzzy %s, untranslated %s"),
                         number(w.Translated), number(w.Fuzzy), number(w.Untranslated)) +
                  u')' + lineBreak + Translate("Translation = ") + number(w.Target);
    return texts;
}

TStatisticsCaptions StatisticsCaptions() {
    // The texts go to the fields by position. All are strings, so a swapped pair would compile and
    // label the wrong row.
    return {Translate("Number of entries:"),
            Translate("Translated:"),
            Translate("Not translated:"),
            Translate("Needs revision:"),
            Translate("Number of characters:"),
            Translate("Number of words:"),
            Translate("Header:")};
}

namespace {
// The message of a file that could not be read or parsed, the same for every way of
// reading it: read returns the line and reason at which the parse stopped (line 0: none).
template <typename Read> QString ReadFileMessage(const QString& path, Read&& read) {
    if (const QString error = UnreadableFileError(path); !error.isEmpty()) return error;
    try {
        const auto [line, reason] = read();
        if (line > 0) return FileLineMessage(path, line, reason);
    } catch (const Exception& e) {
        return FileMessage(path, e.Message());
    } catch (const std::exception& e) {
        return FileMessage(path, Format(Translate("cannot be read: %s"), e.what()));
    }
    // An empty message means success, and the caller tests for just that.
    return {};
}

// The counts of one piece, and what the duplicate check needs of each entry instead of a
// copy of its texts.
class TCountedPiece : public TPoPieceReceiver {
public:
    explicit TCountedPiece(TCountChecks checks)
        : Check(checks != ccNone), Checks(checks == ccChecksAndSources) {}
    // Only the first header is kept. Obsolete entries leave no id mark, so they cannot make a
    // duplicate, but the checks still receive them.
    void Entry(TPoEntry& po, qsizetype start) override {
        if (po.IsHeader() && !Header) Header = po.Translation();
        if (!po.IsObsolete()) Ids.push_back(PieceIdMark(po, start));
        AddEntryCounts(Stats, po);
        if (Check) Checks.Entry(po, po.IdLine);
    }
    bool Check;
    TCatalogChecks Checks;
    TPoStatistics Stats;
    std::optional<QString> Header;
    std::vector<TPoIdMark> Ids;
};

struct TCountStop {
    qint32 Line = 0;
    QString Reason;
};

TCountStop CountBytes(const TPoBytes& bytes, TPoSplit split, TPoStatistics& stats,
                      TCatalogChecks* checks, TCountChecks mode) {
    const QString charset = CatalogCharset(bytes);
    std::vector<std::unique_ptr<TPoPieceReceiver>> receivers;
    const std::vector<TPoPieceRead> pieces = ReadPoPieces(
        bytes, charset, [mode] { return std::make_unique<TCountedPiece>(mode); }, receivers, split);
    const auto piece = [&](size_t i) -> TCountedPiece& {
        // The cast holds because the factory above makes nothing but TCountedPiece.
        return static_cast<TCountedPiece&>(*receivers[i]);
    };
    // Marks of all pieces are joined before the duplicate test, since the two definitions of an id
    // may lie in different pieces.
    std::vector<TPoIdMark> ids =
        JoinMarks(pieces, [&](size_t i) -> std::vector<TPoIdMark>& { return piece(i).Ids; });
    std::optional<QString> header;
    TCountStop stop;
    // The first piece with a stop ends the loop, so the earliest syntax error is the one reported.
    for (size_t i = 0; i < pieces.size() && stop.Line == 0; ++i) {
        AddCounts(stats, piece(i).Stats);
        if (checks) checks->Append(std::move(piece(i).Checks), pieces[i].LinesBefore);
        if (!header) header = piece(i).Header;
        if (pieces[i].StopLine > 0) stop = {pieces[i].StopLine, pieces[i].StopReason};
    }
    // A second definition before the first syntax error is where the reading stops.
    if (const std::optional<TPoDuplicate> duplicate =
            FirstDuplicate(bytes, charset, std::move(ids)))
        stop = {duplicate->Line, DuplicateMessage(*duplicate)};
    TPoHeader values;
    if (header) values.FromText(*header);
    for (int id = 0; id < PoHeaderCount; ++id)
        stats.Header[id] = values.GetValue(TPoHeaderIds(id));
    return stop;
}
} // namespace

TCountResult CountCatalogFile(const QString& path, TPoSplit split, TCountChecks checks) {
    TPoStatistics stats;
    TCatalogChecks found(checks == ccChecksAndSources);
    const QString error = ReadFileMessage(path, [&] {
        const TPoSourceFile file(path);
        const TCountStop stop = CountBytes(file, split, stats, checks ? &found : nullptr, checks);
        // This comes after the count, and inside the lambda, so that an exception from it also
        // becomes the error message.
        file.CheckUnchanged();
        return stop;
    });
    // The counts gathered before the failure are not handed out.
    if (!error.isEmpty()) return {std::nullopt, error, {}, {}};
    TCountResult result{stats, QString(), {}, {}};
    // ccNone is 0, so either of the other two modes enters here.
    if (checks) {
        result.Problems = found.Finish();
        if (checks == ccChecksAndSources) result.Sources = found.Sources();
    }
    return result;
}
