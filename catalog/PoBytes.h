#pragma once
// Where the bytes of a catalog come from: held whole, or read from the file where the threads
// reading its pieces ask, so that a catalog whose bytes are not kept is never held whole.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// The bytes of a catalog as the reading in pieces takes them: held whole, or read from the
// file as each piece is read, so that a catalog whose bytes are not kept is never held whole.
class TPoBytes {
public:
    virtual ~TPoBytes() = default;
    virtual qsizetype Size() const = 0;
    // The bytes from..to (to is at most Size()); EInOutError when they cannot be read.
    virtual QByteArray Read(qsizetype from, qsizetype to) const = 0;
    // The same bytes into buffer; bytes that must be copied reuse its room when nothing else
    // shares it, so that a reading that takes piece after piece allocates (and faults in) its
    // room once, not for every piece.
    virtual void ReadInto(qsizetype from, qsizetype to, QByteArray& buffer) const {
        buffer = Read(from, to);
    }
};

class TPoHeldBytes : public TPoBytes {
public:
    explicit TPoHeldBytes(QByteArrayView bytes) : FBytes(bytes) {}
    qsizetype Size() const override { return FBytes.size(); }
    QByteArray Read(qsizetype from, qsizetype to) const override {
        return QByteArray::fromRawData(FBytes.data() + from, to - from);
    }

private:
    QByteArrayView FBytes;
};

// A file read where it is asked, by several threads at once. Its size is taken when it is
// opened; CheckUnchanged() throws unless it still has that size and time of change, so that a
// reading can refuse a file another program wrote meanwhile. EInOutError when it cannot be
// opened, read, or was cut short.
class TPoFileBytes : public TPoBytes {
public:
    // True when filename is a regular file: the size of anything else (a pipe) does not tell
    // how much it holds, and it cannot be read where asked.
    static bool Suits(const QString& filename);
    explicit TPoFileBytes(const QString& filename);
    ~TPoFileBytes() override;
    TPoFileBytes(const TPoFileBytes&) = delete;
    TPoFileBytes& operator=(const TPoFileBytes&) = delete;
    qsizetype Size() const override { return FSize; }
    QByteArray Read(qsizetype from, qsizetype to) const override;
    void ReadInto(qsizetype from, qsizetype to, QByteArray& buffer) const override;
    // Still the size and time of change it had when it was opened.
    bool Unchanged() const;
    void CheckUnchanged() const;

private:
    int FHandle = -1;
    qsizetype FSize = 0;
    qint64 FChangeTime = 0; // nanoseconds
};

// The charset of the catalog whose bytes these are (TPoLineReader's CharsetName()), from
// its first bytes.
QString CatalogCharset(const TPoBytes& bytes);

// The bytes of a catalog file, read whole; EInOutError when it cannot be read.
QByteArray ReadCatalogBytes(const QString& filename);

// A catalog file's bytes for a reading that keeps none of them: a regular file is read where
// the threads reading its pieces ask, a few lines at a time (TPoSplit::HeldBytes), so that it
// is never held whole; anything else (a pipe) is read whole at once. CheckUnchanged() after the
// reading refuses a regular file that another program changed meanwhile. EInOutError when it cannot
// be opened or read.
class TPoSourceFile : public TPoBytes {
public:
    explicit TPoSourceFile(const QString& filename);
    const QString& FileName() const { return FFileName; }
    qsizetype Size() const override;
    QByteArray Read(qsizetype from, qsizetype to) const override;
    void ReadInto(qsizetype from, qsizetype to, QByteArray& buffer) const override;
    // False when another program changed the regular file since it was opened (written in
    // place: a file replaced by a new one leaves this one as it was).
    bool Unchanged() const;
    void CheckUnchanged() const;

private:
    QString FFileName;
    std::unique_ptr<TPoFileBytes> FFile;
    QByteArray FHeld;
};
