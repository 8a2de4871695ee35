#include "model/SampleValue.h"

std::int64_t CombineSampleRegisters(int DataLen, int DataType, const std::uint16_t* regs) {
    if (DataLen == 2) {
        if (DataType == 1)
            return regs[0];
        if (DataType == 2)
            return static_cast<std::int16_t>(regs[0]);
        return 0;
    }
    if (DataLen == 4) {
        const std::uint32_t word = static_cast<std::uint32_t>(regs[1]) << 16 | regs[0];
        if (DataType == 3)
            return word;
        if (DataType == 4)
            return static_cast<std::int32_t>(word);
    }
    return 0;
}

std::int64_t ExtractBitField(std::int64_t value, int DataLen, int StartBit, int BitLen) {
    if (BitLen == 8 * DataLen)
        return value;
    // A field start beyond the value's bits only leaves copies of the sign bit.
    std::int64_t shifted;
    if (StartBit <= 0)
        shifted = value;
    else if (StartBit >= 64)
        shifted = value < 0 ? -1 : 0;
    else
        shifted = value >> StartBit;
    // The mask is a 32-bit signed word: 2^BitLen - 1 up to 31 bits, all 32 bits (that is -1) from 32 on,
    // so that its sign widens it to all 64 bits.
    std::int32_t mask = -1;
    if (BitLen <= 1)
        mask = 1;
    else if (BitLen < 32)
        mask = static_cast<std::int32_t>((std::uint32_t{1} << BitLen) - 1);
    return shifted & static_cast<std::int64_t>(mask);
}
