#include "platform/JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr qsizetype BlockBytes = qsizetype(64) << 10;
constexpr qsizetype IndentWidth = 4;

// A scalar as Qt writes it: the one element of a compact array, without the brackets.
QByteArray ScalarText(const QJsonValue& value) {
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.sliced(1, text.size() - 2);
}
} // namespace

TJsonStream::TJsonStream(std::function<void(QByteArrayView)> write) : FWrite(std::move(write)) {}

void TJsonStream::Append(QByteArrayView text) {
    FText.append(text);
    if (FText.size() >= BlockBytes) {
        FWrite(FText);
        FText.resize(0);
    }
}

void TJsonStream::Indent(size_t depth) {
    FText.append(qsizetype(depth) * IndentWidth, ' ');
}

void TJsonStream::Separate() {
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    if (FOpen.empty()) return;
    bool& any = FOpen.back().second;
    if (any) FText.append(',');
    any = true;
    FText.append('\n');
    Indent(FOpen.size());
}

void TJsonStream::Begin(char open) {
    Separate();
    FText.append(open);
    FOpen.emplace_back(open == '{' ? '}' : ']', false);
}

void TJsonStream::BeginObject() {
    Begin('{');
}

void TJsonStream::BeginArray() {
    Begin('[');
}

void TJsonStream::End() {
    const char close = FOpen.back().first;
    FOpen.pop_back();
    // An empty object or array too: "[", a line feed, the indent and "]".
    FText.append('\n');
    Indent(FOpen.size());
    FText.append(close);
    if (!FOpen.empty()) return;
    FText.append('\n');
    FWrite(FText);
    FText.clear();
}

TJsonStream& TJsonStream::Key(QStringView key) {
    Separate();
    Append(ScalarText(QJsonValue(key.toString())));
    Append(": ");
    FAfterKey = true;
    return *this;
}

void TJsonStream::Value(const QJsonValue& value) {
    Separate();
    if (!value.isObject() && !value.isArray()) {
        Append(ScalarText(value));
        return;
    }
    // Qt writes the value as a document of its own, indented from the left margin and ended by
    // a line feed: its lines after the first go in by the depth it stands at here.
    const QByteArray text = value.isObject()
                                ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented)
                                : QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    const QByteArrayView lines = QByteArrayView(text).chopped(1);
    qsizetype at = 0;
    for (qsizetype lf; (lf = lines.indexOf('\n', at)) >= 0; at = lf + 1) {
        FText.append(lines.sliced(at, lf + 1 - at));
        Indent(FOpen.size());
    }
    Append(lines.sliced(at));
}
