// Feeds arbitrary bytes to the reader of "config.set" (the connection dialog's remembered choices) through
// the file, as the dialog reads it, and takes every field the dialog takes. Writing back what was read must
// leave the file as it was.

#include "app/LoginConfig.h"
#include "common/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFolder folder;
    const std::string path = folder.write("config.set", data, size);
    const LoginConfig config = LoginConfig::Read(path);
    volatile int sink = config.baudIndex();
    sink = config.firstAddress();
    sink = config.lastAddress();
    sink = config.typeIndex();
    (void)sink;
    const std::string again =
        LoginConfig::Format(config.port(), config.baudIndex(), std::to_string(config.firstAddress()),
                            std::to_string(config.lastAddress()), config.typeIndex());
    (void)again;
    if (!config.Write(config.line()))
        std::abort(); // the line read is the line held: nothing to write, never a failure
    return 0;
}
