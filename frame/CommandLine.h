#pragma once
// One command line for the three programs. A program declares its modes (the window and its
// command modes, each with its options and file arguments); ParseCommandLine reads the
// arguments against that declaration and RunProgram (Launch.h) starts what they ask for, so
// that every program treats wrong usage, --help, --version, a missing display and its exit
// status alike. Qt Core only, so that the command modes of the cores can use it.
//
// Rules: a command mode is chosen by its long option ("--stats"); its options are "--name",
// "--name=value" or "--name value"; "--" ends the options. A long option that is not declared,
// or that belongs to another mode, is wrong usage. Arguments beginning with a single "-" are
// the window's options of the design (-lang:de, -ini:path, -portable, -design:style, in any
// abbreviation) and Qt's own; they count in every mode and are never files, and any other is
// wrong usage.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// The exit status of every program.
enum TExitStatus : int {
    esDone = 0,        // done
    esFileError = 1,   // a file could not be read or written
    esUsage = 2,       // wrong usage
    esCheckFailed = 3, // a check that the user asked for did not pass
};

// An option of one mode. Texts are untranslated; they are translated when shown.
struct TCommandOption {
    QString Name;          // without the dashes: "json"
    QString ValueName;     // empty for a switch, else the value's name in the help: "P"
    const char* Help = ""; // one line
};

// One mode of a program. The window is the mode without a name. A mode that declares an
// option named as another mode ("--check" with its option "stats") is chosen when both are
// given, in either order, with that option set.
struct TCommandMode {
    QString Name;      // the long option that chooses it, without dashes: "stats"
    QString Arguments; // the file arguments as the help shows them: "FILE..."
    int MinArguments = 0;
    int MaxArguments = -1; // -1: any number
    const char* Help = ""; // what the mode does, one or more lines
    QList<TCommandOption> Options;
};

struct TProgramCommandLine {
    QString Program;          // the command's name: "kelvry"
    const char* Summary = ""; // one line: what the program is for
    QList<TCommandMode> Modes;
};

// What a command line asks for.
struct TParsedCommandLine {
    enum TAction { caWindow, caCommand, caHelp, caVersion, caUsageError };
    TAction Action = caUsageError;
    const TCommandMode* Mode = nullptr;  // the mode of caWindow and caCommand
    QMap<QString, QString> Options;      // the given options and their values ("" for a switch)
    QMap<QString, QStringList> Repeated; // every value of each option, in the order given
    QStringList Files;
    // The design's options (-lang:de, -ini:path, -portable, -design:style) as given, before any
    // "--": what the frame reads at a window's start.
    QStringList DesignOptions;
    QString Error; // what is wrong, for caUsageError

    bool Has(const QString& option) const { return Options.contains(option); }
    // The last value given.
    QString Value(const QString& option) const { return Options.value(option); }
    // Every value of an option that may be given more than once.
    QStringList Values(const QString& option) const { return Repeated.value(option); }
};

TParsedCommandLine ParseCommandLine(const TProgramCommandLine& program, const QStringList& args);

// The help: what the program is for, every mode with its options, the design's options and
// the exit statuses.
QString HelpText(const TProgramCommandLine& program);
// "<program> <version>", the same form in every program.
QString VersionText(const TProgramCommandLine& program);
// The one line about wrong usage: the program, what is wrong and the hint to --help.
QString UsageErrorText(const TProgramCommandLine& program, const QString& error);
// The value of a numeric option: a finite number from min to max, else none (what is not a
// number, NaN and the infinities included).
std::optional<double> NumberInRange(const QString& text, double min, double max);
// Writes that line and returns esUsage.
int ReportUsageError(const TProgramCommandLine& program, const QString& error, QTextStream& err);
// Writes the one line about a file that could not be read or written, "<program>: <message>",
// and returns esFileError.
int ReportFileError(const TProgramCommandLine& program, const QString& message, QTextStream& err);

// A text on one line of command output: backslash, line breaks, tabs and other control
// characters as C escapes ("\\", "\n", "\r", "\t", "\0", "\x1b").
QString OneLine(QStringView text);

// True when a window can be shown: a display is named (DISPLAY, WAYLAND_DISPLAY) or a platform
// is chosen (QT_QPA_PLATFORM, Qt's -platform option).
bool HasDisplay(const QStringList& args);
// The line shown instead of a window without a display; names the program's command modes.
QString NoDisplayText(const TProgramCommandLine& program);
// The same for a display that is named but cannot be opened.
QString DisplayFailedText(const TProgramCommandLine& program, const QString& display);
