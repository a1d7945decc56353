// The settings reader on arbitrary bytes. Writing one value and saving gives a file that
// reads back with that value and everything else as it was.
#include "fuzz/FuzzSupport.h"

#include "platform/Exception.h"
#include "platform/IniFile.h"

#include <QStringList>

namespace {

const QString Section = QStringLiteral("Fuzz");
const QString Key = QStringLiteral("Written");

// Every section with its keys and values, leaving out the value the target writes (and its
// section, when nothing else is in it).
QList<QPair<QString, QStringList>> Read(const IniFile& ini) {
    QList<QPair<QString, QStringList>> s;
    for (const QString& section : ini.ReadSections()) {
        const bool ours = section.compare(Section, Qt::CaseInsensitive) == 0;
        QStringList values;
        for (const QString& key : ini.ReadSection(section)) {
            (void)ini.ReadInteger(section, key, -1);
            (void)ini.ReadBool(section, key);
            if (ours && key.compare(Key, Qt::CaseInsensitive) == 0) continue;
            values.append(key);
            values.append(ini.ReadString(section, key));
        }
        if (!ours || !values.isEmpty()) s.append({section, values});
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteFuzzFile(QStringLiteral("settings.ini"), data, size);
    IniFile ini(path);
    const auto before = Read(ini);
    try {
        ini.WriteString(Section, Key, QStringLiteral("1 2"));
        ini.UpdateFile();
    } catch (const Exception& e) {
        FuzzFailure("the settings file could not be written", e.Message());
    }
    const IniFile again(path);
    if (again.ReadString(Section, Key) != u"1 2") FuzzFailure("a value written did not read back");
    if (Read(again) != before) FuzzFailure("writing one value changed what the file held");
    return 0;
}
