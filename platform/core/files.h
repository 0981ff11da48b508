#pragma once
// File helpers over raw bytes.

#include <QString>
#include <string>
#include <string_view>

namespace files {

// Reads the whole file. On failure returns false and puts the system's
// reason into *error.
bool ReadAll(const QString& path, std::string& out, QString* error);

// Writes the data to a temporary file in the same folder and renames it
// over `path`, so that a failed write leaves the old file as it was.
bool WriteAtomic(const QString& path, std::string_view data, QString* error);

}  // namespace files
