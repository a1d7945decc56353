#include "compare/CompareEngine.h"

#include "compare/Comparison.h"
#include "compare/Merge3.h"
#include "compare/Update.h"

#include "platform/Exception.h"
#include "platform/FileCheck.h"
#include "platform/Format.h"
#include "platform/SafeSave.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The comparison messages worth holding: those that differ and those the edited catalog lacks.
bool HeldFromComparison(const TPoEntry& c, const TPoMessageLookup* edited) {
    const TPoEntry* e = edited->Find(c.MsgId, c.MsgCtxt);
    return !e || OffersOtherTranslation(*e, c);
}

// A catalog a merge left conflicts in lists every one, even where both sides' translations
// agree and only their comments differed.
bool AlwaysDiffers(const TPoEntry&, const TPoEntry&) {
    return true;
}

QString WithCrLf(const QString& text) {
    QString out = text;
    out.replace(u'\n', QStringLiteral("\r\n"));
    return out;
}

QString WithoutCrLf(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

// The ID memo: a message context on a line of its own above the id, so that two entries with
// the same id are told apart.
QString IdMemoText(const QString& id, const std::optional<QString>& context) {
    if (!context) return id;
    return Format(Translate("Context: %s"), *context) + QStringLiteral("\r\n") + id;
}

// The previous ids a fuzzy entry an update left is reviewed against, one for each form of its
// translation as the ids stand for them (the plural id for every form after the first); none
// for an entry that is no such suggestion.
std::optional<QStringList> ReviewedIds(const TPoEntry& po) {
    if (!po.Fuzzy || po.Kind != ekMessage) return std::nullopt;
    const std::optional<TPreviousId> previous = ReadPreviousId(po);
    if (!previous) return std::nullopt;
    QStringList ids{previous->Id};
    for (qsizetype i = 1; i < po.Translations.size(); ++i)
        ids.append(previous->IdPlural.value_or(previous->Id));
    return ids;
}

bool IsReview(const TPoEntry& po) {
    return !ReadConflictNote(po) && ReviewedIds(po);
}

QString WithLf(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString LineNumberText(qint32 line) {
    return Translate("Line number: ") + QString::number(line);
}

// A copy belongs to whoever made it: it takes the original's owner and group as far as the
// system lets, as a second name would keep them, then the mode again, which a change of owner
// may have cleared of its set-id bits.
void KeepOwnerGroupAndMode(const QString& from, const QString& to) {
    struct stat old {};
    const QByteArray target = QFile::encodeName(to);
    if (::stat(QFile::encodeName(from).constData(), &old) != 0) return;
    if (::chown(target.constData(), old.st_uid, old.st_gid) != 0)
        (void)::chown(target.constData(), uid_t(-1), old.st_gid);
    (void)::chmod(target.constData(), old.st_mode & 07777);
}

} // namespace

bool FileHasLineStarting(const QString& path, const QList<QByteArray>& starts) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QList<QByteArray> needles;
    qsizetype longest = 0;
    for (const QByteArray& start : starts) {
        needles.append('\n' + start);
        longest = std::max(longest, needles.last().size());
    }
    QByteArray block = "\n"; // the file's start is a line start
    while (!file.atEnd()) {
        block += file.read(1 << 20);
        for (const QByteArray& needle : needles)
            if (block.contains(needle)) return true;
        block = block.right(longest - 1);
    }
    return false;
}

QString TFileFailure::Message() const {
    return Line > 0 ? FileLineMessage(File, Line, Reason) : FileMessage(File, Reason);
}

bool TFileOperations::Exists(const QString& path) {
    return QFileInfo::exists(path);
}

bool TFileOperations::Remove(const QString& path, QString& reason) {
    QFile file(path);
    if (file.remove()) return true;
    reason = file.errorString();
    return false;
}

int TFileOperations::HardLink(const QString& from, const QString& to) {
    // A link is followed: the save writes the file it leads to, and the backup keeps that.
    return ::linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                    QFile::encodeName(to).constData(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

bool TFileOperations::Link(const QString& from, const QString& to, QString& reason) {
    const int error = HardLink(from, to);
    if (error == 0) return true;
    // File systems without hard links, and a link that leads to another one, get a copy,
    // which keeps the permissions.
    if (error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == EXDEV) {
        QFile copy(from);
        if (!copy.copy(to)) {
            reason = copy.errorString();
            return false;
        }
        KeepOwnerGroupAndMode(from, to);
        return true;
    }
    reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

TCompareEngine::TCompareEngine(TCompareDialogs& dialogs) : FDialogs(dialogs) {
    SetEditFileCaption(false);
}

void TCompareEngine::SetFileOperations(TFileOperations* operations) {
    FFileOperations = operations ? operations : &FRealFileOperations;
}

void TCompareEngine::SetEditFileCaption(bool withCount) {
    FView.laEditFile = Translate("po file to be edited:");
    if (withCount)
        FView.laEditFile +=
            QStringLiteral(" (") +
            Format(TranslatePlural("%u string", "%u strings", FRefList.TotalEntries()),
                   FRefList.TotalEntries()) +
            QStringLiteral(")");
}

void TCompareEngine::MarkChanged() {
    FView.bbSave = true;
    FChanged = true;
}

template <typename Catalog, typename Options>
TFileFailure TCompareEngine::LoadCatalog(Catalog& list, const QString& file, Options options) {
    if (const QString reason = UnreadableFileReason(file); !reason.isEmpty()) {
        list.Clear();
        return {file, 0, reason};
    }
    try {
        options.Split.Progress = &FLoadRead;
        const qint32 line = list.LoadFromFile(file, options);
        if (line > 0) return {file, line, list.LoadError()};
    } catch (const Exception& e) {
        return {file, 0, e.Message()};
    } catch (const std::exception& e) {
        return {file, 0, QString::fromLocal8Bit(e.what())};
    }
    return {};
}

TLoadResult TCompareEngine::LoadFiles(bool Full) {
    // A save the user asked for that failed must not be followed by discarding the changes.
    if (Full && !AskForSaving()) {
        TLoadResult result;
        result.SaveFailed = true;
        return result;
    }
    return LoadFilesAsked(Full);
}

int TCompareEngine::LoadPercent() const {
    const qint64 size = FLoadSize.load(std::memory_order_relaxed);
    if (size <= 0) return 0;
    const qint64 read = FLoadRead.load(std::memory_order_relaxed);
    return int(std::clamp<qint64>(read * 100 / size, 0, 100));
}

TLoadResult TCompareEngine::LoadFilesAsked(bool Full) {
    TLoadResult result;
    // Each catalog counts twice its size: read, then stored.
    FLoadRead.store(0, std::memory_order_relaxed);
    FLoadSize.store(2 * (QFileInfo(CompFile).size() + (Full ? QFileInfo(EditFile).size() : 0)),
                    std::memory_order_relaxed);

    FView.meRef.clear();
    FView.meEdit.clear();
    FView.meID.clear();
    FView.meRefWords.clear();
    FView.meEditWords.clear();
    FView.meIDWords.clear();
    FView.meRefColor = clRefPlain;
    FView.meRefBold = false;
    FView.laRefLine.clear();
    FView.laEdLine.clear();
    FIdList.clear();
    FAllIds.clear();
    FOnlyInEdit.clear();
    FOnlyInComparison.clear();
    FIdIndex = 0;
    FForm = 0;
    FPeRef = nullptr; // the entries it pointed into are about to go
    FLastMsg.clear();
    FView.bbUndo = false;
    FView.bbSaveChanges = false;

    if (Full) {
        if (!QFileInfo::exists(EditFile)) {
            FView.laEntry = Format(Translate("File not found: %s"), EditFile);
            result.Failure = {EditFile, 0, UnreadableFileReason(EditFile)};
            return result;
        }
        FChanged = false;
        FView.bbSave = false;
        FLoadedEditFile.clear();
    }

    FCompLoaded = false;
    FConflicts = CompFile.isEmpty();
    // A failure tied to a line is a syntax error; any other one is an error of reading.
    auto failed = [&](const TFileFailure& failure, const char* lineStatus) {
        result.Failure = failure;
        if (failure.Line > 0) {
            FView.laEntry = Format(Translate(lineStatus), failure.Line);
            return;
        }
        FIdList.clear();
        FPeRef = nullptr;
        FView.laEntry = Translate("Error reading po files!");
        SetEditFileCaption(false);
    };
    if (Full) {
        // The edited catalog keeps its file's bytes for the save, and they hold its comments.
        TPoLoadOptions options;
        // Conflict notes are comments, which are read and changed here.
        options.CommentsFromSource = !FConflicts;
        const TFileFailure failure = LoadCatalog(FRefList, EditFile, options);
        if (!failure.IsEmpty()) {
            FEdList.Clear();
            failed(failure, "Error in line %u of edit file!");
            return result;
        }
        FLoadedEditFile = EditFile;
    }
    if (FConflicts) {
        // Without a comparison file, the catalog is one a merge left conflicts in: their
        // notes hold the other side's translations.
        std::vector<TPoEntry> theirs;
        // A conflict in the header is listed too, with THEIRS' header as its other side.
        FRefList.ForEachEntry([&](const TPoEntry& e) {
            if (e.IsObsolete()) return;
            const std::optional<TConflictNote> note = ReadConflictNote(e);
            // A fuzzy suggestion of an update is reviewed against the id it was made for.
            const std::optional<QStringList> previous = note ? std::nullopt : ReviewedIds(e);
            if (!note && !previous) return;
            TPoEntry& c = theirs.emplace_back();
            c.MsgId = e.MsgId;
            c.MsgCtxt = e.MsgCtxt;
            c.MsgIdPlural = e.MsgIdPlural;
            c.Translations = note ? note->Theirs : TPoForms(*previous);
            c.IdLine = e.IdLine;
        });
        FEdList.Hold(theirs);
    } else {
        // The comparison catalog is read after the edited one, so that it need hold only the
        // entries listed below: the others are checked as they are read and let go.
        // Of the comparison catalog only ids, translations, fuzzy flags and lines are shown or
        // copied.
        // Those only it has are kept too, to be listed and perhaps added.
        TPoIndexOptions options;
        options.KeepComments = KeepNewComments;
        options.RemembersIds = ListOnlyInEdit;
        options.KeepOnly = TPoKeepOnly(HeldFromComparison, &FRefList);
        const TFileFailure failure = LoadCatalog(FEdList, CompFile, options);
        if (!failure.IsEmpty()) {
            failed(failure, "Error in line %u of comparison file!");
            return result;
        }
        FCompLoaded = true;
    }

    TComparisonRule rule;
    rule.Differs = FConflicts ? AlwaysDiffers : OffersOtherTranslation;
    rule.ListOnlyInFirst = ListOnlyInEdit && !FConflicts;
    rule.ListOnlyInSecond = !FConflicts;
    rule.WithHeader = FConflicts;
    TCatalogComparison compared = CompareCatalogs(FRefList, FEdList, rule);
    FAllIds.reserve(compared.Differing.size());
    for (const TPoEntry* e : compared.Differing)
        FAllIds.push_back({e->MsgId, e->MsgCtxt, 0});
    ApplyFilter();
    FOnlyInEdit = std::move(compared.OnlyInFirst);
    FOnlyInComparison = std::move(compared.OnlyInSecond);

    FIdIndex = 0;
    if (FIdList.empty())
        ShowNoEntry();
    else
        ShowEntry(0);
    // Copies kept through a reload of the comparison file are still unsaved.
    FView.bbSave = FChanged;
    SetEditFileCaption(true);
    result.Loaded = true;
    result.Differing = IdCount();
    result.OnlyInEdit = int(FOnlyInEdit.size());
    result.OnlyInComparison = int(FOnlyInComparison.size());
    result.Entries = FRefList.TotalEntries();
    result.Current = HasEntry() ? FIdIndex : -1;
    return result;
}

QString TCompareEngine::OneSidedText() const {
    if (FOnlyInEdit.empty() && FOnlyInComparison.empty()) return {};
    return QStringLiteral(" ") + Format(Translate("(only in the edited file: %u, only in the "
                                                  "comparison file: %u)"),
                                        int(FOnlyInEdit.size()), int(FOnlyInComparison.size()));
}

bool TCompareEngine::Matches(const TIdItem& item) const {
    const auto holds = [this](const QString& text) {
        return text.contains(FFilter, Qt::CaseInsensitive);
    };
    const auto formsHold = [&](const TPoEntry* po) {
        if (po)
            for (const QString& form : po->Translations)
                if (holds(form)) return true;
        return false;
    };
    const TPoEntry* e = FRefList.FindEntry(item.Id, item.Ctxt);
    return holds(item.Id) || (item.Ctxt && holds(*item.Ctxt)) ||
           (e && e->MsgIdPlural && holds(*e->MsgIdPlural)) || formsHold(e) ||
           formsHold(FEdList.FindEntry(item.Id, item.Ctxt));
}

void TCompareEngine::ApplyFilter() {
    FIdList.clear();
    for (size_t i = 0; i < FAllIds.size(); ++i)
        if (FFilter.isEmpty() || Matches(FAllIds[i])) FIdList.push_back(int(i));
}

int TCompareEngine::SetFilter(const QString& text) {
    if (text == FFilter) return HasEntry() ? FIdIndex : -1;
    // The entry shown stays shown while it matches.
    const int shown = HasEntry() ? FIdList[size_t(FIdIndex)] : -1;
    FFilter = text;
    ApplyFilter();
    const auto at = std::find(FIdList.begin(), FIdList.end(), shown);
    FForm = 0;
    FLastMsg.clear();
    if (FIdList.empty()) {
        FIdIndex = 0;
        ShowNoEntry();
        return -1;
    }
    FIdIndex = at == FIdList.end() ? 0 : int(at - FIdList.begin());
    ShowEntry(FIdIndex);
    return FIdIndex;
}

void TCompareEngine::ShowNoEntry() {
    ShowEntry(-1);
    FPeRef = nullptr;
    FView.meID.clear();
    FView.laRefLine.clear();
    FView.laEdLine.clear();
    if (!FFilter.isEmpty() && !FAllIds.empty())
        FView.laEntry = Format(Translate("No listed entry holds \"%s\"."), FFilter);
    else
        FView.laEntry = FConflicts ? Translate("No merge conflicts found!")
                                   : Translate("No different strings found!") + OneSidedText();
}

void TCompareEngine::ShowEntry(int Index) {
    if (FFilter.isEmpty())
        FView.laEntry = FConflicts
                            ? Format(TranslatePlural("Entry %u of %u merge conflict",
                                                     "Entry %u of %u merge conflicts", IdCount()),
                                     FIdIndex + 1, IdCount())
                            : Format(TranslatePlural("Entry %u of %u different string",
                                                     "Entry %u of %u different strings", IdCount()),
                                     FIdIndex + 1, IdCount()) +
                                  OneSidedText();
    else
        FView.laEntry = Format(Translate("Entry %u of %u holding \"%s\" (%u listed in all)"),
                               FIdIndex + 1, IdCount(), FFilter, int(FAllIds.size()));
    FView.meRef.clear();
    FView.meEdit.clear();
    FView.meRefWords.clear();
    FView.meEditWords.clear();
    FView.meIDWords.clear();
    FView.FormCount = 0;
    FView.Form = 0;
    FView.DifferingForms.clear();
    if (Index >= 0 && Index < IdCount()) {
        FView.DifferingForms = DifferingForms(Index);
        const QString& id = IdAt(Index);
        FPeRef = FRefList.FindEntry(id, CtxtAt(Index));
        const TPoEntry* c = FEdList.FindEntry(id, CtxtAt(Index));
        FView.meID = IdMemoText(id, CtxtAt(Index));
        if (FPeRef && FPeRef->MsgIdPlural)
            FView.meID +=
                QStringLiteral("\r\n") + Format(Translate("Plural: %s"), *FPeRef->MsgIdPlural);
        const QStringList refForms = FPeRef ? FPeRef->Forms() : QStringList();
        const QStringList compForms = c ? c->Forms() : QStringList();
        FView.FormCount = int(std::max(refForms.size(), compForms.size()));
        FForm = std::clamp(FForm, 0, std::max(0, FView.FormCount - 1));
        FView.Form = FForm;
        const QString refText = refForms.value(FForm);
        const QString compText = compForms.value(FForm);
        if (FPeRef) {
            FView.meRef = WithCrLf(refText);
            if (FPeRef->Fuzzy) {
                FView.meRefColor = clRefFuzzy;
                FView.meRefBold = true;
            } else if (MarkAt(Index) == 1) {
                FView.meRefColor = clRefChanged;
                FView.meRefBold = true;
            } else {
                FView.meRefColor = clRefPlain;
                FView.meRefBold = false;
            }
            FView.laRefLine = LineNumberText(FPeRef->IdLine);
        }
        if (c) {
            FView.meEdit = WithCrLf(compText);
            FView.laEdLine = LineNumberText(c->IdLine);
        }
        if (FPeRef && c && FConflicts && IsReview(*FPeRef)) {
            // The id the translation stands for against the id it was made for.
            const QString id =
                FForm > 0 && FPeRef->MsgIdPlural ? *FPeRef->MsgIdPlural : FPeRef->MsgId;
            TWordDiff diff = DifferingWords(compText, id);
            FView.meEditWords = std::move(diff.Left);
            const qsizetype idEnd = FForm > 0 || !FPeRef->MsgIdPlural
                                        ? WithLf(FView.meID).size()
                                        : WithLf(IdMemoText(id, CtxtAt(Index))).size();
            const qsizetype idStart = idEnd - WithLf(id).size();
            for (TTextSpan span : diff.Right) {
                span.Start += idStart;
                FView.meIDWords.append(span);
            }
        } else if (FPeRef && c) {
            TWordDiff diff = DifferingWords(refText, compText);
            FView.meRefWords = std::move(diff.Left);
            FView.meEditWords = std::move(diff.Right);
        }
    }
    FView.bbUndo = HasUndo();
    // A conflict is settled for this side's translation as it stands, unedited too.
    FView.bbSaveChanges = FConflicts && FormEditable() &&
                          (ReadConflictNote(*FPeRef).has_value() || IsReview(*FPeRef));
    FView.meRefEdited = false;
}

bool TCompareEngine::HasUndo() const {
    return std::any_of(FLastMsg.begin(), FLastMsg.end(),
                       [](const QString& form) { return !form.isEmpty(); });
}

bool TCompareEngine::SelectForm(int form) {
    if (!HasEntry() || form < 0 || form >= FView.FormCount) return false;
    FForm = form;
    ShowEntry(FIdIndex);
    return true;
}

void TCompareEngine::Navigate(int newIndex) {
    FIdIndex = newIndex;
    FForm = 0;
    FLastMsg.clear();
    ShowEntry(FIdIndex);
}

int TCompareEngine::bbFirstClick() {
    if (IdCount() > 0) Navigate(0);
    return HasEntry() ? FIdIndex : -1;
}

int TCompareEngine::bbLastClick() {
    if (IdCount() > 0) Navigate(IdCount() - 1);
    return HasEntry() ? FIdIndex : -1;
}

int TCompareEngine::bbDownClick() {
    const int n = IdCount();
    if (n > 0) Navigate(FIdIndex < n - 1 ? FIdIndex + 1 : FIdIndex);
    return HasEntry() ? FIdIndex : -1;
}

int TCompareEngine::bbUpClick() {
    if (IdCount() > 0) Navigate(FIdIndex > 0 ? FIdIndex - 1 : FIdIndex);
    return HasEntry() ? FIdIndex : -1;
}

int TCompareEngine::bbMDnClick() {
    const int n = IdCount();
    if (n > 0) Navigate(FIdIndex < n - 11 ? FIdIndex + 10 : n - 1);
    return HasEntry() ? FIdIndex : -1;
}

int TCompareEngine::bbMUpClick() {
    if (IdCount() > 0) Navigate(FIdIndex <= 10 ? 0 : FIdIndex - 10);
    return HasEntry() ? FIdIndex : -1;
}

bool TCompareEngine::CopyEntry(int Index, bool FindRef) {
    if (Index < 0 || Index >= IdCount()) return false;
    const QString& id = IdAt(Index);
    FView.meID = IdMemoText(id, CtxtAt(Index));
    if (FindRef) FPeRef = FRefList.FindEntry(id, CtxtAt(Index));
    const TPoEntry* c = FEdList.FindEntry(id, CtxtAt(Index));
    // An all-empty plural translation is no translation and never replaces one.
    // The other side of a conflict may have taken a translation out.
    // A previous id is no translation to copy.
    if (FPeRef && FConflicts && IsReview(*FPeRef)) return false;
    if (!FPeRef || !c || (!c->HasTranslation() && !FConflicts) ||
        FPeRef->IsPlural() != c->IsPlural() || !Copyable(Index))
        return false;
    FLastMsg = FPeRef->Forms();
    FPeRef->Translations = c->Translations;
    FPeRef->Fuzzy = false;
    if (const auto note = FConflicts ? ReadConflictNote(*FPeRef) : std::nullopt)
        SettleConflict(*FPeRef, *note, true);
    Listed(Index).Mark = 1;
    MarkChanged();
    return true;
}

TCopyResult TCompareEngine::bbCopyIdClick() {
    if (!HasEntry()) return {};
    const int copied = CopyEntry(FIdIndex, false) ? 1 : 0;
    ShowEntry(FIdIndex);
    return {copied, FIdIndex};
}

TCopyResult TCompareEngine::bbCopyAndNextClick() {
    if (!HasEntry()) return {};
    const int copied = CopyEntry(FIdIndex, false) ? 1 : 0;
    ShowEntry(FIdIndex);
    return {copied, bbDownClick()};
}

TCopyResult TCompareEngine::bbCopyAllClick() {
    if (IdCount() == 0) return {};
    const int copied = ApplyMerge(PlanMerge({}));
    return {copied, FIdIndex};
}

const PluralReading& TCompareEngine::PluralFormsReading() const {
    // Read again only when the line changed: every plural entry of a merge asks.
    const QString field = FRefList.GetHeader(hiPluralForms).trimmed();
    if (!FPluralFormsRead || field != FPluralFormsField) {
        FPluralFormsField = field;
        FPluralFormsReading = field.isEmpty() ? PluralReading() : PluralRule::ReadField(field);
        FPluralFormsRead = true;
    }
    return FPluralFormsReading;
}

int TCompareEngine::PluralForms() const {
    const std::optional<PluralRule>& rule = PluralFormsReading().Rule;
    return rule ? rule->Count() : 0;
}

QString TCompareEngine::PluralFormsProblem() const {
    return PluralFormsReading().Problem;
}

bool TCompareEngine::Copyable(int i) const {
    const TPoEntry* e = FRefList.FindEntry(IdAt(i), CtxtAt(i));
    const TPoEntry* c = FEdList.FindEntry(IdAt(i), CtxtAt(i));
    if (!e || !c || !c->IsPlural()) return e && c;
    const int forms = PluralForms();
    return c->Translations.size() == (forms > 0 ? forms : e->Translations.size());
}

std::optional<std::pair<QString, QString>> TCompareEngine::OtherLanguage() const {
    const QString edit = FRefList.GetHeader(hiLanguage).trimmed();
    const QString comp = FEdList.GetHeader(hiLanguage).trimmed();
    const auto language = [](const QString& code) {
        return code.section(QRegularExpression(QStringLiteral("[_@.-]")), 0, 0).toLower();
    };
    if (edit.isEmpty() || comp.isEmpty() || language(edit) == language(comp)) return {};
    return std::pair{edit, comp};
}

TMergePlan TCompareEngine::PlanMerge(const TMergeChoices& choices) const {
    TMergePlan plan;
    for (int i = 0; i < IdCount(); ++i) {
        const TPoEntry* e = FRefList.FindEntry(IdAt(i), CtxtAt(i));
        if (!e || (choices.OnlyUntranslated && e->HasTranslation())) continue;
        (Copyable(i) ? plan.Copies : plan.Refused).push_back(i);
    }
    if (choices.AddNew) plan.Additions = FOnlyInComparison;
    return plan;
}

int TCompareEngine::ApplyMerge(const TMergePlan& plan) {
    int changed = 0;
    for (int i : plan.Copies)
        changed += CopyEntry(i, true) ? 1 : 0;
    // Added entries follow every entry of the file, in the order listed.
    qint32 next = 0;
    if (!plan.Additions.empty())
        FRefList.ForEachEntry([&](const TPoEntry& e) { next = std::max(next, e.IdEntry + 1); });
    for (const TPoEntry* c : plan.Additions) {
        TPoEntry added(*c);
        added.IdEntry = next++;
        added.SourceIndex = -1;
        FRefList.AddEntry(added);
        ++changed;
    }
    if (!plan.Additions.empty()) MarkChanged();
    if (IdCount() > 0) {
        FIdIndex = IdCount() - 1;
        ShowEntry(FIdIndex);
    }
    return changed;
}

QList<int> TCompareEngine::DifferingForms(int i) const {
    QList<int> forms;
    const TPoEntry* e = FRefList.FindEntry(IdAt(i), CtxtAt(i));
    const TPoEntry* c = FEdList.FindEntry(IdAt(i), CtxtAt(i));
    if (!e || !c) return forms;
    const qsizetype n = std::max(e->Translations.size(), c->Translations.size());
    for (qsizetype form = 0; form < n; ++form)
        if (e->Translations.value(form) != c->Translations.value(form)) forms.append(int(form));
    return forms;
}

void TCompareEngine::meRefChange() {
    // With no entry shown there is nothing the edited text could be stored into.
    if (FormEditable()) FView.bbSaveChanges = FView.meRefEdited = true;
}

bool TCompareEngine::bbSaveChangesClick(const QString& memoText) {
    // Only the form shown, and only one the entry has: a form the comparison catalog has
    // beyond them is shown, but a hand edit never changes the number of forms.
    if (!FormEditable()) return false;
    FLastMsg = FPeRef->Forms();
    QString text = WithoutCrLf(memoText);
    // The memo shows a line break alike however the catalog writes it: the text keeps the CR LF
    // breaks of the translation it replaces, or of the id when that has no line break.
    const QString& before = FPeRef->Translations[FForm];
    if ((before.contains(u'\n') ? before : FPeRef->MsgId).contains(QStringLiteral("\r\n")))
        text.replace(u'\n', QStringLiteral("\r\n"));
    const bool edited = before != text;
    const bool review = FConflicts && IsReview(*FPeRef);
    FPeRef->Translations[FForm] = text;
    FPeRef->Fuzzy = false;
    if (review) AcceptSuggestion(*FPeRef);
    // Accepting a conflict keeps this side's translation as it stood before the merge, fuzzy
    // or not, unless it was edited meanwhile.
    if (const auto note = FConflicts ? ReadConflictNote(*FPeRef) : std::nullopt) {
        SettleConflict(*FPeRef, *note, false);
        if (edited) FPeRef->Fuzzy = false;
    }
    Listed(FIdIndex).Mark = 1;
    MarkChanged();
    ShowEntry(FIdIndex);
    return true;
}

bool TCompareEngine::bbUndoClick() {
    if (!HasEntry() || !FPeRef || !HasUndo()) return false;
    FPeRef->Translations = FLastMsg;
    FLastMsg.clear();
    Listed(FIdIndex).Mark = 0;
    ShowEntry(FIdIndex);
    return true;
}

QString TCompareEngine::HeaderTitle(const QString& editPath) {
    const QString path = QDir::fromNativeSeparators(editPath);
    const qsizetype slash = path.lastIndexOf(u'/');
    QString folder = slash >= 0 ? path.first(slash) : QString();
    while (folder.endsWith(u'/'))
        folder.chop(1);
    const QString name = path.sliced(slash + 1);
    const QString lang = folder.sliced(folder.lastIndexOf(u'/') + 1).toUpper();
    return Format(Translate("%s - Language: %s"), name, lang);
}

bool TCompareEngine::CopyHeader(const QString& project) {
    // Header fields come from the comparison catalog and go into a catalog that may be
    // saved: both must have been read without errors.
    if (FLoadedEditFile.isEmpty() || !FCompLoaded) return false;
    LastPrj = project;
    for (const auto& [field, value] : HeaderCopy(project))
        FRefList.SetHeader(field, value);
    MarkChanged();
    return true;
}

std::vector<std::pair<TPoHeaderIds, QString>>
TCompareEngine::HeaderCopy(const QString& project) const {
    if (FLoadedEditFile.isEmpty() || !FCompLoaded) return {};
    return {{hiProjectId, project},
            {hiRevisionDate, GetPoDateTime()},
            {hiLastTranslator, FEdList.GetHeader(hiLastTranslator)},
            {hiLanguageTeam, FEdList.GetHeader(hiLanguageTeam)},
            {hiLanguage, FEdList.GetHeader(hiLanguage)}};
}

void TCompareEngine::SaveEditFile() {
    // A catalog that did not load completely would overwrite its file with what was read.
    if (FLoadedEditFile.isEmpty()) {
        if (EditFile.isEmpty()) throw EInOutError(Translate("No po file loaded, nothing to save."));
        throw EInOutError(
            Format(Translate("The po file \"%s\" was not loaded without errors and is not saved."),
                   EditFile));
    }
    const QString file = FLoadedEditFile;
    const QString bak = file + QStringLiteral(".bak");
    TFileOperations& ops = *FFileOperations;
    // The backup is the old file itself, given a second name once the new content is on disk.
    // The one rename that follows swaps old for new, so the file is never missing or half
    // written, even when the program is killed in between.
    auto keepBackup = [&] {
        if (!ops.Exists(file)) return; // removed from disk meanwhile: no old state to keep
        // A device or pipe is written in place: no old file is left to keep, and a second name
        // for it would only be clutter beside it.
        if (!SafeSaveReplaces(file)) return;
        QString reason;
        if (ops.Exists(bak) && !ops.Remove(bak, reason))
            throw EInOutError(Format(Translate("Cannot delete file \"%s\": %s"), bak, reason));
        if (!ops.Link(file, bak, reason))
            throw EInOutError(Format(Translate("Cannot create file \"%s\": %s"), bak, reason));
    };
    // The new file takes the permissions and group of the one it replaces.
    FRefList.SaveToFile(file, true, file, keepBackup);
    FView.bbSave = false;
    FChanged = false;
}

TSaveResult TCompareEngine::bbSaveClick() {
    try {
        SaveEditFile();
        return {true, {}};
    } catch (const Exception& e) {
        FDialogs.ErrorDialog(e.Message());
        return {false, e.Message()};
    }
}

bool TCompareEngine::AskForSaving() {
    if (!FChanged) return true;
    switch (FDialogs.AskToSave(Translate("Save changed po file?"))) {
    case TSaveAnswer::Save:
        return bbSaveClick().Saved;
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

bool TCompareEngine::SaveAndOpenInEditor() {
    // A catalog that failed to load is not saved, but the editor may be just what mends it.
    if (!FLoadedEditFile.isEmpty() && !bbSaveClick()) return false;
    FDialogs.OpenDocument(EditFile);
    return true;
}

TLoadResult TCompareEngine::bbEditPoClick() {
    if (!SaveAndOpenInEditor()) {
        TLoadResult result;
        result.SaveFailed = true;
        return result;
    }
    return LoadFilesAsked(true);
}
