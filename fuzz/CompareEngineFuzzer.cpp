// The compare engine on two fuzzed catalogs (the input split at its first NUL byte): it
// loads or reports, walks the differing ids, copies them all, undoes, and saves.
#include "fuzz/FuzzSupport.h"

#include "compare/CompareEngine.h"
#include "platform/Exception.h"

namespace {

// Answers every question with Yes and opens nothing.
class TYes : public TCompareDialogs {
public:
    bool ConfirmDialog(const QString&) override { return true; }
    void ErrorDialog(const QString&) override {}
    void OpenDocument(const QString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearFuzzDir();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray edit = split < 0 ? input : input.left(split);
    const QByteArray comp = split < 0 ? input : input.mid(split + 1);
    TYes answers;
    TCompareEngine engine(answers);
    engine.EditFile = WriteFuzzFile(QStringLiteral("edit.po"), edit);
    engine.CompFile = WriteFuzzFile(QStringLiteral("comp.po"), comp);
    try {
        const TLoadResult loaded = engine.LoadFiles(true);
        if (!loaded.Loaded) return 0;
        for (int i = 0; i < engine.IdCount(); ++i)
            engine.bbDownClick();
        engine.bbCopyAllClick();
        engine.bbUndoClick();
        const TSaveResult saved = engine.bbSaveClick();
        (void)saved;
    } catch (const Exception& e) {
        FuzzFailure("the engine let an error escape", e.Message());
    }
    return 0;
}
