/*
 * Chooses an icon style, reads the matching zip archives into memory and puts their SVG files in
 * place of the pictures in image lists. Folder, style and archives live in one state object shared
 * by the whole program. LoadIconSets must run before ApplyIconSet: until then the style is 0 and
 * ApplyIconSet returns at once.
 */
#include "frame/ImageLoader.h"

#include "frame/Environment.h"
#include "platform/IniFile.h"
#include "platform/SvgImageList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

struct LoaderState {
    QString ImageDir;
    int Style = 0;
    TZipImageCollection Collection;
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

} // namespace

TZipImages* TZipImageCollection::AddZipImages(const QString& group, const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) return nullptr;
    auto item = std::make_unique<TZipImages>();
    item->ImgGroup = group;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) item->Data = file.readAll();
    if (!item->Data.isEmpty()) {
        auto reader = std::make_unique<ZipReader>();
        // A file that is not a zip archive leaves its group with the built-in icons.
        if (reader->Open(item->Data)) item->ZipFile = std::move(reader);
    }
    // The set is registered even without a usable archive. Items are held by pointer, so the
    // address returned and the Data member the reader was opened on stay put as the vector grows.
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

const ZipReader* TZipImageCollection::GetZipFile(const QString& group) const {
    // The first match decides, even when its archive is null; later sets of the same group are not
    // tried.
    for (const auto& item : FItems)
        if (item->ImgGroup.compare(group, Qt::CaseInsensitive) == 0) return item->ZipFile.get();
    return nullptr;
}

TZipImageCollection& ZipImageCollection() {
    return State().Collection;
}
QString ImageDir() {
    return State().ImageDir;
}
int IconStyle() {
    return State().Style;
}

int GetIconStyle(const QStringList& args, const QString& configFileName) {
    bool given = false;
    QString design;
    for (const QString& arg : args) {
        if (!IsOption(arg)) continue;
        QString value = arg.mid(1);
        if (ReadOptionValue(value, QStringLiteral("design"))) {
            // A later design option overrides an earlier one.
            design = value;
            given = true;
        }
    }
    if (given) {
        int style = 0;
        const QString typed = design.toLower();
        // The name may be shortened: "pl" equals the first two letters of "plain" and gives 1. An
        // unknown name gives 0 without asking the configuration file, and an empty one matches
        // each name, so the last style, 1, is kept.
        for (int i = 0; i < IconStyles.size(); ++i)
            if (typed == IconStyles[i].left(typed.size())) style = i;
        return style;
    }
    if (!configFileName.isEmpty() && QFileInfo::exists(configFileName))
        return IniFile(configFileName)
            .ReadInteger(QStringLiteral("Config"), QStringLiteral("IconStyle"), 0);
    return 0;
}

int GetIconStyle() {
    QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if (!args.isEmpty()) args.removeFirst();
    return GetIconStyle(args, ConfigFileName());
}

QString IconSetFileName(const QString& group) {
    const int style = IconStyle();
    // The empty name returned for a style outside the table is not a file, so AddZipImages would
    // register nothing for it. Style 1 and group "default" give "default-plain.zip".
    if (style < 0 || style >= IconStyles.size()) return {};
    return JoinPath(DataPath(ImageDir()),
                    group + u'-' + IconStyles[style] + QStringLiteral(".zip"));
}

void LoadIconSets(const QString& folder, const QStringList& groups, const QStringList& args) {
    LoaderState& state = State();
    // Folder and style are stored first because IconSetFileName reads both back from the state.
    state.ImageDir = folder;
    state.Style = GetIconStyle(args, ConfigFileName());
    // A stored style outside the table selects no archive.
    if (state.Style < 0 || state.Style >= IconStyles.size()) return;
    state.Collection.AddZipImages(QStringLiteral("default"),
                                  IconSetFileName(QStringLiteral("default")));
    for (const QString& group : groups)
        state.Collection.AddZipImages(group, IconSetFileName(group));
}

void LoadIconSets(const QString& folder, const QStringList& groups) {
    QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if (!args.isEmpty()) args.removeFirst();
    LoadIconSets(folder, groups, args);
}

void ApplyIconSet(const QString& group, const QList<SvgImageList*>& lists) {
    if (IconStyle() == 0) return;
    // Only an empty group means "default"; a named group without an archive does not fall back to
    // it and keeps its pictures.
    const ZipReader* zip =
        ZipImageCollection().GetZipFile(group.isEmpty() ? QStringLiteral("default") : group);
    if (!zip) return;
    for (SvgImageList* list : lists) {
        if (!list) continue;
        for (int i = 0; i < list->Count(); ++i) {
            QByteArray svg;
            if (zip->ReadRootEntry(list->IconName(i) + QStringLiteral(".svg"), svg))
                list->SetSvgText(i, svg);
        }
    }
}
