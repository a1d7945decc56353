#pragma once
// Icon sets from zip archives. An icon style chosen on the command line ("-design:plain") or
// in the shared configuration file replaces the built-in pictures of the windows' SVG image
// lists by the SVG files of the same name from archives beside the program: one archive per
// icon group and style, "<images>/<group>-<style>.zip". The archives are read into memory
// once at start-up and applied to each window's lists when the window is created.

#include "platform/ZipReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class SvgImageList;

// Indexed by the icon style; style 0 keeps the built-in icons.
inline const QStringList IconStyles{QStringLiteral("none"), QStringLiteral("plain")};

// One registered icon set: the archive's bytes and the reader opened on them.
class TZipImages {
public:
    QByteArray Data;
    QString ImgGroup;
    // Null when the file was empty, unreadable or not a zip archive.
    std::unique_ptr<ZipReader> ZipFile;
};

class TZipImageCollection {
public:
    // Registers the archive of a group; null, and nothing registered, when the file does not
    // exist.
    TZipImages* AddZipImages(const QString& group, const QString& fileName);
    // The archive of the first set registered for the group (letter case ignored), or null.
    const ZipReader* GetZipFile(const QString& group) const;

    int Count() const { return int(FItems.size()); }
    const TZipImages& Item(int index) const { return *FItems.at(size_t(index)); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TZipImages>> FItems;
};

TZipImageCollection& ZipImageCollection();
QString ImageDir();
int IconStyle();

// The style from the "design" option of the command line (args without the program), else
// from the configuration file's "Config"/"IconStyle", else 0.
int GetIconStyle();
int GetIconStyle(const QStringList& args, const QString& configFileName);

// The archive file of a group for the current folder and style.
QString IconSetFileName(const QString& group);

// Chooses the style and registers the archives of "default" and of the given groups; the
// folder is found by DataPath (beside the program, else in the installed data folder) unless
// absolute.
void LoadIconSets(const QString& folder, const QStringList& groups);
void LoadIconSets(const QString& folder, const QStringList& groups, const QStringList& args);

// Replaces, in every list, each item's picture by the archive entry "<icon name>.svg" of the
// group ("default" when empty). Items without an entry keep theirs.
void ApplyIconSet(const QString& group, const QList<SvgImageList*>& lists);
