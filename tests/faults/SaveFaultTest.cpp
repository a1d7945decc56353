// Every save of the suite under every fault a disk or a user's files can put in its way: the
// user's file stays byte for byte as it was, the failure names the path and the reason,
// nothing is shown as saved, and no temporary file is left in the folder.
#include "compare/CompareEngine.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/SafeSave.h"
#include "tests/common/FileBytes.h"
#include "tests/common/QtPrinters.h"
#include "tests/common/TestPaths.h"
#include "tests/common/Unprivileged.h"
#include "translator/UnitTranslator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

namespace {

// Every name under the folder, hidden ones included: a temporary file left behind shows here.
QStringList Tree(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(it.next().mid(folder.size()));
    names.sort();
    return names;
}

// The bytes of every file under folder, by name.
QMap<QString, QByteArray> Contents(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(folder.size()), ReadBytes(path));
    }
    return files;
}

// The names of the files that differ between two Contents.
QStringList Changed(const QMap<QString, QByteArray>& before,
                    const QMap<QString, QByteArray>& after) {
    QStringList names;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key(), QByteArray("<gone>")) != it.value()) names.append(it.key());
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key())) names.append(it.key());
    return names;
}

// What a save reported: done, or the message the user is shown; Unsaved: the program still
// holds the change as unsaved (where it keeps such a state).
struct TOutcome {
    bool Saved = false;
    QString Message;
    bool Unsaved = false;
};

// A Cyrillic word: neither ISO-8859-1 nor windows-1252 can hold it.
const QString kCyrillic =
    QString::fromUtf8("\xD0\x97\xD0\xB0\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C");

// One save of the suite: it prepares the user's files and a change in memory, names the file
// the save replaces, and saves as the program does.
class TScenario {
public:
    virtual ~TScenario() = default;
    virtual void Prepare(const QDir& dir, bool unencodable) = 0;
    virtual QString Target() const = 0;
    virtual TOutcome Save() = 0;
    // The file a failure names when the fault hits the whole folder or the disk: the first
    // one written there.
    virtual QString FirstWritten() const { return Target(); }
    // A file size limit that lets the files written before the target through.
    virtual rlim_t DiskFullAfter() const { return 16; }
    // The backup a save makes of the target just before it replaces it: a save that fails at
    // that very step leaves it holding the target as it still is.
    virtual QString Backup() const { return {}; }
};

class TNoDialogs : public TCompareDialogs {
public:
    bool ConfirmDialog(const QString&) override { return true; }
    void ErrorDialog(const QString& message) override { Shown.append(message); }
    void OpenDocument(const QString&) override {}
    QStringList Shown;
};

// Tessaly: a translation copied from the comparison file, saved as the window's Save button
// and the command mode's merge do.
class TCatalogSave : public TScenario {
public:
    void Prepare(const QDir& dir, bool unencodable) override {
        FEdit = dir.filePath("edit.po");
        WriteBytes(FEdit, "msgid \"\"\nmsgstr \"\"\n"
                          "\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                          "msgid \"Open\"\nmsgstr \"\xD6"
                          "ffnen\"\n\nmsgid \"Close\"\nmsgstr \"Schlie\xDF"
                          "en\"\n");
        WriteBytes(FEdit + ".bak", "the backup of an earlier save\n");
        const QString comp = dir.filePath("comp.po");
        const QString close = unencodable ? kCyrillic
                                          : QString::fromUtf8("Schlie\xC3\x9F"
                                                              "en!");
        WriteBytes(comp, "msgid \"\"\nmsgstr \"\"\n"
                         "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "msgid \"Open\"\nmsgstr \"\xC3\x96"
                         "ffnen\"\n\nmsgid \"Close\"\nmsgstr \"" +
                             close.toUtf8() + "\"\n");
        FEngine.EditFile = FEdit;
        FEngine.CompFile = comp;
        ASSERT_TRUE(FEngine.LoadFiles(true));
        ASSERT_EQ(FEngine.bbCopyAllClick().Copied, 1);
        ASSERT_TRUE(FEngine.Changed());
    }
    QString Target() const override { return FEdit; }
    QString Backup() const override { return FEdit + ".bak"; }
    TOutcome Save() override {
        const TSaveResult result = FEngine.bbSaveClick();
        return {result.Saved, result.Error, FEngine.Changed() && FEngine.View().bbSave};
    }

private:
    TNoDialogs FDialogs;
    TCompareEngine FEngine{FDialogs};
    QString FEdit;
};

// A program's settings file, written whole when its window closes.
class TSettingsSave : public TScenario {
public:
    void Prepare(const QDir& dir, bool) override {
        FFile = dir.filePath("Tessaly.ini");
        WriteBytes(FFile, "\xEF\xBB\xBF[Config]\nTop=10\nLeft=20\nLastName=/home/user/edit.po\n");
    }
    QString Target() const override { return FFile; }
    TOutcome Save() override {
        IniFile ini(FFile);
        ini.SetWriteByteOrderMark(true);
        ini.WriteString("Config", "LastName", "/home/user/translations/de/another.po");
        try {
            ini.UpdateFile();
            return {true, {}, ini.Modified()};
        } catch (const Exception& e) {
            return {false, e.Message(), ini.Modified()};
        }
    }

private:
    QString FFile;
};

// Orvane: the translated copy of a unit and its form file, over the copies of an earlier run.
class TUnitCopySave : public TScenario {
public:
    explicit TUnitCopySave(bool form) : FForm(form) {}
    void Prepare(const QDir& dir, bool unencodable) override {
        ASSERT_TRUE(dir.mkpath("de"));
        const QString word = unencodable ? kCyrillic
                                         : QString::fromUtf8("\xC3\x96"
                                                             "ffnen");
        WriteBytes(dir.filePath("de/app.po"), "msgid \"\"\nmsgstr \"\"\n"
                                              "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                              "msgid \"Open\"\nmsgstr \"" +
                                                  word.toUtf8() + "\"\n");
        WriteBytes(dir.filePath("Main.pas"), "unit Main;\ninterface\nimplementation\n"
                                             "procedure Run;\nbegin\n  _('Open');\nend;\nend.\n");
        // The form copy is larger than the unit copy, so that a disk can fill up between them.
        WriteBytes(dir.filePath("Main.dfm"),
                   "object Form1: TForm1\n  Left = 1000\n  Top = 2000\n  Width = 3000\n"
                   "  Height = 4000\n  ClientWidth = 5000\n  ClientHeight = 6000\n"
                   "  Caption = 'Open'\nend\n");
        WriteBytes(dir.filePath("de/Main.pas"), "the unit copy of an earlier run\n");
        WriteBytes(dir.filePath("de/Main.dfm"), "the form copy of an earlier run\n");
        ASSERT_EQ(FTranslator.LoadPoFile(dir.filePath("de/app.po")), "");
        FTranslator.ScanUnit(dir.filePath("Main.pas"));
        FTranslator.FindTranslations();
        ASSERT_EQ(FTranslator.strings.Count(), 2);
        FTarget = dir.filePath(FForm ? "de/Main.dfm" : "de/Main.pas");
    }
    QString Target() const override { return FTarget; }
    QString FirstWritten() const override {
        return QFileInfo(FTarget).absolutePath() + QStringLiteral("/Main.pas");
    }
    rlim_t DiskFullAfter() const override { return FForm ? 120 : 16; }
    TOutcome Save() override {
        try {
            FTranslator.ReplaceStrings();
            return {true, {}, false};
        } catch (const Exception& e) {
            return {false, e.Message(), false};
        }
    }

private:
    bool FForm;
    TUnitTranslator FTranslator;
    QString FTarget;
};

enum class TSave { Catalog, Settings, UnitCopy, FormCopy };
enum class TFault {
    None,
    ReadOnlyFolder,
    ReadOnlyFile,
    FailingRename,
    DiskFull,
    Unencodable,
    KilledBeforeRename
};

std::unique_ptr<TScenario> MakeScenario(TSave save) {
    switch (save) {
    case TSave::Catalog:
        return std::make_unique<TCatalogSave>();
    case TSave::Settings:
        return std::make_unique<TSettingsSave>();
    case TSave::UnitCopy:
        return std::make_unique<TUnitCopySave>(false);
    case TSave::FormCopy:
        return std::make_unique<TUnitCopySave>(true);
    }
    return nullptr;
}

struct SaveFault {
    TSave save;
    TFault fault;
};

const char* SaveName(TSave save) {
    switch (save) {
    case TSave::Catalog:
        return "Catalog";
    case TSave::Settings:
        return "Settings";
    case TSave::UnitCopy:
        return "UnitCopy";
    case TSave::FormCopy:
        return "FormCopy";
    }
    return "";
}

const char* FaultName(TFault fault) {
    switch (fault) {
    case TFault::None:
        return "NoFault";
    case TFault::ReadOnlyFolder:
        return "ReadOnlyFolder";
    case TFault::ReadOnlyFile:
        return "ReadOnlyFile";
    case TFault::FailingRename:
        return "FailingRename";
    case TFault::DiskFull:
        return "DiskFull";
    case TFault::Unencodable:
        return "Unencodable";
    case TFault::KilledBeforeRename:
        return "KilledBeforeRename";
    }
    return "";
}

// Every save with every fault that applies to it: a settings file is UTF-8 and holds any
// character.
std::vector<SaveFault> AllCases() {
    std::vector<SaveFault> cases;
    for (TSave save : {TSave::Catalog, TSave::Settings, TSave::UnitCopy, TSave::FormCopy})
        for (TFault fault :
             {TFault::None, TFault::ReadOnlyFolder, TFault::ReadOnlyFile, TFault::FailingRename,
              TFault::DiskFull, TFault::Unencodable, TFault::KilledBeforeRename})
            if (!(save == TSave::Settings && fault == TFault::Unencodable))
                cases.push_back({save, fault});
    return cases;
}

// The file size limit gives a real "File too large" once a file would grow past it.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

class SaveFaultTest : public testing::TestWithParam<SaveFault> {
protected:
    void SetUp() override { ASSERT_TRUE(FTemp.isValid()); }
    void TearDown() override {
        SetSafeSaveReplaceHook({});
        // Writable again, so that the folder can go.
        QDirIterator it(FTemp.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QFile::setPermissions(FTemp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile::setPermissions(path,
                                  QFile::permissions(path) | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // Runs the save in a child that kills itself after the new content is on disk and before
    // it replaces the target; true when the child died that way.
    static bool KilledBeforeRename(TScenario& scenario) {
        const pid_t child = ::fork();
        if (child == 0) {
            SetSafeSaveReplaceHook([](const QString&) {
                ::raise(SIGKILL);
                return 0;
            });
            scenario.Save();
            ::_exit(0); // not reached when the hook ran
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    QTemporaryDir FTemp;
};

TEST_P(SaveFaultTest, UserFileStaysAsItWas) {
    const auto [save, fault] = GetParam();
    const QDir dir(FTemp.path());
    std::unique_ptr<TScenario> scenario = MakeScenario(save);
    scenario->Prepare(dir, fault == TFault::Unencodable);
    if (HasFatalFailure()) return;
    const QString target = scenario->Target();
    const QByteArray before = ReadBytes(target);
    ASSERT_FALSE(before.isEmpty());
    const QStringList treeBefore = Tree(FTemp.path());
    const QMap<QString, QByteArray> contentsBefore = Contents(FTemp.path());
    // The files a failed save changed.
    auto changed = [&] {
        const QMap<QString, QByteArray> after = Contents(FTemp.path());
        QStringList names = Changed(contentsBefore, after);
        const QString backup = scenario->Backup().mid(FTemp.path().size());
        if (!backup.isEmpty() && after.value(backup) == before) names.removeAll(backup);
        return names;
    };

    TOutcome outcome;
    QString reason;
    switch (fault) {
    case TFault::None:
        outcome = scenario->Save();
        break;
    case TFault::ReadOnlyFolder:
    case TFault::ReadOnlyFile: {
        const bool folder = fault == TFault::ReadOnlyFolder;
        const QString locked = folder ? QFileInfo(target).absolutePath() : target;
        TAsUnprivileged unprivileged(FTemp.path());
        if (unprivileged.Failed())
            GTEST_SKIP() << "running as root, and the user nobody cannot be taken on to show a "
                            "permission fault";
        ASSERT_TRUE(
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                                              (folder ? QFile::ExeOwner : QFile::Permissions())));
        outcome = scenario->Save();
        reason = folder ? QStringLiteral("Permission denied") : QStringLiteral("not writable");
        break;
    }
    case TFault::FailingRename:
        SetSafeSaveReplaceHook(
            [target](const QString& path) { return path == target ? EXDEV : 0; });
        outcome = scenario->Save();
        reason = QString::fromLocal8Bit(std::strerror(EXDEV));
        break;
    case TFault::DiskFull: {
        TFileSizeLimit limit(scenario->DiskFullAfter());
        outcome = scenario->Save();
        reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        break;
    }
    case TFault::Unencodable:
        outcome = scenario->Save();
        reason = QStringLiteral("cannot be written in the charset");
        break;
    case TFault::KilledBeforeRename:
        ASSERT_TRUE(KilledBeforeRename(*scenario));
        EXPECT_EQ(ReadBytes(target), before);
        EXPECT_EQ(Tree(FTemp.path()), treeBefore) << "a temporary file was left";
        EXPECT_EQ(changed(), QStringList());
        return;
    }

    // Unit and form copies spell a character the code page lacks as a character code, so
    // nothing is lost and there is nothing to fail.
    const bool spelled =
        fault == TFault::Unencodable && (save == TSave::UnitCopy || save == TSave::FormCopy);
    if (fault == TFault::None || spelled) {
        EXPECT_TRUE(outcome.Saved) << outcome.Message.toStdString();
        EXPECT_FALSE(outcome.Unsaved);
        EXPECT_NE(ReadBytes(target), before);
        if (spelled) {
            EXPECT_TRUE(ReadBytes(target).contains("#1047")) << ReadBytes(target).toStdString();
        }
        return;
    }
    RecordProperty("message", outcome.Message.toStdString());
    EXPECT_FALSE(outcome.Saved);
    const QString named = fault == TFault::ReadOnlyFolder ? scenario->FirstWritten() : target;
    EXPECT_TRUE(outcome.Message.contains(named)) << outcome.Message.toStdString();
    EXPECT_TRUE(outcome.Message.contains(reason))
        << outcome.Message.toStdString() << "\nlacks the reason " << reason.toStdString();
    if (save == TSave::Catalog || save == TSave::Settings) {
        EXPECT_TRUE(outcome.Unsaved) << "the change is still to be saved";
    }
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(Tree(FTemp.path()), treeBefore) << "a temporary file was left";
    // Nor any other: a unit copy is not left without the form copy that belongs to it.
    EXPECT_EQ(changed(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Table, SaveFaultTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<SaveFault>& info) {
                             return std::string(SaveName(info.param.save)) + "_" +
                                    FaultName(info.param.fault);
                         });

} // namespace
