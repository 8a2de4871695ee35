#include "model/DefinitionFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace model {

void ScrambleDefinitionBytes(std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^
                                     kDefinitionKey[i % kDefinitionKey.size()]);
}

std::string DefinitionFilePath(const std::string& exeDir, const std::string& fileName) {
    // Config.xml may name a file in a subfolder the way the original's folders were written ("CN\a.xml").
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    return (std::filesystem::path(exeDir) / "Database" / name).string();
}

int ReadDefinitionFile(const std::string& exeDir, const std::string& fileName, std::string& clearText,
                       std::string& errText) {
    const std::string path = DefinitionFilePath(exeDir, fileName);
    // An empty file name leaves the folder itself, which opens but cannot be read as a file.
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec))
        in.open(path, std::ios::binary);
    std::string bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        errText = "Parameter manager creation failed: cannot open \"" + path + "\"";
        return 0;
    }
    ScrambleDefinitionBytes(bytes);
    clearText = std::move(bytes);
    return 1;
}

} // namespace model
