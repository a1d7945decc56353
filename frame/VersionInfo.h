#pragma once
// The running program's version block and the caption made of it.

#include <QString>

struct TFileVersionInfo {
    QString Company;
    QString Description;
    QString Version;
    QString InternalName;
    QString Copyright;
    QString Comments;
    QString ProductName;
    QString ProductVersion;
};

const TFileVersionInfo& ProgramVersionInfo();

void InitVersion(const QString& title, const QString& fallbackVersion,
                 const QString& fallbackCopyright, int components, QString& versName,
                 QString& versDate);
bool GetFileVersion(const QString& fileName, TFileVersionInfo& info);
// What InitVersion makes of a version block (or of none): completes info and returns the
// caption "<internal name> (Version <number>)" with the number cut to that many components.
QString BuildVersionInfo(TFileVersionInfo& info, bool hasBlock, const QString& title,
                         const QString& fallbackVersion, const QString& fallbackCopyright,
                         int components);
QString ShortenVersion(const QString& version, int components);
// The running program's version block, compiled in from its build (see VersionBlock.cmake).
void SetProgramVersionBlock(const TFileVersionInfo& info);
