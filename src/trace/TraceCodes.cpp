#include "trace/TraceCodes.h"

#include "shell/Globals.h"

namespace TraceCode {

int EdgeCodeOfPosition(int position) {
    return position >= 0 && position < 5 ? kEdgeCodes[position] : kEdgeCodes[0];
}

int PositionOfEdgeCode(int code) {
    for (int i = 0; i < 5; ++i)
        if (kEdgeCodes[i] == code)
            return i;
    return 0;
}

int ChannelIndexOfCode(int code) {
    for (int i = 0; i < 6; ++i)
        if (kChannelCodes[i] == code)
            return i;
    return -1;
}

std::string ConditionText(int condition) {
    if (condition == kConditionA)
        return Tr("触发A", "Trigger A");
    if (condition == kConditionAAndB)
        return Tr("触发A且B", "Trigger A and B");
    return Tr("触发A或B", "Trigger A or B");
}

std::string EdgeText(int code) {
    switch (code) {
    case 0x1F:
        return Tr("上升边界", "Rising Edge");
    case 0x2F:
        return Tr("下降边界", "Falling Edge");
    case 0x3F:
        return Tr("改变边界", "Changing Edge");
    case 0x4F:
        return Tr("上触发", "Above Trigger Lv");
    case 0x5F:
        return Tr("下触发", "Below Trigger Lv");
    default:
        return {};
    }
}

std::string NoTriggerText() {
    return Tr("无触发", "No Trigger");
}

} // namespace TraceCode
