#include "app/BusScanner.h"

#include "link/DriveFamily.h"
#include "link/ModbusLink.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <modbus/modbus.h>
#include <thread>
#include <tuple>

namespace {

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string ReadText(int address, int count, int& rc) {
    std::uint16_t regs[32] = {};
    rc = ReadRegisters(address, count, regs);
    if (rc != 0)
        return {};
    char text[2 * 32 + 1];
    RegistersToText(regs, count, text);
    return text;
}

// The drive model block is 16 registers; its text is the first 8.
int ReadModelText(ScanRow& row) {
    std::uint16_t model[16] = {};
    if (const int rc = ReadRegisters(0xC800, 16, model))
        return rc;
    char modelText[2 * 8 + 1];
    RegistersToText(model, 8, modelText);
    row.driveModel = modelText;
    return 0;
}

// Probes one address; false when a read failed or the drive is not ours.
bool Probe(modbus_t* ctx, int address, ScanRow& row, bool& foreign) {
    if (modbus_set_slave(ctx, address) == -1)
        return false;
    modbus_set_debug(ctx, 0);
    modbus_set_response_timeout(ctx, 0, 200000);
    g_bConnected = 1;
    int rc = 0;
    row.address = address;
    if (ReadModelText(row) != 0)
        return false;
    Sleep(10);
    row.motorModel = ReadText(0xC811, 11, rc);
    if (rc != 0)
        return false;
    Sleep(10);
    std::uint16_t code = 0;
    if (ReadRegisters(0xC000, 1, &code) != 0)
        return false;
    row.modelCode = code;
    Sleep(10);
    row.axisName = ReadText(0x3000, 16, rc);
    if (rc != 0)
        return false;
    Sleep(10);
    const std::string identification = ReadText(0xC700, 16, rc);
    if (rc != 0)
        return false;
    foreign = !DriveFamily::IsFamilyIdentText(identification);
    return !foreign;
}

} // namespace

std::string BusScanner::DeviceName(const std::string& port) {
#ifdef _WIN32
    // Ports numbered 10 and above open only under their device path there.
    if (port.rfind("COM", 0) == 0 && std::atoi(port.c_str() + 3) >= 10)
        return "\\\\.\\" + port;
#endif
    return port;
}

std::pair<int, int> BusScanner::Range(int first, int last) {
    if (first > last)
        std::swap(first, last);
    return {std::clamp(first, 1, 247), std::clamp(last, 1, 247)};
}

bool BusScanner::Run(const std::string& deviceName, int baud, int first, int last, const Callbacks& cb,
                     std::string* errText, int* errNo) {
    const ScanOwnsLink owned;
    CloseModbusContext();
    std::tie(first, last) = Range(first, last);

    modbus_t* ctx = nullptr;
    std::string err;
    if (!CreateModbusContext(&ctx, deviceName, baud, 'N', 8, 1, err)) {
        if (errText)
            *errText = err;
        if (errNo)
            *errNo = 0;
        return false;
    }
    modbus_set_debug(ctx, 0);
    if (modbus_connect(ctx) == -1) {
        const int openErrno = errno;
        if (errText)
            *errText = std::strerror(openErrno);
        if (errNo)
            *errNo = openErrno;
        CloseModbusContext();
        return false;
    }
    cb.progress(5);
    const int n = last - first + 1;
    for (int a = first; a <= last; ++a) {
        if (cb.cancelled && cb.cancelled())
            break;
        const int k = a - first + 1;
        Sleep(50);
        cb.progress(5 + 90 * k / n);
        ScanRow row;
        bool foreign = false;
        if (Probe(ctx, a, row, foreign)) {
            cb.progress(10 + 90 * k / n);
            cb.found(row);
        } else if (foreign) {
            cb.foreign(a);
        }
    }
    cb.progress(100);
    CloseModbusContext();
    // The scan's context is gone: the link is not connected until the caller opens it.
    g_bConnected = 0;
    return true;
}
