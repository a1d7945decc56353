#include "Headless.h"

#include "CodePage.h"
#include "Environment.h"
#include "Exception.h"
#include "Format.h"
#include "Translate.h"
#include "UnitTranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The single-byte code page of the shared configuration file, found as the window finds it
// (the "-ini" and "-portable" options count).
QString ConfiguredCodePage(const QStringList& args, bool& detectUtf8) {
    const QString appData = GetAppDataFolder();
    const QString configFile =
        AddDelimiter(AddDelimiter(appData) + QStringLiteral("QltRodarodaz")) +
        QStringLiteral("QltUtils.cfg");
    const TConfigOptions options = ResolveConfigFile(
        args, configFile, QCoreApplication::applicationDirPath(), QDir::currentPath());
    LoadAnsiCodePage(options.ConfigFileName);
    detectUtf8 = TUnitTranslator::ReadDetectUtf8(options.ConfigFileName);
    return AnsiCodePage();
}

const QStringList HeadlessOptions = {QStringLiteral("--list"), QStringLiteral("--replace"),
                                     QStringLiteral("--help"), QStringLiteral("--version")};

QString UsageText() {
    return Translate(
        "Usage:\n"
        "  orvane --list [--json] [--include-fuzzy] CATALOG UNIT\n"
        "      Scan UNIT (its form file first, then the source), look every string up in\n"
        "      CATALOG and print the rows: kind (D = form file, P = source), check mark\n"
        "      ([~] for a fuzzy translation, left unchecked), template and translation.\n"
        "  orvane --replace [--lang=LANG] [--include-fuzzy] CATALOG UNIT\n"
        "      Write the translated copy of UNIT and its form file into the subfolder LANG\n"
        "      of the unit's folder, with every string that has a translation replaced.\n"
        "      LANG defaults to the name of the catalog's folder. Fuzzy translations (not\n"
        "      confirmed by a translator) are left out unless --include-fuzzy is given.\n"
        "  orvane --help       Show this text.\n"
        "  orvane --version    Show the program's version.\n");
}

// A text on one line: line breaks, tabs and other control characters as escapes.
QString OneLine(const QString& text) {
    QString r;
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0:
            r += QStringLiteral("\\0");
            break;
        case '\n':
            r += QStringLiteral("\\n");
            break;
        case '\r':
            r += QStringLiteral("\\r");
            break;
        case '\t':
            r += QStringLiteral("\\t");
            break;
        case '\\':
            r += QStringLiteral("\\\\");
            break;
        default:
            if (c.unicode() < 32)
                r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            else
                r += c;
        }
    }
    return r;
}

void PrintRows(const TFoundStringList& strings, bool json, QTextStream& out) {
    if (json) {
        QJsonArray rows;
        for (qsizetype i = 0; i < strings.Count(); ++i) {
            const TFoundString& row = strings.Row(i);
            rows.append(QJsonObject{
                {QStringLiteral("kind"), TFoundStringList::KindLetter(row.Kind)},
                {QStringLiteral("template"), row.Template},
                {QStringLiteral("translation"),
                 row.Translation ? QJsonValue(*row.Translation) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("checked"), row.Checked},
                {QStringLiteral("fuzzy"), row.Fuzzy},
            });
        }
        out << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
        return;
    }
    for (qsizetype i = 0; i < strings.Count(); ++i) {
        const TFoundString& row = strings.Row(i);
        out << TFoundStringList::KindLetter(row.Kind) << '\t'
            << (row.Checked ? QStringLiteral("[x]")
                : row.Fuzzy ? QStringLiteral("[~]")
                            : QStringLiteral("[ ]"))
            << '\t' << OneLine(row.Template) << '\t' << OneLine(row.Translation.value_or(QString()))
            << '\n';
    }
}

int UsageError(const QString& message, QTextStream& err) {
    err << message << '\n' << UsageText();
    return 2;
}

} // namespace

bool IsHeadless(const QStringList& args) {
    for (const QString& a : args)
        if (a.startsWith(QStringLiteral("--"))) return true;
    return false;
}

int RunHeadless(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString command;
    bool json = false;
    QString lang;
    bool hasLang = false;
    bool includeFuzzy = false;
    QStringList files;
    for (const QString& a : args) {
        if (HeadlessOptions.contains(a)) {
            if (!command.isEmpty() && command != a)
                return UsageError(
                    Format(Translate("Options %s and %s exclude each other"), command, a), err);
            command = a;
        } else if (a == u"--json") {
            json = true;
        } else if (a == u"--include-fuzzy") {
            includeFuzzy = true;
        } else if (a.startsWith(QStringLiteral("--lang="))) {
            lang = a.mid(7);
            hasLang = true;
        } else if (a.startsWith(QStringLiteral("--"))) {
            return UsageError(Format(Translate("Unknown option %s"), a), err);
        } else if (a.size() > 1 && a.startsWith(u'-')) {
            // The window's options (language, settings file, icon style) do not matter here.
        } else {
            files.append(a);
        }
    }
    if (command == u"--help") {
        out << UsageText();
        return 0;
    }
    if (command == u"--version") {
        out << "Orvane " << QStringLiteral(QLT_VERSION) << '\n';
        return 0;
    }
    if (command.isEmpty()) return UsageError(Translate("Choose --list or --replace"), err);
    if (json && command != u"--list")
        return UsageError(Translate("--json goes with --list only"), err);
    if (hasLang && command != u"--replace")
        return UsageError(Translate("--lang goes with --replace only"), err);
    if (files.size() != 2) return UsageError(Translate("Give a catalog and a unit"), err);

    try {
        bool detectUtf8 = true;
        TUnitTranslator translator(ConfiguredCodePage(args, detectUtf8));
        translator.SetDetectUtf8(detectUtf8);
        translator.IncludeFuzzy = includeFuzzy;
        const QString message = translator.LoadPoFile(files[0]);
        if (!message.isEmpty()) {
            err << message << '\n';
            return 1;
        }
        if (!QFileInfo(files[1]).isFile()) {
            err << Format(Translate("File not found: %s"), files[1]) << '\n';
            return 1;
        }
        translator.ScanUnit(files[1]);
        translator.FindTranslations();
        if (command == u"--list") {
            PrintRows(translator.strings, json, out);
            return 0;
        }
        if (hasLang) translator.Lang = lang;
        const TReplaceResult result = translator.ReplaceStrings();
        for (const TReplaceMessage& m : result.Messages)
            out << m.Text << '\n';
        return result.Written.isEmpty() ? 1 : 0;
    } catch (const Exception& e) {
        err << e.Message() << '\n';
        return 1;
    }
}
