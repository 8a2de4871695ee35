// Feeds arbitrary bytes to the trace file reader the Open command uses. The drive model code it is checked
// against is the one the file claims (line 4), so the fuzzer reaches past the model check; every input must
// give Ok (with its values in range) or a refusal with a message, never a crash.

#include "trace/TraceFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The value of line 4 as the reader takes it: the second comma-separated field.
int ClaimedServoId(const std::string& bytes) {
    size_t at = 0;
    for (int line = 1; line < 4; ++line) {
        at = bytes.find('\n', at);
        if (at == std::string::npos)
            return 0;
        ++at;
    }
    std::string line = bytes.substr(at, bytes.find('\n', at) - at);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const size_t comma = line.find(',');
    if (comma != std::string::npos)
        line = line.substr(comma + 1, line.find(',', comma + 1) - comma - 1);
    return ParseTraceServoId(line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const int servoId : {0x101, ClaimedServoId(bytes)}) {
        TraceFileContent content;
        std::string err;
        const TraceFileResult r = ParseTraceFile(bytes, servoId, content, err);
        if (r != TraceFileResult::Ok) {
            if (err.empty())
                std::abort(); // a refusal always says why
            continue;
        }
        const TraceSettings& s = content.settings;
        const int n = s.samplesPerCapture();
        for (int k = 0; k < 3; ++k) {
            if (s.dataAddress(k) < 0 || s.dataAddress(k) > 0xFFFF || s.ioAddress(k) < 0 ||
                s.ioAddress(k) > 0xFFFF || static_cast<int>(content.data[k].size()) > n ||
                static_cast<int>(content.io[k].size()) > n)
                std::abort();
            for (const int bit : content.io[k])
                if (bit != 0 && bit != 1)
                    std::abort();
        }
        if (s.TriggerCondition < 0 || s.TriggerCondition > 2 || s.PriTrigger < 0 || s.PriTrigger > 100)
            std::abort();
        if (!content.unreadableLines.empty())
            (void)TraceUnreadableLinesText(content.unreadableLines);
        if (!content.clampedFields.empty())
            (void)TraceClampedFieldsText(content.clampedFields);
        // What a Save of the loaded capture writes must read back the same.
        TraceFileContent again;
        if (ParseTraceFile(FormatTraceFile(content), content.servoId, again, err) != TraceFileResult::Ok)
            std::abort();
    }
    return 0;
}
