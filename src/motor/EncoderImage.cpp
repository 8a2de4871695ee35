#include "motor/EncoderImage.h"

#include "motor/MotorParamTable.h"
#include "motor/MotorValueText.h"

namespace {
uint8_t ByteSum(uint16_t word) {
    return static_cast<uint8_t>((word & 0xFF) + (word >> 8));
}
} // namespace

EncoderImageResult BuildEncoderImage(const std::vector<MotorListRow>& list, int voltageClass,
                                     int singleTurnBits) {
    EncoderImageResult r;
    r.words[0] = voltageClass == 2 ? 0x5200 : 0x5100;
    uint8_t check = ByteSum(r.words[0]);
    const std::vector<MotorListRow> rows = MotorParaFile::CollectRows(list, true);
    if (rows.empty())
        return r;
    int found = 0;
    for (const MotorListRow& row : rows) {
        const int reg = ParamNumberAddress(row.number);
        const uint32_t value = MotorText::ParseValueText(row.after);
        int word = -1;
        uint16_t content = 0;
        if (reg == 0xE00) {
            word = 1;
            content =
                static_cast<uint16_t>(((value & 0xFFFF) >> 12 << 8) | static_cast<unsigned>(singleTurnBits));
        } else if (reg >= 0xF02 && reg <= 0xF1F) {
            word = reg - 0xF00;
            content = static_cast<uint16_t>(value);
        }
        if (word < 0)
            continue;
        r.words[word] = content;
        check = static_cast<uint8_t>(check + ByteSum(content));
        ++found;
    }
    if (found < 31) {
        r.outcome = EncoderImageResult::MissingParameters;
        return r;
    }
    r.words[39] = static_cast<uint16_t>(0x5A00 | check);
    r.outcome = EncoderImageResult::Built;
    return r;
}
