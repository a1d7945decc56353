#pragma once
// JSON written as it is made, byte for byte as QJsonDocument::toJson(Indented) writes the
// whole document, so that a command's output of many objects is never held whole, neither as
// a QJsonDocument nor as its text. Qt's JSON still makes and escapes every value: a scalar, a
// key, and each whole object or array given to Value, which is written in the stream's indent.
//
//   TJsonStream json(write);
//   json.BeginObject();
//   json.Key(u"entries").Value(12);
//   json.Key(u"items").BeginArray();
//   for (...) json.Value(itemObject);
//   json.End();
//   json.End(); // the document's last line: "}" and a line feed

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QStringView>

#include <functional>
#include <vector>

class TJsonStream {
public:
    // write receives the text in UTF-8, a block of about 64 KiB at a time and the rest when the
    // document ends.
    explicit TJsonStream(std::function<void(QByteArrayView)> write);
    TJsonStream(const TJsonStream&) = delete;
    TJsonStream& operator=(const TJsonStream&) = delete;

    // The document itself, or an object or an array in the one being written (after Key in an
    // object).
    void BeginObject();
    void BeginArray();
    // Ends the object or array begun last; ending the document writes all that is left.
    void End();
    // The next member of the object being written. Keys come in the order QJsonObject keeps
    // them, which is the order Qt writes them in: sorted.
    TJsonStream& Key(QStringView key);
    // A whole value in the object (after Key) or array being written: a scalar, or an object
    // or array as Qt writes it.
    void Value(const QJsonValue& value);

private:
    void Begin(char open);
    // What goes before a value: a comma after an earlier one, a line feed and the indent.
    void Separate();
    void Indent(size_t depth);
    void Append(QByteArrayView text);

    std::function<void(QByteArrayView)> FWrite;
    QByteArray FText;
    // Of each object and array being written: its closing character, and whether a value
    // was written in it yet.
    std::vector<std::pair<char, bool>> FOpen;
    bool FAfterKey = false;
};
