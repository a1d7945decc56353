#pragma once
// The PO template of units and forms: every string Orvane would translate, one entry per
// distinct text in the order first found, with the places it comes from. The command mode
// (orvane --extract) and the window's "Create template..." action both make it here.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TTemplateOptions {
    QString Project;        // Project-Id-Version
    bool KeepGoing = false; // a file that cannot be read is reported and left out
    QString CodePage;       // of units and Delphi forms without a byte-order mark
    bool DetectUtf8 = true; // such files that are valid UTF-8 are read as UTF-8
};

struct TTemplateResult {
    QByteArray Text;    // the template, UTF-8, lines ended by LF
    QStringList Errors; // files left out (KeepGoing): "FILE: line N: REASON"
    QStringList Files;  // the files read, in order
    qsizetype Entries = 0;
};

// The units (.pas, .pp, .dpr, .lpr, .inc) and forms (.dfm, .lfm) of PATHs as given: a folder
// is searched with its subfolders (in the order of the paths), a unit named by itself brings
// its form with it. A path that does not exist is an error.
QStringList TemplateSourceFiles(const QStringList& paths);

// Scans the files of paths and makes their template: header fields Project-Id-Version,
// POT-Creation-Date, Content-Type and Content-Transfer-Encoding, then one entry per distinct
// text with "#. " the places (form property paths, unit.identifier of resourcestrings),
// "#: FILE:LINE" for every place, "#, object-pascal-format" when the text holds a Format
// directive, and empty translations. Throws Exception naming the file and line of the first
// file that cannot be read, unless options.KeepGoing.
TTemplateResult MakeTemplate(const QStringList& paths, const TTemplateOptions& options);

// Whether a text holds a directive of Pascal's Format (%s, %d, %0:s, %-10.2f; not %%).
bool HasFormatDirective(QStringView text);

// Writes a template file through a temporary file; throws EInOutError with the path.
void SaveTemplate(const QString& fileName, const QByteArray& text);
