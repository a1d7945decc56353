// The checks of kelvry --check on arbitrary bytes: read in pieces, a catalog gives the same
// findings as read whole (the checks that need the whole catalog joined from the pieces), and
// every finding names a line of the file.
#include "fuzz/FuzzSupport.h"

#include "statistics/Statistics.h"

namespace {
QString Outcome(const TCountResult& result) {
    QString text = result.Error;
    for (const TCheckFinding& f : result.Problems)
        text += u'\n' + QString::number(f.Line) + u' ' + CheckName(f.Check) + u' ' +
                f.Context.value_or(QStringLiteral("-")) + u'/' + f.Id + u'=' + f.Message;
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteFuzzFile(QStringLiteral("catalog.po"), data, size);
    // Pieces of at most 200 bytes, read one after another on this thread, as in the reader's
    // target.
    const TCountResult pieces = CountCatalogFile(
        path, TPoSplit{.Pieces = 1, .MinPieceBytes = 1, .MaxPieceBytes = 200, .HeldBytes = 64},
        ccChecksAndSources);
    const TCountResult whole =
        CountCatalogFile(path, TPoSplit{.Pieces = 1, .HeldBytes = 0}, ccChecksAndSources);
    if (Outcome(pieces) != Outcome(whole))
        FuzzFailure("read in pieces, the catalog is checked otherwise", Outcome(pieces));
    const qsizetype lines =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).count('\n') + 1;
    for (const TCheckFinding& f : whole.Problems)
        if (f.Line < 1 || f.Line > lines) FuzzFailure("a finding names no line of the file");
    // The texts kept for a tree's comparison are the same whichever way, at lines of the file.
    if (pieces.Sources.size() != whole.Sources.size())
        FuzzFailure("read in pieces, the catalog keeps other texts");
    for (size_t i = 0; i < whole.Sources.size(); ++i)
        if (whole.Sources[i].Line != pieces.Sources[i].Line || whole.Sources[i].Line < 1 ||
            whole.Sources[i].Line > lines || whole.Sources[i].Key != pieces.Sources[i].Key ||
            whole.Sources[i].Translation != pieces.Sources[i].Translation)
            FuzzFailure("a kept text differs or names no line of the file");
    return 0;
}
