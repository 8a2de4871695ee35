// Feeds arbitrary bytes to the reader of "InterfaceSetting.xml" (which interface file each language uses)
// through the file in a program folder, as start-up reads it: once with the language the file names and
// once with a language given. The interface file it names is not followed; its own target reads it.

#include "common/FuzzFolder.h"
#include "platform/MessageSink.h"
#include "uitext/InterfaceFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFolder folder;
    static RecordingMessageSink messages;
    static const ScopedMessageSink scoped(messages);
    folder.write("InterfaceSetting.xml", data, size);
    for (const char* language : {"", "English"}) {
        std::string err, used, file;
        const int ok = InterfaceFiles::LoadInterfaceSetting(folder.dir(), language, err, used, file);
        if (!ok && err.empty())
            std::abort(); // a refusal always says why
    }
    messages.clear();
    return 0;
}
