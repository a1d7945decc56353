#include "translator/UnitRewrite.h"

#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"
#include "translator/BinaryForm.h"
#include "translator/xgettexttools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QHash>

#include <algorithm>
#include <optional>

void FindTranslations(TFoundStringList& strings, const TPoCatalogIndex& PoList, bool includeFuzzy) {
    for (qsizetype i = 0; i < strings.Count(); ++i) {
        const TFoundString& row = strings.Row(i);
        const TPoEntry* po = PoList.FindEntry(row.Template);
        const bool translated = po && po->HasTranslation();
        const bool fuzzy = translated && po->Fuzzy;
        // Every form of a plural call's translation, to be read, not written.
        const QString translation = translated && row.Plural
                                        ? po->Translations.join(QStringLiteral(" | "))
                                    : translated ? po->Translation()
                                                 : QString();
        strings.SetTranslation(i, translated ? std::optional<QString>(translation) : std::nullopt);
        strings.SetFuzzy(i, fuzzy);
        strings.SetChecked(i, translated && (!fuzzy || includeFuzzy));
    }
}

QString ReplaceStatusText(const TReplaceResult& result) {
    QStringList parts;
    for (const TReplaceMessage& m : result.Messages)
        if (m.IsError) parts << m.Text;
    if (!result.Messages.isEmpty()) parts << result.Messages.last().Text;
    return parts.join(QStringLiteral("; "));
}

QString PasLiteralBody(QStringView text) {
    QString r;
    r.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\'')
            r += QStringLiteral("''");
        else if (c == u'\n')
            r += QStringLiteral("'+sLineBreak+'");
        else
            r += c;
    }
    return r;
}

QString PasCopyBody(QStringView text, const TCodePage* codePage) {
    const bool checkFit = codePage && !codePage->Fits(text);
    QString r;
    r.reserve(text.size() + 8);
    bool afterCode = false; // r ends with the apostrophe that reopened a run after a code
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype width =
            c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView ch = text.mid(i, width);
        i += width - 1;
        if ((c.unicode() < 32 && c != u'\n') || (checkFit && !codePage->Fits(ch))) {
            // Codes next to each other share one gap between quoted runs.
            if (afterCode)
                r.chop(1);
            else
                r += u'\'';
            for (QChar unit : ch)
                r += u'#' + QString::number(unit.unicode());
            r += u'\'';
            afterCode = true;
            continue;
        }
        afterCode = false;
        if (c == u'\'')
            r += QStringLiteral("''");
        else if (c == u'\n')
            r += QStringLiteral("'+sLineBreak+'");
        else
            r += ch;
    }
    return r;
}

QString DfmLiteralBody(QStringView text, bool* endsInRun) {
    QString r;
    bool inRun = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 32 && u < 128) {
            if (!inRun) r += u'\'';
            r += c == u'\'' ? QStringLiteral("''") : QString(c);
            inRun = true;
        } else {
            // Line feeds and other control characters would break the form's lines.
            if (inRun) r += u'\'';
            r += u'#' + QString::number(u);
            inRun = false;
        }
    }
    if (endsInRun) *endsInRun = inRun;
    return r;
}

QString SearchLiteral(const TFoundString& row) {
    if (row.Kind == skSource) return u'\'' + PasLiteralBody(row.Template) + u'\'';
    QString body = row.Template;
    body.replace(u'\'', QStringLiteral("''"));
    return u'\'' + body + u'\'';
}

QString ReplacementLiteral(const TFoundString& row, const TCodePage* codePage) {
    const QString translation = row.Translation.value_or(QString());
    if (row.Kind == skSource) return u'\'' + PasCopyBody(translation, codePage) + u'\'';
    bool endsInRun = true;
    QString r = u'\'' + DfmLiteralBody(translation, &endsInRun);
    if (endsInRun) r += u'\'';
    return r;
}

QString DfmFileOf(const QString& PasFile) {
    const QString suffix = QFileInfo(PasFile).suffix();
    if (suffix.isEmpty()) return PasFile + QStringLiteral(".dfm");
    return PasFile.left(PasFile.size() - suffix.size()) + QStringLiteral("dfm");
}

QString OutputFolder(const QString& PasFile, const QString& lang) {
    if (TrimText(lang).isEmpty())
        throw Exception(
            Translate("No language is given: the translated copy goes into a folder named after "
                      "the language"));
    const QString unitFolder = QDir::cleanPath(QFileInfo(PasFile).absolutePath());
    const QString folder = QDir::cleanPath(unitFolder + u'/' + lang);
    if (folder == unitFolder)
        throw Exception(
            Format(Translate("The language \"%s\" leads back to the unit's own folder"), lang));
    return folder;
}

namespace {

// A unit's text as the copy is built from it: its lines, each with the line end it had in
// the file ("" for a last line without one), and its encoding. The copy keeps every line
// end as it was, mixed ones and a lone CR included, so that a form whose strings all stay
// is copied byte for byte.
struct TUnitLines {
    QStringList Lines;
    QStringList Ends;
    TUnitText Unit;
};

TUnitLines LoadLines(const QString& fileName, TCodePage& codePage, bool detectUtf8) {
    const QByteArray data = ReadWholeFile(fileName);
    TUnitLines r;
    if (DetectByteOrderMark(data) == ueCodePage && IsBinaryForm(data)) {
        // A binary form's copy is written in the text form.
        try {
            r.Unit.Text = BinaryFormToText(data, codePage);
        } catch (const EReadError& e) {
            throw EReadError(Format(Translate("Cannot read the binary form file \"%s\": %s"),
                                    fileName, e.Message()));
        }
    } else {
        r.Unit = DecodeUnitText(data, codePage, detectUtf8);
    }
    const QString& text = r.Unit.Text;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') continue;
        const qsizetype endSize = text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n' ? 2 : 1;
        r.Lines.append(text.mid(start, i - start));
        r.Ends.append(text.mid(i, endSize));
        i += endSize - 1;
        start = i + 1;
    }
    if (start < n) {
        r.Lines.append(text.mid(start));
        r.Ends.append(QString());
    }
    r.Unit.Text.clear();
    return r;
}

// A literal split as 'a'+sLineBreak+ at a line end and continued on the next line is
// joined into one line, so that its translation can be found as one literal.
void JoinLineBreakLiterals(TUnitLines& unit) {
    QStringList& lines = unit.Lines;
    for (qsizetype i = 0; i < lines.size();) {
        const QString line = TrimRightText(lines[i]);
        if (i + 1 < lines.size() && line.endsWith(u"+sLineBreak+", Qt::CaseInsensitive)) {
            lines[i] = line + TrimLeftText(lines[i + 1]);
            lines.removeAt(i + 1);
            unit.Ends.removeAt(i);
        } else {
            ++i;
        }
    }
}

QString JoinLines(const TUnitLines& unit) {
    QString text;
    for (qsizetype i = 0; i < unit.Lines.size(); ++i)
        text += unit.Lines[i] + unit.Ends[i];
    return text;
}

// The end of the comment that starts at i in a Pascal source, or i when none starts there.
qsizetype CommentEnd(const QString& text, qsizetype i) {
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    qsizetype close = -1, closeSize = 0;
    if (text[i] == u'{') {
        close = text.indexOf(u'}', i + 1);
        closeSize = 1;
    } else if (text[i] == u'(' && next == u'*') {
        close = text.indexOf(QStringLiteral("*)"), i + 2);
        closeSize = 2;
    } else if (text[i] == u'/' && next == u'/') {
        close = text.indexOf(u'\n', i + 2); // the line end is not part of the comment
    } else {
        return i;
    }
    return close < 0 ? text.size() : close + closeSize;
}

// The end of the literal that opens at i: its doubled apostrophes are part of it, and so is a
// literal joined to it by '+sLineBreak+', the form a translation with line breaks is written
// in. A literal left open ends with its line.
qsizetype LiteralEnd(const QString& text, qsizetype i) {
    static const QString join = QStringLiteral("+sLineBreak+'");
    const qsizetype n = text.size();
    while (i < n && text[i] == u'\'') {
        ++i;
        while (i < n && text[i] != u'\n' && text[i] != u'\r') {
            if (text[i] == u'\'') {
                if (i + 1 < n && text[i + 1] == u'\'') {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
        if (QStringView(text).mid(i).startsWith(join, Qt::CaseInsensitive))
            i += join.size() - 1;
        else
            break;
    }
    return i;
}

// Replaces every literal that is, as a whole, the search literal of a checked row. Matching
// whole literals keeps one row's text from being replaced inside a longer literal ('It''s'
// holds 's') or across the apostrophes of two neighbouring ones; comments are copied as
// they stand. The first row of a search literal gives its replacement, and a replacement
// is never searched again.
unsigned ReplaceRows(QString& text, const TFoundStringList& strings, int kind,
                     const TCodePage* codePage) {
    unsigned count = 0;
    QHash<QString, QString> replacements;
    for (qsizetype i = 0; i < strings.Count(); ++i) {
        const TFoundString& row = strings.Row(i);
        if (!row.Checked || row.Kind != kind) continue;
        const QString search = SearchLiteral(row);
        // A plural call's literals are the call's, not the translation's one form.
        if (!row.Plural && !replacements.contains(search))
            replacements.insert(search, ReplacementLiteral(row, codePage));
        ++count;
    }
    if (replacements.isEmpty()) return count;
    const bool comments = kind == skSource;
    QString out;
    out.reserve(text.size() + text.size() / 4);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype end = comments ? CommentEnd(text, i) : i;
        if (end == i && text[i] == u'\'') {
            end = LiteralEnd(text, i);
            const QStringView literal = QStringView(text).sliced(i, end - i);
            const auto found = replacements.constFind(literal.toString());
            if (found != replacements.cend()) {
                out += *found;
                // A form's literal may end in a character code ('a'#10); a digit right after
                // it would be read as more of that code.
                if (!found->endsWith(u'\'') && end < n && text[end] >= u'0' && text[end] <= u'9')
                    out += QStringLiteral("''");
                i = end;
                continue;
            }
        }
        end = std::max(end, i + 1);
        out += QStringView(text).sliced(i, end - i);
        i = end;
    }
    text = out;
    return count;
}

void MakeOutputFolder(const QString& folder, const QString& PasFile, const QString& lang) {
    if (!QDir().mkpath(folder))
        throw EInOutError(Format(Translate("Cannot create folder \"%s\""), folder));
    // A link may still lead back to the unit's folder.
    const QString unitFolder = QFileInfo(QFileInfo(PasFile).absolutePath()).canonicalFilePath();
    if (QFileInfo(folder).canonicalFilePath() == unitFolder)
        throw Exception(
            Format(Translate("The language \"%s\" leads back to the unit's own folder"), lang));
}

// A copy of an earlier run, kept in memory while a new pair replaces it.
struct TOlderCopy {
    bool Exists = false;
    bool Read = false;
    QByteArray Bytes;
};

TOlderCopy ReadOlderCopy(const QString& path) {
    TOlderCopy older;
    QFile file(path);
    older.Exists = file.exists();
    if (older.Exists && file.open(QIODevice::ReadOnly)) {
        older.Bytes = file.readAll();
        older.Read = file.error() == QFileDevice::NoError;
    }
    return older;
}

void RestoreOlderCopy(const QString& path, const TOlderCopy& older) {
    // The failure that made this necessary is the one reported; a restore that fails too
    // leaves the new copy, which is whole.
    try {
        if (!older.Exists)
            QFile::remove(path);
        else if (older.Read)
            SafeSaveFile(path, older.Bytes);
    } catch (const Exception&) {
    }
}

} // namespace

TReplaceResult ReplaceStrings(const TFoundStringList& strings, const QString& PasFile,
                              const QString& lang, TCodePage& codePage, bool detectUtf8) {
    const QString folder = OutputFolder(PasFile, lang);
    unsigned untranslated = 0;
    for (qsizetype i = 0; i < strings.Count(); ++i)
        if (strings.Row(i).Checked && !strings.Row(i).Translation) ++untranslated;
    if (untranslated > 0)
        throw Exception(Format(Translate("%u checked strings have no translation; uncheck them "
                                         "before replacing"),
                               untranslated));

    TReplaceResult result;
    TUnitLines source = LoadLines(PasFile, codePage, detectUtf8);
    JoinLineBreakLiterals(source);
    QString text = JoinLines(source);
    const TUnitEncoding encoding = source.Unit.Encoding;
    // The copy uses the dummy unit in place of the translation runtime.
    text.replace(QStringLiteral("Quillet"), QStringLiteral("QltDummy"), Qt::CaseInsensitive);
    result.Replaced +=
        ReplaceRows(text, strings, skSource, encoding == ueCodePage ? &codePage : nullptr);
    const QString pasCopy = folder + u'/' + QFileInfo(PasFile).fileName();
    const QByteArray pasBytes = EncodeUnitText(text, encoding, codePage, pasCopy);

    // Both copies are made before either is written, so that a form file that cannot be read
    // or encoded leaves no copy of the source without its form.
    const QString DfmFile = DfmFileOf(PasFile);
    const QString dfmCopy = folder + u'/' + QFileInfo(DfmFile).fileName();
    QByteArray dfmBytes;
    result.FormMissing = !QFileInfo::exists(DfmFile);
    if (!result.FormMissing) {
        const TUnitLines formLines = LoadLines(DfmFile, codePage, detectUtf8);
        QString form = JoinLines(formLines);
        result.Replaced += ReplaceRows(form, strings, skForm, nullptr);
        dfmBytes = EncodeUnitText(form, formLines.Unit.Encoding, codePage, dfmCopy);
    }

    MakeOutputFolder(folder, PasFile, lang);
    // Both copies are on disk before either replaces an older copy, so that a full disk or
    // a refused write leaves the older pair as it was.
    TSafeSave pasSave(pasCopy);
    pasSave.Write(pasBytes);
    std::optional<TSafeSave> dfmSave;
    if (!result.FormMissing) {
        dfmSave.emplace(dfmCopy);
        dfmSave->Write(dfmBytes);
        dfmSave->Flush();
    }
    // A form copy that cannot replace the older one takes the new unit copy back with it, so
    // that the pair on disk is always of one run.
    TOlderCopy olderPas;
    if (!result.FormMissing) olderPas = ReadOlderCopy(pasCopy);
    pasSave.Commit();
    if (!result.FormMissing) {
        try {
            dfmSave->Commit();
        } catch (const Exception&) {
            RestoreOlderCopy(pasCopy, olderPas);
            throw;
        }
    }
    result.Written.append(pasCopy);
    result.Messages.append({false, Format(Translate("File: \"%s\" processed"), pasCopy)});
    if (result.FormMissing)
        result.Messages.append({true, Format(Translate("File: \"%s\" not found"), DfmFile)});
    else
        result.Written.append(dfmCopy);
    result.Messages.append(
        {false, Format(Translate("%u strings replaced by translation"), result.Replaced)});
    return result;
}
