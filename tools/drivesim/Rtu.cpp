#include "drivesim/Rtu.h"

namespace Rtu {

uint16_t Crc16(const uint8_t* data, size_t size) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

void AppendCrc(std::vector<uint8_t>& frame) {
    const uint16_t crc = Crc16(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

bool CrcOk(const uint8_t* frame, size_t size) {
    if (size < 4)
        return false;
    const uint16_t crc = Crc16(frame, size - 2);
    return frame[size - 2] == (crc & 0xFF) && frame[size - 1] == (crc >> 8);
}

int RequestLength(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    switch (data[1]) {
    case 3: // slave, function, address, count, CRC
    case 6: // slave, function, address, value, CRC
        return 8;
    case 16: // slave, function, address, count, byte count, data, CRC
        return size < 7 ? 0 : 9 + data[6];
    default:
        return -1;
    }
}

std::vector<uint8_t> ExceptionReply(int slave, int function, int code) {
    std::vector<uint8_t> reply{static_cast<uint8_t>(slave), static_cast<uint8_t>(function | 0x80),
                               static_cast<uint8_t>(code)};
    AppendCrc(reply);
    return reply;
}

} // namespace Rtu
