#pragma once
// The check for a second definition of a message in a catalog whose entries are not all held:
// each piece marks its messages by a hash of their identity, and the marks of the whole file
// are sorted to find equal identities, each compared in full from the file's bytes.

#include "catalog/PoBytes.h"
#include "catalog/PoPieces.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What the check for duplicate ids needs of a message that is not held in memory: a hash of its
// identity and where its lines begin, 16 bytes for each message of the file. Size_t is 64 bits
// wide here, so equal hashes nearly always mean equal identities; each match is still compared
// in full. The lines of the one duplicate found are counted from the bytes. Obsolete entries
// have no identity and no mark.
struct TPoIdMark {
    size_t Hash = 0;
    qsizetype Start = 0;
};

size_t IdentityHash(QStringView msgId, const std::optional<QString>& msgCtxt);
// The mark of a message handed to a piece's receiver.
TPoIdMark PieceIdMark(const TPoEntry& po, qsizetype start);
// The marks of the pieces read, up to the first that stopped, in file order. marksOf(i) is
// piece i's marks, which it takes.
std::vector<TPoIdMark> JoinMarks(const std::vector<TPoPieceRead>& pieces,
                                 const std::function<std::vector<TPoIdMark>&(size_t)>& marksOf);

// A second definition of a message: its id and context, the msgid line of the second and of
// the first.
struct TPoDuplicate {
    QString MsgId;
    std::optional<QString> MsgCtxt;
    qint32 Line = 0;
    qint32 FirstLine = 0;
    qsizetype Start = 0; // where the second definition's lines begin in the file
};
// Why a catalog cannot hold the second definition, as gettext names it.
QString DuplicateMessage(const TPoDuplicate& duplicate);
// The first message, in file order, whose id and context an earlier one has; none when every
// identity is single. The same entry a load finds when it stores the entries one by one. The
// marks are sorted in place, on every core when there are many.
std::optional<TPoDuplicate> FirstDuplicate(const TPoBytes& bytes, const QString& charset,
                                           std::vector<TPoIdMark> ids);
