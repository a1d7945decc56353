#include "translator/UnitRewrite.h"

#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"
#include "translator/BinaryForm.h"
#include "translator/FormParser.h"
#include "translator/PascalLiteral.h"
#include "translator/UnitScanner.h"
#include "translator/xgettexttools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

const TPoEntry* FindRowEntry(const TPoCatalogIndex& PoList, const TFoundString& row) {
    if (!row.Place.isEmpty()) {
        const QString context = PlaceContext(row.Place);
        for (const QString& c : {context, context.toUpper()})
            if (const TPoEntry* po = PoList.FindEntry(row.Template, c)) return po;
    }
    return PoList.FindEntry(row.Template);
}

} // namespace

void FindTranslations(TFoundStringList& strings, const TPoCatalogIndex& PoList, bool includeFuzzy) {
    for (qsizetype i = 0; i < strings.Count(); ++i) {
        const TFoundString& row = strings.Row(i);
        const TPoEntry* po = FindRowEntry(PoList, row);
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

QString DfmFileOf(const QString& PasFile) {
    const QFileInfo info(PasFile);
    const QString suffix = info.suffix();
    const QString base =
        suffix.isEmpty() ? PasFile + u'.' : PasFile.left(PasFile.size() - suffix.size());
    const QString dfm = base + QStringLiteral("dfm");
    const QString lfm = base + QStringLiteral("lfm");
    const bool hasDfm = QFileInfo::exists(dfm), hasLfm = QFileInfo::exists(lfm);
    if (hasDfm != hasLfm) return hasLfm ? lfm : dfm;
    if (!hasDfm) return dfm;
    // Both: {$R *.lfm} or {$R name.lfm} names the form this unit is built with.
    QFile file(PasFile);
    if (file.open(QIODevice::ReadOnly)) {
        static const QRegularExpression directive(
            QStringLiteral("\\{\\$R\\s+[^}]*\\.(dfm|lfm)\\s*\\}"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = directive.match(QString::fromLatin1(file.readAll()));
        if (m.hasMatch() && m.captured(1).toLower() == u"lfm") return lfm;
    }
    return dfm;
}

bool IsLanguageCode(const QString& lang) {
    if (lang.isEmpty()) return false;
    for (QChar c : lang) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '_' || u == '-' || u == '@';
        if (!ok) return false;
    }
    return true;
}

QString OutputFolder(const QString& PasFile, const QString& lang) {
    if (TrimText(lang).isEmpty())
        throw Exception(
            Translate("No language is given: the translated copy goes into a folder named after "
                      "the language"));
    if (!IsLanguageCode(lang))
        throw Exception(Format(Translate("The language \"%s\" is no language code (letters, "
                                         "digits, \"_\", \"-\" and \"@\")"),
                               lang));
    const QString unitFolder = QDir::cleanPath(QFileInfo(PasFile).absolutePath());
    return QDir::cleanPath(unitFolder + u'/' + lang);
}

namespace {

// The form a unit without its form file misses: the one its {$R} directive names, or the
// form its form rows came from; none for a unit that has no form.
QString MissingFormOf(const QString& PasFile, const QString& DfmFile,
                      const TFoundStringList& strings) {
    QFile file(PasFile);
    if (file.open(QIODevice::ReadOnly)) {
        static const QRegularExpression directive(
            QStringLiteral("\\{\\$R\\s+([^}]*)\\.(dfm|lfm)\\s*\\}"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = directive.match(QString::fromLatin1(file.readAll()));
        if (m.hasMatch()) {
            const QString name = TrimText(m.captured(1));
            const QString base = name == u"*" ? QFileInfo(PasFile).completeBaseName() : name;
            return QDir(QFileInfo(PasFile).path()).filePath(base + u'.' + m.captured(2));
        }
    }
    for (qsizetype i = 0; i < strings.Count(); ++i)
        if (strings.Row(i).Kind == skForm) return DfmFile;
    return QString();
}

// A unit's text as the copy is built from it: its lines, each with the line end it had in
// the file ("" for a last line without one), and its encoding. The copy keeps every line
// end as it was, mixed ones and a lone CR included, so that a form whose strings all stay
// is copied byte for byte.
struct TUnitLines {
    QStringList Lines;
    QStringList Ends;
    TUnitText Unit;
    bool Lazarus = false; // a unit of a Lazarus project (IsLazarusUnit)
};

TUnitLines LoadLines(const QString& fileName, TCodePage& codePage, bool detectUtf8, bool form,
                     bool* binary = nullptr) {
    const QByteArray data = ReadWholeFile(fileName);
    TUnitLines r;
    if (form) {
        // A binary form is read as its text form; its copy is binary again.
        r.Unit.Text = FormFileText(data, fileName, codePage, detectUtf8, &r.Unit.Encoding, binary);
    } else {
        r.Lazarus = IsLazarusUnit(fileName, data);
        r.Unit = DecodeUnitText(data, fileName, codePage, detectUtf8, r.Lazarus);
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
        // The line end is not part of the comment; a carriage return alone ends a line too, as
        // the scanner reads it.
        close = i + 2;
        while (close < text.size() && text[close] != u'\n' && text[close] != u'\r')
            ++close;
    } else {
        return i;
    }
    return close < 0 ? text.size() : close + closeSize;
}

// The offset after the quoted run that starts at i, or its line's end when it is not closed.
qsizetype QuotedRunEnd(const QString& text, qsizetype i) {
    const qsizetype n = text.size();
    for (qsizetype p = i + 1; p < n; ++p) {
        if (text[p] == u'\n' || text[p] == u'\r') return p;
        if (text[p] != u'\'') continue;
        if (p + 1 < n && text[p + 1] == u'\'') {
            ++p;
            continue;
        }
        return p + 1;
    }
    return n;
}

// Whether the end of a source line is code, not inside a comment. Its quoted runs are closed,
// as the scanner demands of a unit.
bool EndsInCode(const QString& line) {
    for (qsizetype i = 0; i < line.size();) {
        if (line[i] == u'\'') {
            i = QuotedRunEnd(line, i);
            continue;
        }
        const qsizetype end = CommentEnd(line, i);
        if (end >= line.size()) return false;
        i = std::max(end, i + 1);
    }
    return true;
}

// A literal split as 'a'+sLineBreak+ at a line end and continued on the next line is
// joined into one line, so that its translation can be found as one literal.
void JoinLineBreakLiterals(TUnitLines& unit) {
    QStringList& lines = unit.Lines;
    for (qsizetype i = 0; i < lines.size();) {
        const QString line = TrimRightText(lines[i]);
        if (i + 1 < lines.size() && line.endsWith(u"+sLineBreak+", Qt::CaseInsensitive) &&
            EndsInCode(line)) {
            lines[i] = line + TrimLeftText(lines[i + 1]);
            lines.removeAt(i + 1);
            unit.Ends.removeAt(i);
        } else {
            ++i;
        }
    }
}

bool IsToWrite(const TFoundString& row) {
    return row.Checked && row.Translation;
}

// Rows by the text they stand for: every row of one kind, checked or not, so that a text
// whose own row is left unchecked is known as such and not taken for another row's.
QHash<QString, QList<qsizetype>> RowsByText(const TFoundStringList& strings, int kind) {
    QHash<QString, QList<qsizetype>> rows;
    for (qsizetype i = 0; i < strings.Count(); ++i) {
        const TFoundString& row = strings.Row(i);
        // A plural call's literals are the call's, not the translation's one form.
        if (row.Kind == kind && !row.Plural) rows[row.Template].append(i);
    }
    return rows;
}

// The name declared right before the expression at i (rsName = '...'), or empty.
QString DeclaredName(const QString& text, qsizetype i) {
    qsizetype p = i;
    while (p > 0 && text[p - 1].unicode() <= 32)
        --p;
    if (p == 0 || text[p - 1] != u'=') return QString();
    --p;
    while (p > 0 && text[p - 1].unicode() <= 32)
        --p;
    const qsizetype end = p;
    while (p > 0 && IsIdentChar(text[p - 1]))
        --p;
    return text.mid(p, end - p);
}

// Replaces in a unit every string expression whose value is the text of a checked row, however
// it is written ('a' + 'b' over lines, codes, sLineBreak); an expression that is no row's
// text as a whole is tried by its first literal alone. A resourcestring takes the translation
// of its own row or none, never that of another place with the same text. Comments are copied
// as they stand. Marks the rows written.
void ReplaceSourceRows(QString& text, const TFoundStringList& strings, const TCodePage* codePage,
                       bool codePageCodes, bool byteCodes, std::vector<bool>& written) {
    const QHash<QString, QList<qsizetype>> rows = RowsByText(strings, skSource);
    bool anyToWrite = false;
    for (const QList<qsizetype>& list : rows)
        for (qsizetype r : list)
            anyToWrite = anyToWrite || IsToWrite(strings.Row(r));
    if (!anyToWrite) return;
    const auto valueOf = [&](const QString& raw) {
        QString value = raw;
        if (codePageCodes) {
            try {
                value = CodePageCodes(raw, *codePage);
            } catch (const Exception&) {
                // A byte the code page does not hold: the scanner stopped there too.
            }
        } else if (byteCodes) {
            value = ByteCodesText(raw);
        }
        return MaskNulChars(FoldLineBreaks(value));
    };
    QString out;
    out.reserve(text.size() + text.size() / 4);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype end = CommentEnd(text, i);
        const bool startsLiteral = end == i && (text[i] == u'\'' || text[i] == u'#') &&
                                   (i == 0 || !IsIdentChar(text[i - 1]));
        if (startsLiteral) {
            TLiteralExpr expr = ReadLiteralExpr(text, i, true, byteCodes);
            auto found = expr.Ok ? rows.constFind(valueOf(expr.Value)) : rows.cend();
            if (expr.Ok && found == rows.cend() && expr.FirstEnd != expr.End) {
                expr = ReadLiteralExpr(QStringView(text).first(expr.FirstEnd), i, true, byteCodes);
                found = rows.constFind(valueOf(expr.Value));
            }
            // A declaration takes the row of its own name; any other literal (a call's, a
            // constant's) the rows of calls. A literal whose own row is not to be written, or
            // that is only another place's text, stays as it is.
            qsizetype chosen = -1;
            if (found != rows.cend()) {
                const QString name = DeclaredName(text, i);
                if (!name.isEmpty())
                    for (qsizetype r : *found)
                        if (strings.Row(r).Place.endsWith(u'.' + name, Qt::CaseInsensitive)) {
                            chosen = r;
                            break;
                        }
                if (chosen < 0)
                    for (qsizetype r : *found)
                        if (strings.Row(r).Place.isEmpty() && IsToWrite(strings.Row(r))) {
                            chosen = r;
                            break;
                        }
                if (chosen >= 0 && !IsToWrite(strings.Row(chosen))) chosen = -1;
            }
            if (chosen >= 0) {
                const TFoundString& row = strings.Row(chosen);
                const QString translation = *row.Translation;
                written[size_t(chosen)] = true;
                // Calls of one text are one message: every checked one is written here.
                if (row.Place.isEmpty())
                    for (qsizetype r : *found)
                        if (strings.Row(r).Place.isEmpty() && IsToWrite(strings.Row(r)) &&
                            *strings.Row(r).Translation == translation)
                            written[size_t(r)] = true;
                const QString literal = PasCopyLiteral(translation, codePage);
                out += literal;
                i = expr.End;
                // A copy ending in a code or a name (#233, sLineBreak) would run on into a
                // letter or digit glued to the literal it replaces, and read otherwise.
                if (i < n && IsIdentChar(text[i]) && IsIdentChar(literal.back())) out += u' ';
                continue;
            }
            if (expr.Ok) end = expr.FirstEnd;
        }
        // A run glued to the code before it ('a'#13'b', X'{'), or not closed on its line, is
        // copied whole: an apostrophe or a comment inside it opens nothing.
        if (end == i && text[i] == u'\'') end = QuotedRunEnd(text, i);
        end = std::max(end, i + 1);
        out += QStringView(text).sliced(i, end - i);
        i = end;
    }
    text = out;
}

// Replaces in a form the very values of the checked rows, found by place and text (a row
// without a place by its text), in the
// way the file writes characters outside ASCII. Marks the rows written.
// replaced, when given, gets the text written for each value by its index in the form.
void ReplaceFormRows(QString& text, const QString& fileName, const TFoundStringList& strings,
                     std::vector<bool>& written, QMap<qsizetype, QString>* replaced = nullptr) {
    QHash<QString, QList<qsizetype>> rows;
    for (qsizetype i = 0; i < strings.Count(); ++i) {
        const TFoundString& row = strings.Row(i);
        if (row.Checked && row.Kind == skForm && row.Translation)
            rows[row.Place + QChar(0) + row.Template].append(i);
    }
    if (rows.isEmpty()) return;
    const TFormText form = ParseFormFile(text, fileName);
    const TFormCharStyle style = IsLazarusForm(fileName) ? fcRawText : fcUtf16Codes;
    QString out;
    qsizetype last = 0;
    for (qsizetype index = 0; index < form.Strings.size(); ++index) {
        const TFormString& s = form.Strings[index];
        const QString value = FormStringText(s);
        auto found = rows.constFind(s.Place + QChar(0) + value);
        // A row made without a place stands for its text wherever it is.
        if (found == rows.cend()) found = rows.constFind(QChar(0) + value);
        if (found == rows.cend()) continue;
        out += QStringView(text).sliced(last, s.Start - last);
        const QString& translation = *strings.Row(found->first()).Translation;
        out += FormLiteral(translation, style, s.CrLf);
        if (replaced)
            replaced->insert(index,
                             s.CrLf ? QString(translation).replace(u'\n', QStringLiteral("\r\n"))
                                    : translation);
        last = s.End;
        for (qsizetype r : *found)
            written[size_t(r)] = true;
    }
    out += QStringView(text).sliced(last);
    text = out;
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

// Reads the copy's bytes as the scanner reads a unit or a form: a copy that would not read back
// is refused before anything is written.
void CheckCopyReadsBack(const QByteArray& bytes, const QString& copy, bool form,
                        const TCodePage& codePage, bool detectUtf8, bool lazarus = false) {
    TFoundStringList rows;
    TUnitScanner scanner(rows, codePage.Name());
    scanner.DetectUtf8 = detectUtf8;
    scanner.LazarusUnit = lazarus;
    try {
        if (form)
            scanner.ScanDfmData(bytes, copy);
        else
            scanner.ScanPasData(bytes, copy);
    } catch (const Exception& e) {
        const QString where = e.Message().startsWith(copy + u':') || form
                                  ? e.Message()
                                  : FileLineMessage(copy, scanner.ErrorLine(), e.Message());
        throw EUnreadableCopy(
            Format(Translate("The translated copy would not read back, so nothing was "
                             "written: %s"),
                   where));
    }
}

// A copy of an earlier run, kept in memory while a new pair replaces it.
struct TOlderCopy {
    bool Exists = false;
    bool Read = false;
    bool InPlace = false; // a device or pipe, written in place: nothing to put back
    QByteArray Bytes;
};

TOlderCopy ReadOlderCopy(const QString& path) {
    TOlderCopy older;
    // Reading a pipe would take what its reader waits for, and removing a device would break
    // every program that uses it.
    if (!SafeSaveReplaces(path)) {
        older.InPlace = true;
        return older;
    }
    QFile file(path);
    older.Exists = file.exists();
    if (older.Exists && file.open(QIODevice::ReadOnly)) {
        older.Bytes = file.readAll();
        older.Read = file.error() == QFileDevice::NoError;
    }
    return older;
}

// Puts the older copy back; what went wrong when it cannot, else an empty text.
QString RestoreOlderCopy(const QString& path, const TOlderCopy& older) {
    if (older.InPlace) return Translate("it is no regular file and was written in place");
    try {
        if (!older.Exists) {
            QFile file(path);
            if (!file.remove()) return file.errorString();
        } else {
            SafeSaveFile(path, older.Bytes);
        }
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TReplaceResult ReplaceStrings(const TFoundStringList& strings, const QString& PasFile,
                              const QString& lang, TCodePage& codePage, bool detectUtf8) {
    const QString folder = OutputFolder(PasFile, lang);
    unsigned untranslated = 0;
    for (qsizetype i = 0; i < strings.Count(); ++i)
        if (strings.Row(i).Checked && !strings.Row(i).Translation) ++untranslated;
    if (untranslated > 0)
        throw Exception(Format(TranslatePlural("%u checked string has no translation; uncheck it "
                                               "before replacing",
                                               "%u checked strings have no translation; uncheck "
                                               "them before replacing",
                                               untranslated),
                               untranslated));

    TReplaceResult result;
    TUnitLines source = LoadLines(PasFile, codePage, detectUtf8, false);
    JoinLineBreakLiterals(source);
    QString text = JoinLines(source);
    const QString DfmFile = DfmFileOf(PasFile);
    // A Lazarus unit in plain ASCII is read as UTF-8 and so takes its translations as UTF-8.
    const TUnitEncoding encoding = source.Unit.Encoding;
    // The copy uses the dummy unit in place of the translation runtime.
    text.replace(QStringLiteral("Quillet"), QStringLiteral("QltDummy"), Qt::CaseInsensitive);
    std::vector<bool> written(size_t(strings.Count()), false);
    ReplaceSourceRows(text, strings, encoding == ueCodePage ? &codePage : nullptr,
                      encoding == ueCodePage,
                      source.Lazarus && (encoding == ueUtf8 || encoding == ueUtf8Bom), written);
    const QString pasCopy = folder + u'/' + QFileInfo(PasFile).fileName();
    const QByteArray pasBytes = EncodeUnitText(text, encoding, codePage, pasCopy);

    // Both copies are made before either is written, so that a form file that cannot be read
    // or encoded leaves no copy of the source without its form.
    const QString dfmCopy = folder + u'/' + QFileInfo(DfmFile).fileName();
    QByteArray dfmBytes;
    result.FormMissing = !QFileInfo::exists(DfmFile);
    if (!result.FormMissing) {
        bool binary = false;
        const TUnitLines formLines = LoadLines(DfmFile, codePage, detectUtf8, true, &binary);
        QString form = JoinLines(formLines);
        QMap<qsizetype, QString> replaced;
        ReplaceFormRows(form, DfmFile, strings, written, &replaced);
        if (binary) {
            // A binary form's copy is binary too: its values replaced where they stand.
            const QByteArray data = ReadWholeFile(DfmFile);
            const TBinaryFormStrings found = FindBinaryFormStrings(data, codePage);
            if (!replaced.isEmpty() && replaced.lastKey() >= found.Spans.size())
                throw EReadError(Format(Translate("Cannot find the strings of the binary form "
                                                  "file \"%s\""),
                                        DfmFile));
            dfmBytes = ReplaceBinaryFormStrings(data, found, replaced);
        } else {
            dfmBytes = EncodeUnitText(form, formLines.Unit.Encoding, codePage, dfmCopy);
        }
    }

    CheckCopyReadsBack(pasBytes, pasCopy, false, codePage, detectUtf8, source.Lazarus);
    if (!result.FormMissing) CheckCopyReadsBack(dfmBytes, dfmCopy, true, codePage, detectUtf8);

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
    if (!result.FormMissing) {
        olderPas = ReadOlderCopy(pasCopy);
        if (olderPas.Exists && !olderPas.Read)
            throw Exception(Format(Translate("The earlier copy \"%s\" cannot be read, so it "
                                             "could not be put back if the form's copy failed; "
                                             "nothing was written"),
                                   pasCopy));
    }
    pasSave.Commit();
    if (!result.FormMissing) {
        try {
            dfmSave->Commit();
        } catch (const Exception& e) {
            const QString failed = RestoreOlderCopy(pasCopy, olderPas);
            if (failed.isEmpty()) throw;
            throw Exception(e.Message() + u'\n' +
                            Format(Translate("The unit's copy \"%s\" could not be put back "
                                             "(%s): it is this run's, while its form's copy is "
                                             "the earlier one"),
                                   pasCopy, failed));
        }
    }
    for (qsizetype i = 0; i < strings.Count(); ++i) {
        const TFoundString& row = strings.Row(i);
        if (written[size_t(i)])
            ++result.Replaced;
        else if (row.Checked && !row.Plural && !(row.Kind == skForm && result.FormMissing))
            ++result.NotFound;
    }
    result.Written.append(pasCopy);
    result.Messages.append({false, Format(Translate("File: \"%s\" processed"), pasCopy)});
    if (result.NotFound > 0)
        result.Messages.append(
            {true, Format(TranslatePlural("%u checked string was not found in the files and "
                                          "stays untranslated",
                                          "%u checked strings were not found in the files "
                                          "and stay untranslated",
                                          result.NotFound),
                          result.NotFound)});
    if (!result.FormMissing) {
        result.Written.append(dfmCopy);
    } else if (const QString missing = MissingFormOf(PasFile, DfmFile, strings);
               !missing.isEmpty()) {
        result.Messages.append({true, Format(Translate("File: \"%s\" not found"), missing)});
    }
    result.Messages.append(
        {false, Format(TranslatePlural("%u string replaced by translation",
                                       "%u strings replaced by translation", result.Replaced),
                       result.Replaced)});
    return result;
}
