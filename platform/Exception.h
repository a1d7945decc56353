#pragma once
// Errors of the suite: an exception carries a message that is already translated,
// so the window action that catches it can show it as it is.

#include <QString>

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }
    // The name of the error's kind, as messages that wrap another error show it.
    virtual const char* TypeName() const { return "Exception"; }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text that should have been a number was not one.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const override { return "EConvertError"; }
};

// A file could not be opened, read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const override { return "EInOutError"; }
};
