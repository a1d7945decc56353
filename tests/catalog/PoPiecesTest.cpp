// A catalog read in pieces on several threads reads as the same catalog read from its first
// line to its last: the same entries and numbering, the same error line and reason, the
// same bytes on an unchanged save.
#include "catalog/PoEntryList.h"
#include "platform/Exception.h"
#include "platform/Workers.h"
#include "tests/common/FileBytes.h"
#include "tests/common/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Header =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// count ordinary entries, each ended by a blank line, their ids beginning with prefix.
std::string Filler(const char* prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::string(prefix) + std::to_string(i);
        text += i % 3 == 0 ? "#, fuzzy\n" : "#: src/file.c:" + std::to_string(i) + "\n";
        text += "msgid \"" + id + "\"\nmsgstr \"t-" + id + "\"\n\n";
    }
    return text;
}

// Everything a load gives, in file order, as one text to compare; with numbered false,
// without the entries' positions among those stored, and only of the entries shown.
template <typename Catalog>
std::string Dump(const Catalog& list, bool numbered = true,
                 bool (*shown)(const TPoEntry&) = nullptr) {
    std::string out;
    list.ForEachEntry([&](const TPoEntry& po) {
        if (shown && !shown(po)) return;
        if (numbered)
            out += std::to_string(po.IdEntry) + "/" + std::to_string(po.SourceIndex) + " ";
        out += "line " + std::to_string(po.IdLine) + " ";
        if (po.MsgCtxt) out += "[" + po.MsgCtxt->toStdString() + "]";
        out += "kind " + std::to_string(int(po.Kind)) + " " + po.MsgId.toStdString();
        if (po.MsgIdPlural) out += "/" + po.MsgIdPlural->toStdString();
        out += "=" + po.Translations.join("|").toStdString();
        out += po.Fuzzy ? " fuzzy" : "";
        for (const TPoLines* lines :
             {&po.UserCommentList, &po.AutoCommentList, &po.HistCommentList, &po.FlagCommentList})
            out += " {" + lines->join("|").toStdString() + "}";
        out += "\n";
    });
    return out;
}

// What a load that keeps only the b ids keeps: those and the header.
bool KeepsB(const TPoEntry& po, const TPoMessageLookup* = nullptr) {
    return po.MsgId.startsWith(u'b');
}
bool KeptWithB(const TPoEntry& po) {
    return po.IsHeader() || (!po.IsObsolete() && KeepsB(po));
}

struct Outcome {
    qint32 line = 0;
    std::string error; // LoadError, or the text of what was thrown
    std::string entries;
    std::string kept; // the entries KeptWithB, without positions
    QByteArray saved;
    QString lineBreak;
    qint64 progress = 0; // what the load added to its progress counter
};

// With onlyB, read as a catalog that keeps neither all entries nor its bytes is read: from the
// file, a piece at a time.
Outcome Load(const QString& path, TPoSplit split, bool onlyB = false) {
    Outcome outcome;
    TPoEntryList list;
    TPoCatalogIndex index;
    std::atomic<qint64> progress{0};
    split.Progress = &progress;
    try {
        if (onlyB) {
            TPoIndexOptions options;
            options.Split = split;
            options.KeepOnly = KeepsB;
            outcome.line = index.LoadFromFile(path, options);
            outcome.error = index.LoadError().toStdString();
        } else {
            TPoLoadOptions options;
            options.Split = split;
            outcome.line = list.LoadFromFile(path, options);
            outcome.error = list.LoadError().toStdString();
        }
        outcome.progress = progress.load();
    } catch (const Exception& e) {
        outcome.error = "thrown: " + e.Message().toStdString();
        return outcome;
    }
    outcome.entries = onlyB ? Dump(index, false) : Dump(list, true);
    outcome.kept = onlyB ? Dump(index, false, KeptWithB) : Dump(list, false, KeptWithB);
    outcome.lineBreak = onlyB ? QString() : list.LineBreak();
    if (outcome.line == 0 && !onlyB) {
        const QString copy = path + ".saved";
        list.SaveToFile(copy, true);
        QFile saved(copy);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        outcome.saved = saved.readAll();
    }
    return outcome;
}

struct PiecesCase {
    const char* name;
    std::string body; // follows Header
    qint32 line;      // where the load stops; 0: it loads; -1: at a second definition
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
    *os << c.name;
}

class PoPiecesTest : public testing::TestWithParam<PiecesCase> {};

TEST_P(PoPiecesTest, ReadsAsTheWholeFileReads) {
    const PiecesCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("case.po");
    const QByteArray bytes = QByteArray(Header) + QByteArray::fromStdString(c.body);
    WriteBytes(path, bytes);

    const Outcome whole = Load(path, TPoSplit{.Pieces = 1, .HeldBytes = 0});
    if (c.line < 0) {
        EXPECT_GT(whole.line, 0);
        EXPECT_EQ(whole.error.rfind("duplicate message definition of", 0), 0u) << whole.error;
    } else {
        EXPECT_EQ(whole.line, c.line) << whole.error;
    }
    if (c.line == 0) {
        EXPECT_EQ(whole.saved, bytes);
    }
    // Read and stored once each, however it was split, even when read again as one piece.
    if (c.line >= 0) {
        EXPECT_EQ(whole.progress, 2 * bytes.size());
    }
    // Then: two threads take pieces of at most 150 bytes as they are free; a thread holds
    // one line at a time (each longer than a byte), or the lines that fit in 40 bytes.
    for (const TPoSplit& how :
         {TPoSplit{2, 1}, TPoSplit{3, 1}, TPoSplit{5, 1}, TPoSplit{8, 1}, TPoSplit{2, 1, 150},
          TPoSplit{.Pieces = 1, .HeldBytes = 1},
          TPoSplit{.Pieces = 3, .MinPieceBytes = 1, .MaxPieceBytes = 0, .HeldBytes = 40}}) {
        SCOPED_TRACE(testing::Message()
                     << how.Pieces << " pieces or threads, at most " << how.MaxPieceBytes
                     << " bytes a piece, " << how.HeldBytes << " held");
        const Outcome split = Load(path, how);
        if (c.line >= 0) {
            EXPECT_EQ(split.progress, 2 * bytes.size());
        }
        EXPECT_EQ(split.line, whole.line);
        EXPECT_EQ(split.error, whole.error);
        EXPECT_EQ(split.entries, whole.entries);
        EXPECT_EQ(split.saved, whole.saved);
        EXPECT_EQ(split.lineBreak, whole.lineBreak);
    }
    // Keeping only some entries changes nothing but what is held: the same stop, the same
    // error (a duplicate among the entries let go too), the same kept entries. Read from the
    // file in pieces of at most 150 bytes, two threads read about ten pieces each.
    for (const TPoSplit& split :
         {TPoSplit{1}, TPoSplit{3, 1}, TPoSplit{2, 1, 150},
          TPoSplit{.Pieces = 2, .MinPieceBytes = 1, .MaxPieceBytes = 150, .HeldBytes = 1}}) {
        SCOPED_TRACE(testing::Message()
                     << split.Pieces << " threads, at most " << split.MaxPieceBytes
                     << " bytes a piece, " << split.HeldBytes << " held");
        const Outcome part = Load(path, split, true);
        EXPECT_EQ(part.line, whole.line);
        EXPECT_EQ(part.error, whole.error);
        EXPECT_EQ(part.entries, whole.kept);
        if (c.line >= 0) {
            EXPECT_EQ(part.progress, 2 * bytes.size());
        }
    }
}

std::string Crlf(std::string text) {
    std::string out;
    for (char ch : text)
        out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogs, PoPiecesTest,
    testing::Values(
        PiecesCase{"Plain", Filler("a", 40), 0},
        PiecesCase{"ContextsAndPlurals",
                   Filler("a", 10) + "msgctxt \"m\"\nmsgid \"a1\"\nmsgstr \"x\"\n\n" +
                       Filler("b", 10) +
                       "msgid \"f\"\nmsgid_plural \"fs\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n\n" +
                       Filler("c", 10),
                   0},
        // Obsolete entries in every piece, beside real ids that begin with "#".
        PiecesCase{"ObsoleteEntriesInEveryPiece",
                   Filler("a", 8) + "#~ msgid \"o1\"\n#~ msgstr \"p\"\n\n" +
                       "msgid \"#*1\"\nmsgstr \"x\"\n\nmsgid \"## b\"\nmsgstr \"\"\n\n" +
                       Filler("b", 8) + "#~ msgid \"o2\"\n#~ msgstr \"q\"\n\n" + Filler("c", 8) +
                       "#~ msgid \"o3\"\n#~ msgstr \"r\"\n\n" + Filler("d", 8) + "# the end\n",
                   0},
        // A blank line inside an entry, after a string line and before a keyword: it looks
        // like the end of an entry but is not one.
        PiecesCase{"BlankLinesInsideEntries",
                   Filler("a", 6) + "msgid \"x\"\n\"y\"\n\nmsgstr \"z\"\n\n" + Filler("b", 6) +
                       "msgid \"u\"\nmsgstr \"v\"\n\"w\"\n\n\nmsgid \"w\"\nmsgstr \"\"\n\n" +
                       Filler("c", 6) + "msgctxt \"k\"\n\"l\"\n\nmsgid \"n\"\nmsgstr \"o\"\n\n" +
                       Filler("d", 6),
                   0},
        // Comments before a blank line belong to the entry after it.
        PiecesCase{"CommentBlocksBeforeBlankLines",
                   Filler("a", 10) + "# lone\n\nmsgid \"l\"\nmsgstr \"m\"\n\n" + Filler("b", 10),
                   0},
        PiecesCase{"CrLfLineEnds", Crlf(Filler("a", 30)), 0},
        PiecesCase{"NoFinalLineEnd", Filler("a", 20) + "msgid \"z\"\nmsgstr \"y\"", 0},
        // Lines many times longer than what a thread holds of them at a time.
        PiecesCase{"LongLines",
                   Filler("a", 10) + "msgid \"" + std::string(300, 'l') + "\"\nmsgstr \"\"\n\"" +
                       std::string(500, 'm') + "\"\n\n" + Filler("b", 10),
                   0},
        // Errors in the first, a middle and the last piece, and at the end of the file.
        PiecesCase{"ErrorNearTheStart",
                   "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n\n" + Filler("a", 30), 7},
        PiecesCase{"ErrorInTheMiddle",
                   Filler("a", 15) + "msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n\n" + Filler("b", 15),
                   65},
        PiecesCase{"ErrorNearTheEnd",
                   Filler("a", 29) + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"x\"\n\n" +
                       Filler("b", 1),
                   123},
        PiecesCase{"ErrorInTheLineThatBeginsAnEntry", Filler("a", 20) + "msgid\\n\"\n", 85},
        PiecesCase{"TokensAcrossAndWithinLines",
                   Filler("a", 10) + "msgid\n\"t1\"\nmsgstr\n\n\"x\"\n\n\"y\"\n\n" +
                       "msgid \"t2\" msgstr \"z\" # t3\nmsgid \"t3\" msgstr \"w\" msgid \"t4\"\n"
                       "msgstr \"v\"\n\ndomain \"d\"\n\n" +
                       Filler("b", 10),
                   0},
        PiecesCase{"EntryWithoutTranslationAtTheEnd", Filler("a", 30) + "msgid \"z\"\n", 125},
        PiecesCase{"TwoErrorsTheFirstCounts",
                   Filler("a", 10) + "msgid \"e\"\n# c\nmsgstr \"b\"\n\n" + Filler("b", 10) +
                       "msgstr \"lost\"\n\n" + Filler("c", 10),
                   45},
        PiecesCase{"InvalidBytesInALaterPiece",
                   Filler("a", 25) + "msgid \"q\"\nmsgstr \"\xC3(\"\n\n" + Filler("b", 5), 106},
        // A duplicate is found when its second entry is reached, before a later error.
        PiecesCase{"DuplicateInAnotherPiece",
                   Filler("a", 5) + Filler("b", 20) + Filler("a", 5) + "msgid \"x\"\n", -1},
        PiecesCase{"DuplicateOfAKeptIdInAnotherPiece",
                   Filler("b", 5) + Filler("a", 20) + Filler("b", 5), -1},
        PiecesCase{"ADuplicateBeforeAnError",
                   Filler("a", 10) + Filler("b", 10) + Filler("a", 3) + "msgstr \"x\"\n\n" +
                       Filler("c", 10),
                   -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The ids and starts of the entries a piece was handed.
class Counter : public TPoPieceReceiver {
public:
    void Entry(TPoEntry& po, qsizetype start) override {
        Starts.push_back(start);
        Ids.push_back(po.MsgId);
    }
    std::vector<qsizetype> Starts;
    QStringList Ids;
};

// Reads the bytes in pieces into Counters; made counts the receivers asked for.
std::vector<TPoPieceRead> ReadCounted(const QByteArray& bytes, TPoSplit split,
                                      std::vector<std::unique_ptr<TPoPieceReceiver>>& receivers,
                                      int& made) {
    return ReadPoPieces(
        bytes, "UTF-8",
        [&] {
            ++made;
            return std::make_unique<Counter>();
        },
        receivers, split);
}

TEST(PoPieces, ALargeCatalogIsSplitAtEntriesAndEachPieceReadOnce) {
    const QByteArray bytes = QByteArray(Header) + QByteArray::fromStdString(Filler("a", 400));
    std::vector<std::unique_ptr<TPoPieceReceiver>> receivers;
    int made = 0;
    const std::vector<TPoPieceRead> pieces = ReadCounted(bytes, TPoSplit{4, 1}, receivers, made);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(made, 4) << "read again as one piece";
    QStringList ids;
    qint32 lines = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& counter = static_cast<const Counter&>(*receivers[i]);
        EXPECT_EQ(pieces[i].LinesBefore, lines);
        EXPECT_EQ(pieces[i].Entries, counter.Ids.size());
        lines += qint32(bytes.sliced(pieces[i].Begin, pieces[i].End - pieces[i].Begin).count('\n'));
        if (i > 0) {
            // Each later piece begins with an entry's first line.
            EXPECT_EQ(pieces[i].Begin, pieces[i - 1].End);
            EXPECT_EQ(counter.Starts.front(), pieces[i].Begin);
        }
        ids += counter.Ids;
    }
    ASSERT_EQ(ids.size(), 401);
    EXPECT_EQ(ids.front(), "");
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(ids[i + 1], "a" + QString::number(i));
}

// Without a number of pieces given, a reading takes one for each core the process may run on:
// as many as QLT_WORKERS stands for, one when the process is pinned to one core.
TEST(PoPieces, APieceForEachCoreTheProcessMayRunOn) {
    const QByteArray bytes = QByteArray(Header) + QByteArray::fromStdString(Filler("a", 400));
    const auto pieces = [&] {
        std::vector<std::unique_ptr<TPoPieceReceiver>> receivers;
        int made = 0;
        return ReadCounted(bytes, TPoSplit{.MinPieceBytes = 1, .MaxPieceBytes = 0}, receivers, made)
            .size();
    };
    const std::optional<QByteArray> before = qEnvironmentVariableIsSet("QLT_WORKERS")
                                                 ? std::optional(qgetenv("QLT_WORKERS"))
                                                 : std::nullopt;
    qputenv("QLT_WORKERS", "3");
    EXPECT_EQ(pieces(), 3u);
    qunsetenv("QLT_WORKERS");
    cpu_set_t allowed, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&one) == 0; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(pieces(), 1u);
    sched_setaffinity(0, sizeof allowed, &allowed);
    if (before) qputenv("QLT_WORKERS", *before);
}

// A split that falls inside an entry (a blank line between its context and its msgid) is
// mended by reading the two pieces around it again as one: the others keep what they read.
TEST(PoPieces, APieceThatBeganInsideAnEntryIsReadAgainWithItsNeighbour) {
    std::string body;
    for (int i = 0; i < 400; ++i)
        body += "msgctxt \"c\"\n\"more\"\n\nmsgid \"a" + std::to_string(i) + "\"\nmsgstr \"t\"\n\n";
    const QByteArray bytes = QByteArray(Header) + QByteArray::fromStdString(body);
    std::vector<std::unique_ptr<TPoPieceReceiver>> receivers;
    int made = 0;
    const std::vector<TPoPieceRead> pieces = ReadCounted(bytes, TPoSplit{8, 1}, receivers, made);
    EXPECT_GT(size_t(made), pieces.size()) << "no split fell inside an entry";
    EXPECT_GT(pieces.size(), 1u) << "the whole file was read again";
    QStringList ids;
    for (const auto& receiver : receivers)
        ids += static_cast<const Counter&>(*receiver).Ids;
    ASSERT_EQ(ids.size(), 401);
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(ids[i + 1], "a" + QString::number(i));
    for (const TPoPieceRead& piece : pieces)
        EXPECT_EQ(piece.StopLine, 0);
}

// An entry is read again where it begins, from held bytes or from the file, however far its
// lines reach past the first window read.
TEST(PoPieces, AnEntryIsReadAgainWhereItBegins) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.po");
    const std::string longText(200000, 'x');
    const QByteArray bytes =
        QByteArray(Header) +
        QByteArray::fromStdString("msgid \"long\"\nmsgstr \"\"\n\"" + longText + "\"\n\"" +
                                  longText + "\"\n\n" + Filler("a", 3) +
                                  "msgctxt \"c\"\nmsgid \"end\"\nmsgstr \"" + longText + "\"");
    WriteBytes(path, bytes);
    const TPoHeldBytes held(bytes);
    const TPoFileBytes read(path);
    ASSERT_EQ(read.Size(), bytes.size());
    const qsizetype longAt = bytes.indexOf("msgid \"long\"");
    const qsizetype endAt = bytes.indexOf("msgctxt \"c\"");
    for (const TPoBytes* source :
         {static_cast<const TPoBytes*>(&held), static_cast<const TPoBytes*>(&read)}) {
        const TPoEntry first = ReadEntryAt(*source, "UTF-8", longAt);
        EXPECT_EQ(first.MsgId, "long");
        EXPECT_EQ(first.Translation().size(), 400000);
        const TPoEntry last = ReadEntryAt(*source, "UTF-8", endAt);
        EXPECT_EQ(last.MsgCtxt, QString("c"));
        EXPECT_EQ(last.MsgId, "end");
        EXPECT_EQ(last.Translation().size(), 200000);
    }
}

// A file read piece by piece is refused once it was written meanwhile or cut short, since its
// pieces may then be of two versions of it.
TEST(PoPieces, AFileChangedWhileItIsReadIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("changing.po");
    const QByteArray bytes = QByteArray(Header) + QByteArray::fromStdString(Filler("a", 20));
    auto write = [&](const QByteArray& content) { WriteBytes(path, content); };
    write(bytes);
    const TPoFileBytes longer(path);
    EXPECT_NO_THROW(longer.CheckUnchanged());
    write(bytes + "msgid \"new\"\nmsgstr \"neu\"\n");
    EXPECT_THROW(longer.CheckUnchanged(), EInOutError);

    const TPoFileBytes shorter(path);
    write(bytes.first(100));
    EXPECT_THROW(shorter.Read(0, shorter.Size()), EInOutError);
    EXPECT_THROW(shorter.CheckUnchanged(), EInOutError);
}

// Enough marks to be sorted in parts on several threads and merged: the duplicate found is
// still the first of the file, whichever part its two entries were sorted in.
TEST(PoPieces, ManyMarksFindTheFirstDuplicate) {
    constexpr int Count = 200000;
    std::string text = Header;
    std::vector<TPoIdMark> unique;
    const auto add = [&](const std::string& id) {
        unique.push_back(
            {IdentityHash(QString::fromStdString(id), std::nullopt), qsizetype(text.size())});
        text += "msgid \"" + id + "\"\nmsgstr \"t\"\n\n";
    };
    for (int i = 0; i < Count; ++i)
        add("e" + std::to_string(i));
    const QByteArray single = QByteArray::fromStdString(text);
    EXPECT_EQ(FirstDuplicate(TPoHeldBytes(single), "UTF-8", unique), std::nullopt);
    // Both "e3" and "e150000" are repeated; the repeat of "e3" comes first in the file. The
    // order the marks are given in does not matter.
    std::vector<TPoIdMark> ids = unique;
    for (const char* id : {"f1", "e3", "f2", "e150000", "e3"})
        add(id);
    ids.insert(ids.end(), unique.end() - 5, unique.end());
    const QByteArray repeated = QByteArray::fromStdString(text);
    EXPECT_EQ(FirstDuplicate(TPoHeldBytes(repeated), "UTF-8", ids)->MsgId, QString("e3"));
    std::reverse(ids.begin(), ids.end());
    EXPECT_EQ(FirstDuplicate(TPoHeldBytes(repeated), "UTF-8", ids)->MsgId, QString("e3"));
}

// The system refuses every thread after the first few; the hook goes with the test, whatever
// it asserts.
class TThreadRefusal {
public:
    explicit TThreadRefusal(int allowed) {
        SetThreadStartHook([this, allowed] {
            if (Started++ >= allowed)
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
        });
    }
    ~TThreadRefusal() { SetThreadStartHook({}); }
    TThreadRefusal(const TThreadRefusal&) = delete;
    TThreadRefusal& operator=(const TThreadRefusal&) = delete;
    int Started = 0; // the starts asked for, refused ones included
};

// A thread the system cannot start leaves its share to the threads that did start and to the
// calling one: the reading and the duplicate sort still give the whole result.
TEST(PoPieces, AThreadThatCannotBeStartedLeavesItsShareToTheOthers) {
    const QByteArray bytes = QByteArray(Header) + QByteArray::fromStdString(Filler("a", 400));
    for (int allowed : {1, 0}) {
        TThreadRefusal refusal(allowed);
        std::vector<std::unique_ptr<TPoPieceReceiver>> receivers;
        int made = 0;
        const std::vector<TPoPieceRead> pieces =
            ReadCounted(bytes, TPoSplit{4, 1, 0}, receivers, made);
        EXPECT_GT(refusal.Started, allowed) << "no start was refused";
        ASSERT_EQ(pieces.size(), 4u);
        QStringList ids;
        for (const auto& receiver : receivers)
            ids += static_cast<const Counter&>(*receiver).Ids;
        ASSERT_EQ(ids.size(), 401) << "allowed: " << allowed;
        for (int i = 0; i < 400; ++i)
            EXPECT_EQ(ids[i + 1], "a" + QString::number(i));
    }

    // Enough marks for two parts, sorted on two threads where there are two cores.
    std::string text = Header;
    std::vector<TPoIdMark> ids;
    for (int i = 0; i < 140000; ++i) {
        const std::string id = "e" + std::to_string(i % 139999);
        ids.push_back(
            {IdentityHash(QString::fromStdString(id), std::nullopt), qsizetype(text.size())});
        text += "msgid \"" + id + "\"\nmsgstr \"t\"\n\n";
    }
    TThreadRefusal refusal(0);
    const QByteArray marked = QByteArray::fromStdString(text);
    const std::optional<TPoDuplicate> duplicate =
        FirstDuplicate(TPoHeldBytes(marked), "UTF-8", ids);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->MsgId, "e0");
}

// A file that is not regular is refused by the reader that reads where it is asked, and the
// descriptor it opened for it is closed again.
TEST(PoPieces, AFileReaderThatRefusesItsFileClosesIt) {
    const auto openFiles = [] {
        return QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size();
    };
    // A pipe of the test's own opens but cannot be mapped; the descriptor held open here is
    // its writer, so that opening it to read does not wait for one.
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe.po");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const int writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const qsizetype before = openFiles();
    for (int i = 0; i < 3; ++i) {
        try {
            TPoFileBytes bytes(path);
            ADD_FAILURE() << "a pipe was taken for a file";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains("changed while it was read"))
                << e.Message().toStdString();
        }
    }
    EXPECT_EQ(openFiles(), before);
    ::close(writer);
}

// A catalog that keeps no bytes reads a pipe whole, as it reads a file: a pipe's size says
// nothing of what it holds.
TEST(PoPieces, ACatalogThatKeepsNoBytesReadsAPipe) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe.po");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QByteArray bytes = QByteArray(Header) + QByteArray::fromStdString(Filler("a", 50));
    std::thread writer([&] {
        QFile pipe(path);
        if (pipe.open(QIODevice::WriteOnly)) pipe.write(bytes);
    });
    TPoCatalogIndex list;
    const qint32 line = list.LoadFromFile(path);
    writer.join();
    EXPECT_EQ(line, 0);
    EXPECT_EQ(list.TotalEntries(), 50);
    ASSERT_NE(list.FindEntry("a49"), nullptr);
    EXPECT_EQ(list.FindEntry("a49")->Translation(), "t-a49");
}

} // namespace
