// lumeto-dbscramble <source.xml> <stored file>
// Checks that the source is well-formed XML, so that a broken source fails the build rather than the
// program's start, and writes it in the stored (scrambled) form.

#include "model/DefinitionFile.h"

#include <tinyxml2.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumeto-dbscramble <source.xml> <stored file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "lumeto-dbscramble: cannot open %s\n", argv[1]);
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        std::fprintf(stderr, "%s:%d: error: %s\n", argv[1], doc.ErrorLineNum(), doc.ErrorStr());
        return 1;
    }
    model::ScrambleDefinitionBytes(bytes);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "lumeto-dbscramble: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
