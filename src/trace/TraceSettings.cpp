#include "trace/TraceSettings.h"

namespace {
// Pointers to the fields in block order, so that index access and the array form cannot drift apart.
constexpr int TraceSettings::*kFieldOrder[TraceSettings::kFields] = {
    &TraceSettings::SamplingCycle,     &TraceSettings::HighPrecision, &TraceSettings::TraceData1,
    &TraceSettings::TraceData2,        &TraceSettings::TraceData3,    &TraceSettings::TraceIO1,
    &TraceSettings::TraceIO2,          &TraceSettings::TraceIO3,      &TraceSettings::PriTrigger,
    &TraceSettings::TriggerCondition,  &TraceSettings::TriggerA,      &TraceSettings::TriggerA_Level,
    &TraceSettings::TriggerA_EdgeType, &TraceSettings::TriggerB,      &TraceSettings::TriggerB_Level,
    &TraceSettings::TriggerB_EdgeType,
};
} // namespace

int& TraceSettings::field(int index) {
    return this->*kFieldOrder[index];
}

int TraceSettings::field(int index) const {
    return this->*kFieldOrder[index];
}

std::array<int, TraceSettings::kFields> TraceSettings::toArray() const {
    std::array<int, kFields> values{};
    for (int i = 0; i < kFields; ++i)
        values[i] = field(i);
    return values;
}

TraceSettings TraceSettings::fromArray(const std::array<int, kFields>& values) {
    TraceSettings s;
    for (int i = 0; i < kFields; ++i)
        s.field(i) = values[i];
    return s;
}

int TraceSettings::dataAddress(int k) const {
    return k == 0 ? TraceData1 : k == 1 ? TraceData2 : TraceData3;
}

int TraceSettings::ioAddress(int k) const {
    return k == 0 ? TraceIO1 : k == 1 ? TraceIO2 : TraceIO3;
}
