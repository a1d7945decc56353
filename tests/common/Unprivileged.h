#pragma once
// A permission fault tried by a test that runs as root.
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <unistd.h>

// Root passes every permission check, so a permission fault is tried as the user "nobody";
// the saved set-user-id lets the test become root again.
class TAsUnprivileged {
public:
    static constexpr uid_t kNobody = 65534;
    explicit TAsUnprivileged(const QString& folder) {
        if (::geteuid() != 0) return;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        bool owned = ::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0;
        while (owned && it.hasNext())
            owned = ::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody) == 0;
        FDropped = owned && ::setresuid(kNobody, kNobody, 0) == 0;
        FFailed = !FDropped;
    }
    ~TAsUnprivileged() {
        if (FDropped) (void)::setresuid(0, 0, 0);
    }
    bool Failed() const { return FFailed; }

private:
    bool FDropped = false;
    bool FFailed = false;
};
