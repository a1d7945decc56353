/*
 * Turns a program's arguments into an action (window, command, help, version or usage error) and
 * writes the texts that go with it, driven by the modes and options that a TProgramCommandLine
 * declares. ParseCommandLine walks the arguments, keeping the first error but reading on, then
 * settles the mode, and after that checks the options and the number of files against it, since
 * the mode may come last on the line. HelpText prints the same declarations the parser reads. The
 * smaller functions report errors, read numbers, escape text for one line and word the messages
 * for a missing display.
 */
#include "frame/CommandLine.h"

#include "platform/Format.h"
#include "platform/Translate.h"

#include <QtGlobal>

#include <cmath>

namespace {

// Qt's own options that take the next argument as their value (QGuiApplication reads them).
const QStringList QtValueOptions = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("session"),
    QStringLiteral("name"),
};
// Qt's own options without a value.
const QStringList QtSwitches = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability"),
};

// The design's options, in any abbreviation: -lang:CODE, -ini:PATH, -design:STYLE and
// -portable, as the frame reads them.
bool IsDesignOption(const QString& name) {
    // The part before the colon may be any beginning of a keyword, in any case: "-l:de" and
    // "-LANG:de" both count as lang. Without a colon just portable is tried, so a bare "-lang" is
    // not a design option.
    const qsizetype colon = name.indexOf(u':');
    const QString typed = (colon < 0 ? name : name.left(colon)).toLower();
    const auto abbreviates = [&typed](const char* keyword) {
        return QString::fromLatin1(keyword).startsWith(typed);
    };
    if (colon >= 0) return abbreviates("lang") || abbreviates("ini") || abbreviates("design");
    return abbreviates("portable");
}

// Qt's options that QGuiApplication reads, a value given after "=" ("-style=fusion").
bool IsQtOption(const QString& name) {
    const qsizetype equals = name.indexOf(u'=');
    // A value option without "=" is no match here; ParseCommandLine has dealt with that form,
    // value and all, before it asks.
    if (equals < 0) return QtSwitches.contains(name);
    const QString key = name.left(equals);
    return QtValueOptions.contains(key) || key == u"qmljsdebugger";
}

QString Dashed(const QString& name) {
    return QStringLiteral("--") + name;
}

// An empty name finds the window's mode, the one declared without a name. The result points into
// program.Modes and is valid no longer than that.
const TCommandMode* FindMode(const TProgramCommandLine& program, const QString& name) {
    for (const TCommandMode& mode : program.Modes)
        if (mode.Name == name) return &mode;
    return nullptr;
}

const TCommandOption* FindOption(const TCommandMode& mode, const QString& name) {
    for (const TCommandOption& option : mode.Options)
        if (option.Name == name) return &option;
    return nullptr;
}

// The declaration of an option in any mode, and the modes that declare it.
const TCommandOption* FindOption(const TProgramCommandLine& program, const QString& name,
                                 QStringList* modes = nullptr) {
    const TCommandOption* found = nullptr;
    for (const TCommandMode& mode : program.Modes)
        if (const TCommandOption* option = FindOption(mode, name)) {
            // The last mode that declares the name wins. The parser asks before the mode is
            // settled, so modes that share an option name must agree on whether it takes a value.
            found = option;
            if (modes)
                modes->append(mode.Name.isEmpty() ? Translate("the window") : Dashed(mode.Name));
        }
    return found;
}

QString ModeLabel(const TCommandMode& mode) {
    return mode.Name.isEmpty() ? Translate("the window") : Dashed(mode.Name);
}

QString OptionSynopsis(const TCommandOption& option) {
    return option.ValueName.isEmpty() ? Dashed(option.Name)
                                      : Dashed(option.Name) + u'=' + option.ValueName;
}

QString ModeSynopsis(const TProgramCommandLine& program, const TCommandMode& mode) {
    QStringList parts{program.Program};
    if (!mode.Name.isEmpty()) parts << Dashed(mode.Name);
    for (const TCommandOption& option : mode.Options)
        parts << u'[' + OptionSynopsis(option) + u']';
    if (!mode.Arguments.isEmpty()) parts << mode.Arguments;
    return parts.join(u' ');
}

QStringList CommandModeNames(const TProgramCommandLine& program) {
    QStringList names;
    for (const TCommandMode& mode : program.Modes)
        if (!mode.Name.isEmpty()) names << Dashed(mode.Name);
    return names;
}

} // namespace

TParsedCommandLine ParseCommandLine(const TProgramCommandLine& program, const QStringList& args) {
    TParsedCommandLine cl;
    bool help = false, version = false, optionsEnded = false;
    const TCommandMode* chosen = nullptr;
    QString error;
    // The first message is kept and later ones are dropped, as they often follow from it. Parsing
    // goes on after an error so that a later --help is still seen.
    auto fail = [&error](const QString& message) {
        if (error.isEmpty()) error = message;
    };

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (optionsEnded) {
            cl.Files << arg;
        } else if (arg == u"--") {
            optionsEnded = true;
        } else if (arg.startsWith(u"--")) {
            const qsizetype equals = arg.indexOf(u'=');
            // For "--out=a=b" the first "=" is at 5, so the name is the 3 characters "out" and the
            // value is "a=b". A name can come out empty, as in "--=x"; it is kept from FindMode
            // below, where it would select the window's mode.
            const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
            const bool hasValue = equals >= 0;
            if (name == u"help" || name == u"version") {
                (name == u"help" ? help : version) = true;
                if (hasValue) fail(Format(Translate("option %s takes no value"), Dashed(name)));
            } else if (const TCommandMode* mode =
                           name.isEmpty() ? nullptr : FindMode(program, name)) {
                if (hasValue) fail(Format(Translate("option %s takes no value"), Dashed(name)));
                // A mode that declares another's name as an option runs with it in one go.
                if (chosen && chosen != mode && FindOption(*chosen, name)) {
                    // The order of the two names does not matter: if mode a declares b as an
                    // option, "--a --b" ends here and "--b --a" in the next branch, both with mode
                    // a and option b. Naming the same mode twice changes nothing.
                    cl.Options.insert(name, QString());
                } else if (chosen && chosen != mode && FindOption(*mode, chosen->Name)) {
                    cl.Options.insert(chosen->Name, QString());
                    chosen = mode;
                } else {
                    if (chosen && chosen != mode)
                        fail(Format(Translate("%s and %s exclude each other"), Dashed(chosen->Name),
                                    Dashed(name)));
                    chosen = mode;
                }
            } else if (const TCommandOption* option = FindOption(program, name)) {
                QString value;
                if (option->ValueName.isEmpty()) {
                    if (hasValue) fail(Format(Translate("option %s takes no value"), Dashed(name)));
                } else if (hasValue) {
                    value = arg.mid(equals + 1);
                } else if (i + 1 < args.size()) {
                    // The next argument is taken whatever it looks like, even one that starts with
                    // dashes, and the step of i keeps it from being read again as an option or a
                    // file.
                    value = args[++i];
                } else {
                    fail(Format(Translate("option %s needs a value: %s"), Dashed(name),
                                OptionSynopsis(*option)));
                }
                cl.Options.insert(name, value);
                // Each occurrence adds an entry, an empty one for an option without a value, so
                // the length of the list tells how often the option was given.
                cl.Repeated[name].append(value);
            } else {
                fail(Format(Translate("unknown option %s"),
                            arg.left(equals < 0 ? arg.size() : equals)));
            }
        } else if (arg.startsWith(u'-')) {
            // The design's options are read by the frame; Qt's are read by Qt.
            const QString name = arg.mid(1);
            if (QtValueOptions.contains(name)) {
                // The value is skipped so that it does not count as a file: in "-platform
                // offscreen a.po" the one file is a.po.
                if (i + 1 < args.size()) ++i;
            } else if (IsDesignOption(name)) {
                cl.DesignOptions << arg;
            } else if (!IsQtOption(name)) {
                fail(Format(Translate("unknown option %s"), arg));
            }
        } else {
            cl.Files << arg;
        }
    }

    // Help and version come before any error, so a faulty line with --help still gets the help.
    // With both given, help wins.
    if (help || version) {
        cl.Action = help ? TParsedCommandLine::caHelp : TParsedCommandLine::caVersion;
        return cl;
    }
    if (!chosen && error.isEmpty()) {
        // Without a named mode the window is meant. A program that declares no window mode has
        // nothing to fall back on and asks for one of its commands.
        chosen = FindMode(program, QString());
        if (!chosen)
            fail(Format(Translate("choose what to do: %s"),
                        CommandModeNames(program).join(Translate(" or "))));
    }
    if (chosen && error.isEmpty()) {
        // This has to wait for the final mode: an option may stand before its mode, and the mode
        // may have changed on the way. Every key here was found in some mode's declaration, so the
        // message can name at least one.
        for (auto it = cl.Options.cbegin(); it != cl.Options.cend(); ++it) {
            if (FindOption(*chosen, it.key())) continue;
            QStringList modes;
            FindOption(program, it.key(), &modes);
            fail(Format(Translate("option %s goes with %s only"), Dashed(it.key()),
                        modes.join(Translate(" or "))));
        }
        // A negative MaxArguments means no upper limit. With a minimum of 1 and a maximum of 2,
        // one or two files pass, while none or three are an error.
        const qsizetype count = cl.Files.size();
        if (count < chosen->MinArguments ||
            (chosen->MaxArguments >= 0 && count > chosen->MaxArguments))
            fail(Format(Translate("%s expects %s; files given: %u"), ModeLabel(*chosen),
                        chosen->Arguments, count));
    }
    if (!error.isEmpty()) {
        cl.Error = error;
        cl.Action = TParsedCommandLine::caUsageError;
        return cl;
    }
    // chosen is not null here: with no mode found, the fallback above has either supplied one or
    // recorded an error, and an error has already returned.
    cl.Mode = chosen;
    cl.Action =
        chosen->Name.isEmpty() ? TParsedCommandLine::caWindow : TParsedCommandLine::caCommand;
    return cl;
}

namespace {

constexpr qsizetype HelpWidth = 80;

// Words of TEXT filled into lines of at most HelpWidth columns: the first line continues after
// FIRST (already written, of any length), the others start with INDENT spaces. Line breaks in
// the text are not kept, so a translation wraps by the same rule as the original.
QString Filled(const QString& first, const QString& text, qsizetype indent) {
    QString out = first;
    qsizetype column = first.size();
    bool lineEmpty = true;
    for (const QString& word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. At column 74 a word of 5 makes exactly 80 and stays;
        // one of 6 would make 81 and moves down. The first word of a line is placed without this
        // test, so a word wider than the line stands there uncut.
        if (!lineEmpty && column + 1 + word.size() > HelpWidth) {
            out += u'\n' + QString(indent, u' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += u' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + u'\n';
}

// An option or mode line: the name in a column of its own, its help beside it; a name wider
// than its column stands on a line of its own, its help below it in the help's column.
QString Described(const QString& indent, const QString& name, const QString& help) {
    constexpr qsizetype NameWidth = 22;
    // The 1 is the space between name and help. With an indent of 6 the help starts after 29
    // columns, whether it stands beside a name of up to 22 characters or below a longer one.
    const qsizetype column = indent.size() + NameWidth + 1;
    if (name.size() > NameWidth)
        return indent + name + u'\n' + Filled(QString(column, u' '), help, column);
    return Filled(indent + name.leftJustified(NameWidth) + u' ', help, column);
}

} // namespace

QString HelpText(const TProgramCommandLine& program) {
    QString text;
    QTextStream out(&text);
    out << Translate(program.Summary) << "\n\n" << Translate("Usage:") << '\n';
    for (const TCommandMode& mode : program.Modes) {
        // A long synopsis goes on below its command, its options lined up after it.
        const qsizetype command =
            program.Program.size() + (mode.Name.isEmpty() ? 0 : Dashed(mode.Name).size() + 1);
        // The 3 is the two leading spaces and the one after the command. For a program name of 4
        // characters and the mode "--check", command is 4 + 7 + 1 = 12, and further lines start
        // after 15 columns, right under the first option.
        out << Filled(QStringLiteral("  "), ModeSynopsis(program, mode), 3 + command);
        // Help is read without a null test, so a mode must point it at a string; an empty one
        // leaves the paragraph out.
        if (*mode.Help) out << Filled(QStringLiteral("      "), Translate(mode.Help), 6);
        for (const TCommandOption& option : mode.Options)
            out << Described(QStringLiteral("      "), OptionSynopsis(option),
                             Translate(option.Help));
    }
    // The list of options for every mode is written as it stands, not through Filled, which would
    // join its lines. A translation must therefore keep the line breaks and columns itself.
    out << Described(QStringLiteral("  "), program.Program + QStringLiteral(" --help"),
                     Translate("Show this text."))
        << Described(QStringLiteral("  "), program.Program + QStringLiteral(" --version"),
                     Translate("Show the program's version."))
        << '\n'
        << Translate("Options of every mode, as the windows take them:\n"
                     "  -lang:CODE     the language of texts and messages (de, en, ...)\n"
                     "  -ini:PATH      where the shared configuration file is read\n"
                     "  -portable      the shared configuration file beside the program\n"
                     "  -design:STYLE  the icon style of the windows")
        << "\n\n"
        << Filled(QString(),
                  Translate("Exit status: 0 done, 1 a file could not be read or written, 2 "
                            "wrong usage, 3 a check that was asked for did not pass."),
                  2);
    return text;
}

QString VersionText(const TProgramCommandLine& program) {
    // QStringLiteral needs QLT_VERSION to be defined as a string literal.
    return program.Program + u' ' + QStringLiteral(QLT_VERSION);
}

QString UsageErrorText(const TProgramCommandLine& program, const QString& error) {
    return Format(Translate("%s: %s (see %s --help)"), program.Program, error, program.Program);
}

// Both limits belong to the range: from 0 to 1, "1" is accepted and "1.01" is not. The text is
// read with a decimal point whatever the user's language; empty text or trailing letters give no
// number.
std::optional<double> NumberInRange(const QString& text, double min, double max) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // NaN fails every comparison, so the range alone would let it through.
    if (!ok || !std::isfinite(value) || value < min || value > max) return std::nullopt;
    return value;
}

int ReportUsageError(const TProgramCommandLine& program, const QString& error, QTextStream& err) {
    // Qt::endl also flushes, so the message is out before the caller goes on with the returned
    // exit status.
    err << UsageErrorText(program, error) << Qt::endl;
    return esUsage;
}

int ReportFileError(const TProgramCommandLine& program, const QString& message, QTextStream& err) {
    err << program.Program << ": " << message << Qt::endl;
    return esFileError;
}

QString OneLine(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0:
            out += u"\\0";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        // Doubling the backslash keeps the result unambiguous: a line break becomes \n, while a
        // backslash followed by an n in the text becomes \\n.
        case u'\\':
            out += u"\\\\";
            break;
        default:
            // Control characters without a short form get two hex digits, padded with a zero: 7
            // becomes \x07 and 27 becomes \x1b. Everything from 32 up, letters outside ASCII
            // included, stays as it is.
            if (c.unicode() < 32)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out;
}

bool HasDisplay(const QStringList& args) {
    // One variable that is set and not empty is enough. This tells that a display is named, not
    // that it can be opened; DisplayFailedText has the words for that.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name)) return true;
    return args.contains(QStringLiteral("-platform"));
}

namespace {
// The commands by name only: their synopses, options and all, would make the one line a
// paragraph; --help has them.
QString CommandModes(const TProgramCommandLine& program) {
    QStringList commands;
    // The window's mode has no name and is left out, since it is the one that needs the display.
    // Two commands read "prog --a or prog --b (see prog --help)".
    for (const TCommandMode& mode : program.Modes)
        if (!mode.Name.isEmpty()) commands << program.Program + u' ' + Dashed(mode.Name);
    return Format(Translate("%s (see %s --help)"), commands.join(Translate(" or ")),
                  program.Program);
}
} // namespace

QString NoDisplayText(const TProgramCommandLine& program) {
    return Format(Translate("%s: no display for the window (neither DISPLAY nor WAYLAND_DISPLAY "
                            "is set); without one, use the command mode: %s"),
                  program.Program, CommandModes(program));
}

QString DisplayFailedText(const TProgramCommandLine& program, const QString& display) {
    return Format(Translate("%s: the display \"%s\" for the window cannot be opened; without "
                            "one, use the command mode: %s"),
                  program.Program, display, CommandModes(program));
}
