#include "shell/DriveConnection.h"

#include "link/ModbusLink.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <cstdint>

namespace {

constexpr int kModelCode = 0xC000;
constexpr int kModelText = 0xC800;
constexpr int kSerialNumber = 0xC808;
constexpr int kTextRegisters = 8;

// One read of what the drive is. A garbled answer (a bad CRC on a noisy line) is asked once more before it
// counts: the drive answered, and one bad frame should not leave the link down.
int ReadIdentity(int address, int count, uint16_t* dest) {
    const int rc = ReadRegisters(address, count, dest);
    if (rc != 0 && LastExchangeFailure().kind == LinkFailure::BadReply)
        return ReadRegisters(address, count, dest);
    return rc;
}

// Set and read on the GUI thread, which opens every link.
DriveId g_connected;

// Eight registers as the drive's 16-character text; 0, or the read's result.
int ReadText(int address, std::string& text) {
    uint16_t regs[kTextRegisters] = {};
    if (const int rc = ReadIdentity(address, kTextRegisters, regs))
        return rc;
    char chars[2 * kTextRegisters + 1];
    RegistersToText(regs, kTextRegisters, chars);
    text = chars;
    return 0;
}

// The model code first, as every opening of the link always asked it; then what tells drives of one type
// apart. 0, or the result of the read that failed.
int ReadId(DriveId& id) {
    uint16_t code = 0;
    if (const int rc = ReadIdentity(kModelCode, 1, &code))
        return rc;
    id.modelCode = code;
    if (const int rc = ReadText(kModelText, id.model))
        return rc;
    const int rc = ReadText(kSerialNumber, id.serial);
    // A drive that keeps its serial number to itself is known by its model code and text.
    if (rc != 0 && (rc == EMBBADEXC || LastFailureWasRefusal())) {
        id.serial.clear();
        return 0;
    }
    return rc;
}

} // namespace

std::string DriveId::Key() const {
    return std::to_string(modelCode) + "|" + model + "|" + serial;
}

DriveConnection::Result DriveConnection::Take(int* rc, const std::string& onlyFor) {
    // Held before the lock is taken: its first take flushes nothing while the drive is not yet known.
    const PollHold poll;
    const ExchangeHold lock;
    DriveId id;
    const int result = [&id] {
        // The program's own exchanges, whatever window or hold this thread acts for.
        const DriveWindow::ForProgram connecting(ProgramExchange::Connect);
        return ReadId(id);
    }();
    if (rc)
        *rc = result;
    if (result != 0) {
        g_bConnected = 0;
        return Result::Silent;
    }
    if (g_nServoId != 0 && id.modelCode != g_nServoId) {
        g_bConnected = 0;
        return Result::TypeChanged;
    }
    if (!onlyFor.empty() && id.Key() != onlyFor) {
        g_bConnected = 0;
        return Result::AnotherDrive;
    }
    g_nServoId = id.modelCode;
    g_connected = id;
    PendingStops::SetConnectedIdentity(id.Key());
    DriveOwner::LinkOpened();
    // Windows that read nothing from any drive are this drive's from now on, before anything acts for them.
    DriveWindow::LinkOpened();
    return Result::Connected;
}

const DriveId& DriveConnection::Connected() {
    return g_connected;
}

const char* DriveConnection::TypeChangedText() {
    return Tr("连接伺服类型发生变更，请重启软件！",
              "Connection servo type has changed, Please restart Lumeto.");
}
