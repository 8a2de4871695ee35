#pragma once
// Folders a test needs: the source tree (fixtures, shipped data sources) and the complete program folder
// (build/bin, with the data files beside the executable). Compiled into every test by lumeto_test.

#include <string>

inline std::string SourceDir() {
    return LUMETO_SOURCE_DIR;
}
inline std::string BinDir() {
    return LUMETO_BIN_DIR;
}
