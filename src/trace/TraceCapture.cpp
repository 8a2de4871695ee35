#include "trace/TraceCapture.h"

#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "trace/TraceBlock.h"

#include <ctime>

namespace {

constexpr int kRingRegisters = TraceReg::kTraceRingLength;
constexpr int kBlock = 100;
constexpr int kBlocks = 11; // ten of 100 registers and one of 24

// How a failed ring read is reported: its tag and its own timeout text.
struct RingRead {
    const char* tag;
    const char* timeoutText;
};
constexpr RingRead kRingReads[4] = {
    {"0x20C4", "Trace对话框开启时通讯断开(0x20C4)!"},
    {"0x20C5", "Trace对话框开启时读取Data2数据0x4400时Modbus通讯断开(0x20C5)!"},
    {"0x20C6", "Trace对话框开启时读取Data3数据0x4800时Modbus通讯断开(0x20C6)!"},
    {"0x20C7", "Trace对话框开启时读取IO1数据0x4C00时Modbus通讯断开(0x20C7)!"},
};
constexpr const char* kMissingDefinition[3] = {
    "未找到Data1对应的反馈数据定义!",
    "未找到Data2对应的反馈数据定义!",
    "未找到Data3对应的反馈数据定义!",
};

TraceFetch Fail(int rc, const char* tag, const std::string& timeoutText = {}) {
    g_bPollTrace = 0;
    ReportLinkError(rc, tag, {.icon = MsgIcon::Warning, .timeoutText = timeoutText});
    return TraceFetch::Failed;
}

} // namespace

int TraceWindowStart(int triggerIndex, int priTrigger, bool highPrecision) {
    int start = triggerIndex * (highPrecision ? 2 : 1) - priTrigger * 10;
    if (start < 0)
        start += kRingRegisters;
    return start;
}

void DecodeTraceRings(const TraceRings& rings, int start, const TraceSettings& s,
                      const std::array<int, 3>& dataTypes, TraceCaptureData& out) {
    // A start outside the ring (a trigger index the drive should not report) still cuts a full window.
    start = ((start % kRingRegisters) + kRingRegisters) % kRingRegisters;
    auto at = [&](int ring, int i) -> uint16_t {
        const std::vector<uint16_t>& r = rings[ring];
        return r.size() == kRingRegisters ? r[(start + i) % kRingRegisters] : 0;
    };
    for (auto& v : out.data)
        v.clear();
    for (auto& v : out.io)
        v.clear();
    const bool wide = s.HighPrecision != 0;
    const int step = wide ? 2 : 1;
    for (int i = 0; i < 1000; i += step) {
        for (int k = 0; k < 3; ++k) {
            if (s.dataAddress(k) == 0)
                continue;
            int value;
            if (wide)
                value = static_cast<int32_t>(static_cast<uint32_t>(at(k, i + 1)) << 16 | at(k, i));
            else if (dataTypes[k] == 0)
                value = static_cast<int16_t>(at(k, i));
            else
                value = at(k, i);
            out.data[k].push_back(value);
        }
        const uint16_t word = at(3, i);
        for (int k = 0; k < 3; ++k)
            if (s.ioAddress(k) != 0)
                out.io[k].push_back((word >> k) & 1);
    }
}

std::string TraceTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%y%m%d %H:%M:%S", &local);
    return text;
}

TraceFetch FetchTraceCapture(const TraceSettings& s, TraceCaptureData& out) {
    uint16_t status = 0;
    if (const int rc = ReadRegisters(TraceReg::kCaptureStatus, 1, &status))
        return Fail(rc, "0x20C3");
    if (status != TraceReg::kStatusComplete)
        return TraceFetch::NotComplete;
    out.stamp = TraceTimeStamp();

    std::array<int, 3> dataTypes{};
    const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    for (int k = 0; k < 3; ++k) {
        const int address = s.dataAddress(k);
        if (address == 0)
            continue;
        const CDataFeedback* def = nullptr;
        if (manager) {
            const auto it = manager->m_mapDataFeedbacks.find(address);
            if (it != manager->m_mapDataFeedbacks.end())
                def = &it->second;
        }
        if (!def) {
            g_bPollTrace = 0;
            // No box while holding the lock: a GUI handler waiting for it would stall behind the box.
            CommLock::UnlockAll release(*g_hCommMutex);
            ShowMessage(kMissingDefinition[k], MsgIcon::Error);
            return TraceFetch::Failed;
        }
        dataTypes[k] = def->DataType;
    }

    TraceRings rings;
    const bool used[4] = {s.TraceData1 != 0, s.TraceData2 != 0, s.TraceData3 != 0, s.anyIO()};
    for (int ring = 0; ring < 4; ++ring)
        if (used[ring])
            rings[ring].assign(kRingRegisters, 0);
    for (int b = 0; b < kBlocks; ++b) {
        const int count = b < kBlocks - 1 ? kBlock : kRingRegisters - kBlock * (kBlocks - 1);
        for (int ring = 0; ring < 4; ++ring) {
            if (!used[ring])
                continue;
            const int address = TraceReg::kRingBase + ring * kRingRegisters + kBlock * b;
            if (const int rc = ReadRegisters(address, count, rings[ring].data() + kBlock * b))
                return Fail(rc, kRingReads[ring].tag, kRingReads[ring].timeoutText);
        }
    }

    uint16_t triggerIndex = 0;
    if (const int rc = ReadRegisters(TraceReg::kTriggerIndex, 1, &triggerIndex))
        return Fail(rc, "0x20CA");
    DecodeTraceRings(rings, TraceWindowStart(triggerIndex, s.PriTrigger, s.HighPrecision != 0), s, dataTypes,
                     out);
    return TraceFetch::Complete;
}
