#pragma once
// Modbus RTU framing: the CRC and the length of a request frame from its first bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Rtu {

constexpr int kMaxReadRegs = 125;
constexpr int kMaxWriteRegs = 123;

uint16_t Crc16(const uint8_t* data, size_t size);
// Appends the CRC, low byte first.
void AppendCrc(std::vector<uint8_t>& frame);
bool CrcOk(const uint8_t* frame, size_t size);

// The full length of the request that starts the buffer: > 0 once known, 0 while more bytes are needed,
// -1 for a function whose length we cannot know (the frame then ends at the line's silence).
int RequestLength(const uint8_t* data, size_t size);

// An exception reply: slave, function | 0x80, code, CRC.
std::vector<uint8_t> ExceptionReply(int slave, int function, int code);

} // namespace Rtu
