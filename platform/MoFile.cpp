/*
 * Turns the bytes of a message catalog into a hash from original text to translation. LoadFromData
 * copies both string tables out with bounds checks, finds the character set in the header entry
 * and decodes the strings with it. The hash and header are emptied first and filled only after the
 * last check, so a load that returns false leaves no old or partial entries.
 */
#include "platform/MoFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t MoMagic = 0x950412de;
constexpr QChar ContextSeparator = QChar(0x04);

struct StringRef {
    uint32_t Length;
    uint32_t Offset;
};

// Keeps a reference to the bytes, so they must outlive it. ReadHeader has to run before other
// reads, because it settles the byte order that Word uses from then on.
class Reader {
public:
    explicit Reader(const QByteArray& data) : FData(data) {}

    bool ReadHeader() {
        const auto magic = Word(0);
        if (!magic) return false;
        // Words are first put together little-endian. A big-endian file starts with the bytes 95
        // 04 12 de, which then read as 0xde120495; with FSwap set they give 0x950412de.
        if (*magic != MoMagic) {
            FSwap = true;
            if (*Word(0) != MoMagic) return false;
        }
        return true;
    }

    std::optional<uint32_t> Word(qsizetype offset) const {
        if (offset < 0 || offset + 4 > FData.size()) return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(FData.constData() + offset);
        if (FSwap) return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // The strings of one table; nothing when any of them lies outside the file.
    std::optional<std::vector<QByteArray>> Table(uint32_t tableOffset, uint32_t count) const {
        // The sum is done in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
        // pass. The check also bounds the count by the file size before memory is reserved for it.
        if (qint64(tableOffset) + qint64(count) * 8 > FData.size()) return std::nullopt;
        std::vector<QByteArray> strings;
        strings.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const qsizetype at = qsizetype(tableOffset) + qsizetype(i) * 8;
            const auto length = Word(at);
            const auto offset = Word(at + 4);
            // The string is followed by a NUL that its length does not count.
            if (!length || !offset || qint64(*offset) + qint64(*length) + 1 > FData.size())
                return std::nullopt;
            strings.push_back(FData.mid(*offset, *length));
        }
        return strings;
    }

private:
    const QByteArray& FData;
    bool FSwap = false;
};

// The header is read as Latin-1 because its own character set is not known yet. Without a match,
// as for a catalog with no header entry, UTF-8 is assumed.
QByteArray CharsetOf(const QByteArray& header) {
    static const QRegularExpression charset(QStringLiteral("charset=([A-Za-z0-9_.:-]+)"));
    const auto match = charset.match(QString::fromLatin1(header));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray("UTF-8");
}

} // namespace

bool MoFile::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadFromData({});
        return false;
    }
    return LoadFromData(file.readAll());
}

bool MoFile::LoadFromData(const QByteArray& data) {
    FTexts.clear();
    FHeader.clear();
    Reader reader(data);
    if (!reader.ReadHeader()) return false;
    const auto revision = reader.Word(4);
    const auto count = reader.Word(8);
    const auto originalsAt = reader.Word(12);
    const auto translationsAt = reader.Word(16);
    // Major revisions other than 0 and 1 may change the layout.
    if (!revision || (*revision >> 16) > 1 || !count || !originalsAt || !translationsAt)
        return false;
    const auto originals = reader.Table(*originalsAt, *count);
    const auto translations = reader.Table(*translationsAt, *count);
    if (!originals || !translations) return false;

    QByteArray header;
    // Needs a pass of its own, since the character set must be known before the first key is
    // decoded.
    for (uint32_t i = 0; i < *count; ++i)
        if ((*originals)[i].isEmpty()) header = (*translations)[i];
    // Every string is decoded on its own, so a broken one cannot spill into the next; a
    // U+FEFF at the start of one is its text, not a byte-order mark.
    constexpr auto flags =
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    QStringDecoder decoder(CharsetOf(header).constData(), flags);
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8, flags);

    FTexts.reserve(*count);
    for (uint32_t i = 0; i < *count; ++i) {
        const QByteArray& original = (*originals)[i];
        if (original.isEmpty()) continue;
        // Plural entries are keyed by their singular text.
        const qsizetype nul = original.indexOf('\0');
        const QString key = decoder.decode(nul < 0 ? original : original.left(nul));
        // An original of "file", NUL, "files" is stored under "file" with its whole translation,
        // NULs included. A repeated key replaces the earlier entry.
        FTexts.insert(key, decoder.decode((*translations)[i]));
    }
    FHeader = decoder.decode(header);
    return true;
}

QString MoFile::Lookup(const QString& original) const {
    const auto it = FTexts.constFind(original);
    return it == FTexts.constEnd() ? QString() : *it;
}

QString MoFile::Lookup(const QString& context, const QString& original) const {
    return Lookup(context + ContextSeparator + original);
}
