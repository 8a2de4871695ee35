#pragma once
// Folders a test needs: the source tree (fixtures, shipped data sources) and the complete program folder
// (build/bin, with the data files beside the executable). Compiled into every test by lumeto_test.

#include <filesystem>
#include <string>

inline std::string SourceDir() {
    return LUMETO_SOURCE_DIR;
}
inline std::string BinDir() {
    return LUMETO_BIN_DIR;
}

// Where a test leaves a picture for a person to look at: a folder of the system's temporary folder, never
// the source or build tree. The folder is made when missing.
inline std::string TestPicturePath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lumeto-test-pictures";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / name).string();
}
