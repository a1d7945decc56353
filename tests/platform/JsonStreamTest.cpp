// JSON written as it is made is the text Qt gives the whole document: its layout, its key order
// and its escaping of every character, whichever values are written whole.
#include "platform/JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Objects and arrays are begun and ended by the stream down to depth levels below the
// document, and written whole by Qt below that.
void Stream(TJsonStream& json, const QJsonValue& value, int depth) {
    if (depth > 0 && value.isObject()) {
        json.BeginObject();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            json.Key(it.key());
            Stream(json, it.value(), depth - 1);
        }
        json.End();
    } else if (depth > 0 && value.isArray()) {
        json.BeginArray();
        for (const QJsonValue& item : value.toArray())
            Stream(json, item, depth - 1);
        json.End();
    } else {
        json.Value(value);
    }
}

struct Written {
    QByteArray text;
    int blocks = 0;
};

Written Streamed(const QJsonValue& document, int depth) {
    Written written;
    TJsonStream json([&](QByteArrayView block) {
        written.text += block;
        ++written.blocks;
    });
    Stream(json, document, depth + 1);
    return written;
}

QByteArray Whole(const QJsonValue& document) {
    return document.isObject() ? QJsonDocument(document.toObject()).toJson(QJsonDocument::Indented)
                               : QJsonDocument(document.toArray()).toJson(QJsonDocument::Indented);
}

// Every character Qt escapes or writes as it is, unpaired surrogates among them.
QString EveryKindOfCharacter() {
    QString text;
    for (char16_t c = 0; c < 0x100; ++c)
        text += QChar(c);
    for (char16_t c : {0x2028, 0x2029, 0xfeff, 0xffff, 0xd800, 0xdfff})
        text += QChar(c);
    text += QString::fromUtf8("\xF0\x9F\x98\x80 Ölfaß \r\n");
    return text;
}

TEST(JsonStream, WritesWhatQtWritesOfTheWholeDocument) {
    const QString every = EveryKindOfCharacter();
    const QJsonObject document{
        {"", QJsonArray{}},
        {"empty", QJsonObject{}},
        {every, every},
        {"numbers", QJsonArray{0, -1, qint64(1) << 53, -(qint64(1) << 60), 1.5, 1e-7, 1e300}},
        {"scalars", QJsonArray{true, false, QJsonValue::Null, QString()}},
        {"nested", QJsonArray{QJsonArray{}, QJsonArray{QJsonArray{1}}, QJsonObject{},
                              QJsonObject{{"a", QJsonObject{{"b", QJsonArray{every}}}}}}},
        {"z\"\\\t", QJsonObject{{"k", "v"}}},
    };
    const QByteArray whole = Whole(document);
    for (int depth = 0; depth <= 4; ++depth)
        EXPECT_EQ(Streamed(document, depth).text, whole) << "streamed to depth " << depth;
    const QJsonArray array{document, QJsonArray{}, every, 7};
    for (int depth = 0; depth <= 4; ++depth)
        EXPECT_EQ(Streamed(array, depth).text, Whole(array)) << "streamed to depth " << depth;
    const QJsonObject empty;
    EXPECT_EQ(Streamed(empty, 0).text, Whole(empty));
}

// A large document reaches its reader in blocks as it is written, not at its end alone.
TEST(JsonStream, ALargeDocumentIsWrittenInBlocks) {
    QJsonArray items;
    for (int i = 0; i < 5000; ++i)
        items.append(QJsonObject{{"id", QString("entry %1").arg(i)}, {"line", i}});
    const QJsonObject document{{"items", items}};
    const Written written = Streamed(document, 1);
    EXPECT_EQ(written.text, Whole(document));
    EXPECT_GE(written.blocks, written.text.size() / (64 << 10));
    EXPECT_GT(written.blocks, 1);
}

} // namespace
