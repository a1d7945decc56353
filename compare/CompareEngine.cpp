#include "CompareEngine.h"

#include "Exception.h"
#include "Format.h"
#include "Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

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

QString LineNumberText(qint32 line) {
    return Translate("Line number: ") + QString::number(line);
}

} // namespace

bool TFileOperations::Exists(const QString& path) {
    return QFileInfo::exists(path);
}

bool TFileOperations::Remove(const QString& path, QString& reason) {
    QFile file(path);
    if (file.remove()) return true;
    reason = file.errorString();
    return false;
}

bool TFileOperations::Rename(const QString& from, const QString& to, QString& reason) {
    // Not QFile::rename: when the system's rename fails it falls back to copying, which is
    // neither atomic nor what the save steps expect.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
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
        FView.laEditFile += QStringLiteral(" (") +
                            Format(Translate("%u strings"), FRefList.TotalEntries()) +
                            QStringLiteral(")");
}

void TCompareEngine::MarkChanged() {
    FView.bbSave = true;
    FChanged = true;
}

bool TCompareEngine::LoadFiles(bool Full) {
    // A save the user asked for that failed must not be followed by discarding the changes.
    if (Full && !AskForSaving()) return false;

    FView.meRef.clear();
    FView.meEdit.clear();
    FView.meID.clear();
    FView.meRefColor = clRefPlain;
    FView.meRefBold = false;
    FView.laRefLine.clear();
    FView.laEdLine.clear();
    FIdList.clear();
    FIdIndex = 0;
    FPeRef = nullptr; // the entries it pointed into are about to go
    FLastMsg.clear();
    FView.bbUndo = false;
    FView.bbSaveChanges = false;

    if (Full) {
        if (!QFileInfo::exists(EditFile)) {
            FView.laEntry = Format(Translate("File not found: %s"), EditFile);
            return false;
        }
        FChanged = false;
        FView.bbSave = false;
        FLoadedEditFile.clear();
    }

    bool result = false;
    FCompLoaded = false;
    try {
        if (Full) {
            const qint32 line = FRefList.LoadFromFile(EditFile);
            if (line > 0) {
                FView.laEntry = Format(Translate("Error in line %u of edit file!"), line);
                return false;
            }
            FLoadedEditFile = EditFile;
        }
        const qint32 line = FEdList.LoadFromFile(CompFile);
        if (line > 0) {
            FView.laEntry = Format(Translate("Error in line %u of comparison file!"), line);
            return false;
        }
        FCompLoaded = true;

        // The ids are listed in walk order; sorting only the differing ones into it is far
        // cheaper than walking a large catalog.
        std::vector<const TPoEntry*> differing;
        FRefList.ForEachEntry([&](const TPoEntry& e) {
            if (e.IsHeader() || IsKeptAtEndId(e.MsgId)) return;
            const TPoEntry* c = FEdList.FindEntry(e.MsgId, e.MsgCtxt);
            if (c && c->HasTranslation() && !c->Fuzzy && e.MsgStr != c->MsgStr)
                differing.push_back(&e);
        });
        std::stable_sort(differing.begin(), differing.end(), TPoEntryList::KeyOrderLess);
        FIdList.reserve(differing.size());
        for (const TPoEntry* e : differing)
            FIdList.push_back({e->MsgId, e->MsgCtxt, 0});

        FIdIndex = 0;
        if (FIdList.empty())
            FView.laEntry = Translate("No different strings found!");
        else
            ShowEntry(0);
        // Copies kept through a reload of the comparison file are still unsaved.
        FView.bbSave = FChanged;
        result = true;
    } catch (const std::exception&) {
        FIdList.clear();
        FPeRef = nullptr;
        FView.laEntry = Translate("Error reading po files!");
        result = false;
    }
    SetEditFileCaption(result);
    return result;
}

void TCompareEngine::ShowEntry(int Index) {
    FView.laEntry = Format(Translate("Entry %u of %u different strings"), FIdIndex + 1, IdCount());
    FView.meRef.clear();
    FView.meEdit.clear();
    if (Index >= 0 && Index < IdCount()) {
        const QString& id = IdAt(Index);
        FView.meID = id;
        FPeRef = FRefList.FindEntry(id, CtxtAt(Index));
        const TPoEntry* c = FEdList.FindEntry(id, CtxtAt(Index));
        if (FPeRef) {
            FView.meRef = WithCrLf(FPeRef->MsgStr);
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
            FView.meEdit = WithCrLf(c->MsgStr);
            FView.laEdLine = LineNumberText(c->IdLine);
        }
    }
    FView.bbUndo = !FLastMsg.isEmpty();
    FView.bbSaveChanges = false;
}

void TCompareEngine::Navigate(int newIndex) {
    FIdIndex = newIndex;
    FLastMsg.clear();
    ShowEntry(FIdIndex);
}

void TCompareEngine::bbFirstClick() {
    if (IdCount() > 0) Navigate(0);
}

void TCompareEngine::bbLastClick() {
    if (IdCount() > 0) Navigate(IdCount() - 1);
}

void TCompareEngine::bbDownClick() {
    const int n = IdCount();
    if (n > 0) Navigate(FIdIndex < n - 1 ? FIdIndex + 1 : FIdIndex);
}

void TCompareEngine::bbUpClick() {
    if (IdCount() > 0) Navigate(FIdIndex > 0 ? FIdIndex - 1 : FIdIndex);
}

void TCompareEngine::bbMDnClick() {
    const int n = IdCount();
    if (n > 0) Navigate(FIdIndex < n - 11 ? FIdIndex + 10 : n - 1);
}

void TCompareEngine::bbMUpClick() {
    if (IdCount() > 0) Navigate(FIdIndex <= 10 ? 0 : FIdIndex - 10);
}

bool TCompareEngine::CopyEntry(int Index, bool FindRef) {
    if (Index < 0 || Index >= IdCount()) return false;
    const QString& id = IdAt(Index);
    FView.meID = id;
    if (FindRef) FPeRef = FRefList.FindEntry(id, CtxtAt(Index));
    const TPoEntry* c = FEdList.FindEntry(id, CtxtAt(Index));
    // An all-empty plural translation is no translation and never replaces one.
    if (!FPeRef || !c || !c->HasTranslation()) return false;
    FLastMsg = FPeRef->MsgStr;
    FPeRef->MsgStr = c->MsgStr;
    FPeRef->Fuzzy = false;
    FIdList[size_t(Index)].Mark = 1;
    MarkChanged();
    return true;
}

void TCompareEngine::bbCopyIdClick() {
    if (!HasEntry()) return;
    CopyEntry(FIdIndex, false);
    ShowEntry(FIdIndex);
}

void TCompareEngine::bbCopyAndNextClick() {
    if (!HasEntry()) return;
    CopyEntry(FIdIndex, false);
    ShowEntry(FIdIndex);
    bbDownClick();
}

int TCompareEngine::bbCopyAllClick() {
    const int n = IdCount();
    if (n == 0) return 0;
    int copied = 0;
    for (int i = 0; i < n; ++i)
        copied += CopyEntry(i, true) ? 1 : 0;
    FIdIndex = n - 1;
    ShowEntry(FIdIndex);
    return copied;
}

void TCompareEngine::meRefChange() {
    // With no entry shown there is nothing the edited text could be stored into.
    if (HasEntry() && FPeRef) FView.bbSaveChanges = true;
}

void TCompareEngine::bbSaveChangesClick(const QString& memoText) {
    if (!HasEntry() || !FPeRef) return;
    FLastMsg = FPeRef->MsgStr;
    FPeRef->MsgStr = WithoutCrLf(memoText);
    FPeRef->Fuzzy = false;
    FIdList[size_t(FIdIndex)].Mark = 1;
    MarkChanged();
    ShowEntry(FIdIndex);
}

void TCompareEngine::bbUndoClick() {
    if (!HasEntry() || !FPeRef || FLastMsg.isEmpty()) return;
    FPeRef->MsgStr = FLastMsg;
    FLastMsg.clear();
    FIdList[size_t(FIdIndex)].Mark = 0;
    ShowEntry(FIdIndex);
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

bool TCompareEngine::bbHeaderClick(const QString& editPath) {
    // Header fields come from the comparison catalog and go into a catalog that may be
    // saved: both must have been read without errors.
    if (FLoadedEditFile.isEmpty() || !FCompLoaded) return false;
    QString project = LastPrj;
    if (!FDialogs.InputSingleText(HeaderTitle(editPath), QStringLiteral("Project-ID:"), project))
        return false;
    LastPrj = project;
    FRefList.SetHeader(hiProjectId, LastPrj);
    FRefList.SetHeader(hiRevisionDate, GetPoDateTime());
    FRefList.SetHeader(hiLastTranslator, FEdList.GetHeader(hiLastTranslator));
    FRefList.SetHeader(hiLanguageTeam, FEdList.GetHeader(hiLanguageTeam));
    FRefList.SetHeader(hiLanguage, FEdList.GetHeader(hiLanguage));
    MarkChanged();
    return true;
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
    const QString tmp = file + QStringLiteral(".tmp");
    const QString bak = file + QStringLiteral(".bak");
    TFileOperations& ops = *FFileOperations;

    // The new file takes the permissions and group of the one it replaces.
    FRefList.SaveToFile(tmp, true, file);

    QString reason;
    auto fail = [&](const QString& message) {
        QString ignored;
        ops.Remove(tmp, ignored);
        throw EInOutError(message);
    };
    // A file removed from disk meanwhile has no old state to keep.
    const bool backup = ops.Exists(file);
    if (backup) {
        if (ops.Exists(bak) && !ops.Remove(bak, reason))
            fail(Format(Translate("Cannot delete file \"%s\": %s"), bak, reason));
        if (!ops.Rename(file, bak, reason))
            fail(Format(Translate("Cannot rename file \"%s\" to \"%s\": %s"), file, bak, reason));
    }
    if (!ops.Rename(tmp, file, reason)) {
        QString message =
            Format(Translate("Cannot rename file \"%s\" to \"%s\": %s"), tmp, file, reason);
        QString backReason;
        if (backup && !ops.Rename(bak, file, backReason)) {
            // Both states stay on disk under their temporary names; the new one is not removed.
            message +=
                QStringLiteral("\n") +
                Format(Translate("Cannot rename file \"%s\" to \"%s\": %s"), bak, file, backReason);
            throw EInOutError(message);
        }
        fail(message);
    }
    FView.bbSave = false;
    FChanged = false;
}

bool TCompareEngine::bbSaveClick() {
    try {
        SaveEditFile();
        return true;
    } catch (const Exception& e) {
        FDialogs.ErrorDialog(e.Message());
        return false;
    }
}

bool TCompareEngine::AskForSaving() {
    if (!FChanged) return true;
    if (!FDialogs.ConfirmDialog(Translate("Save changed po file?"))) return true;
    return bbSaveClick();
}

void TCompareEngine::bbEditPoClick() {
    // A catalog that failed to load is not saved, but the editor may be just what mends it.
    if (!FLoadedEditFile.isEmpty() && !bbSaveClick()) return;
    FDialogs.OpenDocument(EditFile);
    LoadFiles(true);
}
