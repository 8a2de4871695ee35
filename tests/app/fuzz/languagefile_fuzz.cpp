// Feeds arbitrary bytes to the reader of "lan.set" (the interface language) through the file, as start-up
// reads it. The answer is always one of the two languages, and a file that did not name one is rewritten to
// hold the default alone.

#include "app/LanguageFile.h"
#include "common/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFolder folder;
    const std::string path = folder.write("lan.set", data, size);
    const std::string language = SettleLanguageFile(path, "English");
    if (language != "English" && language != "Chinese")
        std::abort();
    std::ifstream in(path, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    if (kept.str() != language && kept.str().rfind(language, 0) != 0)
        std::abort(); // the file names the language in use
    return 0;
}
