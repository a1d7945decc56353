#pragma once
// Reading a catalog's bytes in pieces on several threads. A large file is split at blank
// lines that most likely end an entry; each piece is read by its own TPoParser, so every
// entry goes through the one grammar. The pieces are joined in file order, and the join
// checks that each piece ended where a reading of the whole file would have ended an entry;
// where one did not, the pieces on both sides of it are read again as one. So entries and the
// line and reason of an error are those of a reading from the first line to the last.

#include "catalog/PoBytes.h"
#include "catalog/PoParser.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Receives the entries of one piece, in file order, on the thread that reads the piece.
class TPoPieceReceiver {
public:
    virtual ~TPoPieceReceiver() = default;
    // start: where the entry's lines begin in the whole file's bytes. The entry's IdLine is
    // counted from the piece's first line.
    virtual void Entry(TPoEntry& po, qsizetype start) = 0;
};

struct TPoPieceRead {
    qsizetype Begin = 0, End = 0; // the piece's bytes in the file
    qint32 Lines = 0;             // the piece's own line feeds
    qint32 LinesBefore = 0;       // lines of the file before the piece
    qint32 Entries = 0;           // entries handed to the receiver
    qint32 StopLine = 0;          // the file's line at which reading stopped, or 0
    QString StopReason;           // why it stopped there
    bool EndsBetweenEntries = true;
    QString LineBreak; // of the piece's first line (see TPoLineReader)
};

struct TPoSplit {
    int Pieces = 0; // 0: one per core
    // A smaller file is read as one piece; a larger one by no more threads than it has
    // MinPieceBytes, which bounds what the threads' buffers and heaps take beside the file's
    // size on a machine of many cores.
    qsizetype MinPieceBytes = qsizetype(4) << 20;
    // When not 0, a larger file is read in more pieces than threads, each piece of at most
    // about this size, taken by whichever thread is free, so that no thread waits for a slower
    // one.
    qsizetype MaxPieceBytes = qsizetype(4) << 20;
    // When set, the bytes read are added to it as the reading goes on, so that another thread
    // can show how far it is; a reading adds the file's size once in all.
    std::atomic<qint64>* Progress = nullptr;
    // What a reading thread holds of the file's bytes at a time, in whole lines (a longer line
    // whole); 0: its piece whole. The threads side by side hold that much each, however large
    // their pieces are.
    qsizetype HeldBytes = qsizetype(256) << 10;
};

// Adds the way a reading has gone through its bytes to a progress counter in steps of about
// a mebibyte, so that threads reading side by side do not contend for the counter.
class TPoProgress {
public:
    TPoProgress(std::atomic<qint64>* counter, qsizetype from) : FCounter(counter), FDone(from) {}
    void At(qsizetype position) {
        if (FCounter && position - FDone >= Step) {
            FCounter->fetch_add(position - FDone, std::memory_order_relaxed);
            FDone = position;
        }
    }
    void Finish(qsizetype end) {
        if (FCounter && end > FDone) FCounter->fetch_add(end - FDone, std::memory_order_relaxed);
        FDone = end;
    }

private:
    static constexpr qsizetype Step = 1 << 20;
    std::atomic<qint64>* FCounter;
    qsizetype FDone;
};

// The message of a load that stopped at a parser exception: the reason without the line
// that names the line.
QString StopReasonOf(const QString& exceptionMessage);

// Reads the bytes (charset: TPoLineReader's CharsetName() of the whole file). newReceiver
// is called once per piece before the reading starts, and again for each piece read again
// with its neighbour; receivers holds the receivers of the pieces returned. Entries
// after the first stop may have been handed to later pieces' receivers: a reader of the
// result stops at the first piece with a StopLine. An exception other than a parse error
// (out of memory) is thrown again on the calling thread.
std::vector<TPoPieceRead>
ReadPoPieces(const TPoBytes& bytes, const QString& charset,
             const std::function<std::unique_ptr<TPoPieceReceiver>()>& newReceiver,
             std::vector<std::unique_ptr<TPoPieceReceiver>>& receivers, TPoSplit split = {});
inline std::vector<TPoPieceRead>
ReadPoPieces(QByteArrayView bytes, const QString& charset,
             const std::function<std::unique_ptr<TPoPieceReceiver>()>& newReceiver,
             std::vector<std::unique_ptr<TPoPieceReceiver>>& receivers, TPoSplit split = {}) {
    return ReadPoPieces(TPoHeldBytes(bytes), charset, newReceiver, receivers, split);
}

// The identity parts of the one entry that begins at start (for comparing two entries
// found by hash).
TPoEntry ReadEntryAt(const TPoBytes& bytes, const QString& charset, qsizetype start);
