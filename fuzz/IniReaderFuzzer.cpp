// The settings reader on arbitrary bytes. An unchanged settings file written back reads as
// the same sections, keys and values; a value written reads back.
#include "FuzzSupport.h"

#include "Exception.h"
#include "IniFile.h"

#include <QStringList>

namespace {

using Snapshot = QList<QPair<QString, QStringList>>;

Snapshot Read(const IniFile& ini) {
    Snapshot s;
    for (const QString& section : ini.ReadSections()) {
        QStringList values;
        for (const QString& key : ini.ReadSection(section)) {
            values.append(key);
            values.append(ini.ReadString(section, key));
            (void)ini.ReadInteger(section, key, -1);
            (void)ini.ReadBool(section, key);
        }
        s.append({section, values});
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteFuzzFile(QStringLiteral("settings.ini"), data, size);
    IniFile ini(path);
    const Snapshot before = Read(ini);
    try {
        ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Written"), QStringLiteral("1 2"));
        ini.UpdateFile();
    } catch (const Exception& e) {
        FuzzFailure("the settings file could not be written", e.Message());
    }
    const IniFile again(path);
    if (again.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Written")) != u"1 2")
        FuzzFailure("a value written did not read back");
    // What was there before reads the same, apart from the one value written.
    Snapshot after = Read(again);
    for (auto& [section, values] : after) {
        if (section.compare(u"Fuzz", Qt::CaseInsensitive) != 0) continue;
        for (qsizetype i = 0; i + 1 < values.size(); i += 2)
            if (values[i].compare(u"Written", Qt::CaseInsensitive) == 0) {
                values.remove(i, 2);
                break;
            }
    }
    Snapshot expected = before;
    const bool hadFuzz = std::any_of(before.begin(), before.end(), [](const auto& s) {
        return s.first.compare(u"Fuzz", Qt::CaseInsensitive) == 0;
    });
    if (!hadFuzz) expected.append({QStringLiteral("Fuzz"), {}});
    if (after != expected) FuzzFailure("writing one value changed what the file held");
    return 0;
}
