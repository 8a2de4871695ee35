// Feeds arbitrary bytes to the reader of "ServoType.xml" (the drive types offered for offline work)
// through the file, as the connection dialog reads it.

#include "app/CServoType.h"
#include "common/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFolder folder;
    const std::string path = folder.write("ServoType.xml", data, size);
    std::vector<CServoType> types;
    if (LoadServoTypes(path, types))
        for (const CServoType& t : types)
            (void)(t.m_strName.size() + static_cast<std::size_t>(t.m_nId));
    return 0;
}
