#pragma once
// Decoding of monitored register values.

#include <cstdint>

// The value of an address: DataLen 2 takes the first register as unsigned (DataType 1) or signed (2) 16-bit;
// DataLen 4 takes second register x 65536 + first register as unsigned (3) or signed (4) 32-bit. Any other
// combination gives 0.
std::int64_t CombineSampleRegisters(int DataLen, int DataType, const std::uint16_t* regs);

// The field a row shows: the whole value (sign included) when BitLen covers all 8 x DataLen bits; otherwise
// the value shifted right arithmetically by StartBit and masked to BitLen bits, where a BitLen of 1 or less
// gives one bit and 32 or more keeps every bit of the shifted value.
std::int64_t ExtractBitField(std::int64_t value, int DataLen, int StartBit, int BitLen);
