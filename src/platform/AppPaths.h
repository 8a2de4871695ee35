#pragma once
// Where the program's own files live: the folder of the executable (data files, "lan.set", "config.set").
// Tests point it at a folder of their own.

#include <string>

namespace AppPaths {
// The executable's folder, without a trailing separator.
std::string exeDir();
// A file beside the executable.
std::string exeFile(const std::string& name);
// Overrides exeDir() (empty restores the real folder).
void setExeDirOverride(const std::string& dir);
} // namespace AppPaths
