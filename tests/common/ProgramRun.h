#pragma once
// A program of the suite run as a user runs it from a terminal, and the one check of its wrong
// runs, shared by the command-mode tests of the three programs.
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

struct ProgramRun {
    int exitCode = -1; // -1: the program did not finish, or crashed
    QString out, err;
};

// Runs without a display, whatever the test runner sets, and in English unless EXTRAENV says
// otherwise.
// inChild runs in the new process before the program starts (to drop privileges, say).
inline ProgramRun RunProgram(const QString& exe, const QStringList& args,
                             const QList<QPair<QString, QString>>& extraEnv = {},
                             int timeoutMs = 120000, const std::function<void()>& inChild = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_MESSAGES", "LANG"})
        env.remove(name);
    env.insert("LC_ALL", "C");
    for (const auto& [name, value] : extraEnv)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    if (inChild) process.setChildProcessModifier(inChild);
    process.start(exe, args);
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << exe.toStdString() << " did not finish: " << args.join(' ').toStdString();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// True when exe starts and answers --version after inChild ran in its process: a user who
// cannot reach the program's folder never gets it started, which is a reason to skip, not a
// fault of the program.
inline bool StartsAs(const QString& exe, const std::function<void()>& inChild) {
    QProcess process;
    process.setChildProcessModifier(inChild);
    process.start(exe, {QStringLiteral("--version")});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A wrong run: the arguments, the exit status it must give and what its message must name.
// A window needs a display: the offscreen one, or one that cannot be opened.
inline const QList<QPair<QString, QString>> kOffscreen = {{"QT_QPA_PLATFORM", "offscreen"}};
// The display is one that no X server serves now: a virtual display started beside the tests
// (xvfb-run takes :99 and up) would answer a fixed number, and refuse it with a line of its own.
inline QList<QPair<QString, QString>> UnservedDisplay() {
    int n = 4000;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
        ++n;
    return {{"DISPLAY", QStringLiteral(":%1").arg(n)}};
}
inline const QList<QPair<QString, QString>> kUnreachableDisplay = UnservedDisplay();

struct BadRun {
    const char* name;
    QStringList args;
    int status;
    QString named;
    bool helpHint = true;                    // wrong usage points to --help
    QList<QPair<QString, QString>> env = {}; // added to the environment RunProgram gives
};

inline void PrintTo(const BadRun& c, std::ostream* os) {
    *os << c.name;
}

inline std::string BadRunName(const testing::TestParamInfo<BadRun>& info) {
    return info.param.name;
}

// Nothing on stdout; one line on stderr that starts with the program's name and names the
// culprit; wrong usage also points to the program's --help.
inline void ExpectBadRun(const ProgramRun& run, const BadRun& c, const QString& program) {
    EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(program + QStringLiteral(": "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
    if (c.status == 2 && c.helpHint) {
        EXPECT_TRUE(run.err.contains(program + QStringLiteral(" --help"))) << run.err.toStdString();
    }
}

// A help text as a terminal of 80 columns shows it: no line longer.
inline void ExpectFitsTheTerminal(const QString& text) {
    for (const QString& line : text.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}
