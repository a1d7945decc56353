#pragma once
// Shared by the fuzz targets: readers that take a file name get the input as a file in a
// private folder (in memory where /dev/shm exists), removed when the process ends.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The private folder of this process.
QString FuzzDir();
// Writes the bytes to FuzzDir()/name and returns the path.
QString WriteFuzzFile(const QString& name, const uint8_t* data, size_t size);
QString WriteFuzzFile(const QString& name, const QByteArray& data);
// Removes everything in FuzzDir(), so no input sees what an earlier one left.
void ClearFuzzDir();

// Stops the run with a message: an input broke a property every input must keep.
[[noreturn]] void FuzzFailure(const char* what, const QString& detail = {});
