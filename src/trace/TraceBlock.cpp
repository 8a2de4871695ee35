#include "trace/TraceBlock.h"

#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "model/FeedbackScaling.h"
#include "trace/TraceCodes.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string Tag(int tag) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", tag);
    return text;
}

std::vector<uint16_t> TwoWords(int value) {
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<uint16_t>(bits & 0xFFFF), static_cast<uint16_t>(bits >> 16)};
}

// The tags of each kind of sequence, in the order of the writes from step 2 on.
struct ArmTags {
    int first; // tag of step 1 (Start only)
    int mode;  // 0x2100; the following four steps count on from it, then the twelve channel registers
    int preTrigger;
    int triggerA;
    int levelA;
    int condition;
    int triggerB;
    int levelB;
    int stop;      // 0x2006 <- 0; function and command follow
    int quietTags; // the first tags of this kind that report without an icon
};

constexpr ArmTags kStartTags{0x1149, 0x114A, 0x115A, 0x115B, 0x0016, 0x115C, 0x115D, 0x0017, 0x115E, 1};
constexpr ArmTags kRearmTags{0, 0x1131, 0x1141, 0x1142, 0x0014, 0x1143, 0x1144, 0x0015, 0x1145, 2};

} // namespace

int TracePreTriggerSamples(int priTrigger, bool highPrecision) {
    const int k = highPrecision ? 500 : 1000;
    return static_cast<int>(priTrigger * k * 0.01);
}

double TraceTriggerFactor(const TraceSettings& s, int triggerWord, const ScaleWords& words) {
    if (triggerWord == 0)
        return 1.0;
    const int channel = TraceCode::ChannelOfWord(triggerWord);
    const int address = channel == 0 ? s.TraceData1 : channel == 1 ? s.TraceData2 : s.TraceData3;
    const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    if (address == 0 || !manager)
        return 1.0;
    const auto it = manager->m_mapDataFeedbacks.find(address);
    return it == manager->m_mapDataFeedbacks.end() ? 1.0 : GetComputeFactor(it->second.Compute, words);
}

int TraceEncodeLevel(int level, bool highPrecision, double factor) {
    // A definition with the factor 0 would divide by zero; its level goes to the drive unscaled.
    if (factor == 0.0 || !std::isfinite(factor))
        factor = 1.0;
    const long long scaled = static_cast<long long>(level) * (highPrecision ? 1024 : 1);
    const double value = std::trunc(static_cast<double>(scaled) / factor);
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
}

bool TraceLevelFits(int level, bool highPrecision, double factor) {
    if (factor == 0.0 || !std::isfinite(factor))
        factor = 1.0;
    const double value = std::trunc(static_cast<double>(level) * (highPrecision ? 1024 : 1) / factor);
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

std::vector<TraceBlockWrite> TraceArmSequence(const TraceSettings& s, int levelA, int levelB,
                                              TraceArmKind kind) {
    const ArmTags& t = kind == TraceArmKind::Start ? kStartTags : kRearmTags;
    std::vector<TraceBlockWrite> w;
    int quiet = t.quietTags;
    auto add = [&](int address, std::vector<uint16_t> values, int tag) {
        w.push_back({address, std::move(values), Tag(tag), quiet > 0 ? MsgIcon::None : MsgIcon::Error});
        --quiet;
    };
    auto one = [&](int address, int value, int tag) { add(address, {static_cast<uint16_t>(value)}, tag); };

    if (kind == TraceArmKind::Start)
        one(TraceReg::kFunction, TraceReg::kFunctionStop, t.first);
    one(TraceReg::kCaptureMode, TraceReg::kModeTriggered, t.mode);
    one(TraceReg::kSampleFormat, s.HighPrecision ? TraceReg::kFormat32 : TraceReg::kFormat16, t.mode + 1);
    one(TraceReg::kSamplingCycle, s.SamplingCycle, t.mode + 2);
    one(TraceReg::kRingLength, TraceReg::kTraceRingLength, t.mode + 3);
    int tag = t.mode + 4;
    for (int k = 0; k < 3; ++k) {
        one(TraceReg::kDataCompanion + k, 0, tag++);
        one(TraceReg::kDataSource + k, s.dataAddress(k), tag++);
        one(TraceReg::kIOCompanion + k, 0, tag++);
        one(TraceReg::kIOSource + k, s.ioAddress(k), tag++);
    }
    one(TraceReg::kPreTrigger, TracePreTriggerSamples(s.PriTrigger, s.HighPrecision != 0), t.preTrigger);
    one(TraceReg::kTriggerA, s.TriggerA, t.triggerA);
    add(TraceReg::kTriggerALevel, TwoWords(levelA), t.levelA);
    one(TraceReg::kTriggerCondition, s.TriggerCondition, t.condition);
    one(TraceReg::kTriggerB, s.TriggerB, t.triggerB);
    add(TraceReg::kTriggerBLevel, TwoWords(levelB), t.levelB);
    one(TraceReg::kFunction, TraceReg::kFunctionStop, t.stop);
    one(TraceReg::kFunction, TraceReg::kFunctionTrace, t.stop + 1);
    one(TraceReg::kCommand, TraceReg::kCommandStart, t.stop + 2);
    return w;
}

int WriteTraceSequence(const std::vector<TraceBlockWrite>& writes,
                       const std::function<void()>& beforeReport) {
    for (const TraceBlockWrite& w : writes) {
        const int rc = w.values.size() == 1
                           ? WriteRegister(w.address, w.values[0])
                           : WriteRegisters(w.address, static_cast<int>(w.values.size()), w.values.data());
        if (rc != 0) {
            if (beforeReport)
                beforeReport();
            ReportLinkError(rc, w.tag, {.icon = w.icon});
            return rc;
        }
    }
    return 0;
}
