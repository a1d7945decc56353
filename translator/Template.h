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
    // A template or catalog the project has (the IDE's shape): a text at a place it names
    // takes the context it gives there, or none, as an IDE that updates it would.
    QString ContextsFrom;
};

struct TTemplateResult {
    QByteArray Text;    // the template, UTF-8, lines ended by LF
    QStringList Errors; // files left out (KeepGoing): "FILE: line N: REASON"
    QStringList Files;  // the files read, in order
    qsizetype Entries = 0;
    bool LazarusShape = false; // written in the Lazarus IDE's shape
};

// The units (.pas, .pp, .dpr, .lpr, .inc), forms (.dfm, .lfm) and string tables (.rsj, .lrj)
// of PATHs as given: a folder is searched with its subfolders (in the order of the paths),
// leaving out a string table found with a unit or form of its name; a unit named by itself
// brings its form with it. A path that does not exist is an error.
QStringList TemplateSourceFiles(const QStringList& paths);

// Scans the files of paths and makes their template: header fields Project-Id-Version,
// POT-Creation-Date, Content-Type and Content-Transfer-Encoding, then the entries with
// "#, object-pascal-format" when the text holds a Format directive, and empty translations.
// Delphi sources get one entry per distinct text with "#. " the places (form property paths,
// unit.identifier of resourcestrings) and "#: FILE:LINE" for every place. A Lazarus project
// (a .lfm, .lrj, .rsj, .lpr or .lpi among the files or in a folder searched, a unit with
// {$mode objfpc} or {$codepage utf8}, or one with {$mode delphi} in the folder of a .lpi or
// .lpr or below it) gets the IDE's shape: "#: " the place in lower case
// (FILE:LINE for a call), and a text that stands in several places one entry per place with
// the place as its msgctxt. A file that is neither a unit, a form nor a string table by its
// name must be Pascal. Throws Exception naming the file and line of the first file that
// cannot be read, unless options.KeepGoing, and when options.ContextsFrom cannot be read.
TTemplateResult MakeTemplate(const QStringList& paths, const TTemplateOptions& options);

// Whether a text holds a directive of Pascal's Format (%s, %d, %0:s, %-10.2f; not %%).
bool HasFormatDirective(QStringView text);

// Writes a template file through a temporary file; throws EInOutError with the path.
void SaveTemplate(const QString& fileName, const QByteArray& text);
