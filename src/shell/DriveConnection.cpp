#include "shell/DriveConnection.h"

#include "link/ModbusLink.h"
#include "shell/DriveIdentity.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace {

constexpr int kModelCode = 0xC000;
constexpr int kModelText = 0xC800;
constexpr int kSerialNumber = 0xC808;
constexpr int kTextRegisters = 8;
// What the main window's names carry beside the model text, as Online Connect's scan reads it.
constexpr int kMotorModel = 0xC811;
constexpr int kMotorModelRegisters = 11;
constexpr int kAxisName = 0x3000;
constexpr int kAxisNameRegisters = 16;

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
// The drive the main window's names were made for (DriveId::Key; empty while none was taken).
std::string g_named;
// The names Online Connect's dialog read for the drive it chose: the main window takes them only once the
// next link's opening took that drive, so a take that fails leaves the names of the drive before.
struct ChosenNames {
    std::string driveModel, motorModel, axisName;
    int address = 0;
};
std::optional<ChosenNames> g_chosen;

// count (up to 16) registers as the drive's text; 0, or the read's result.
int ReadText(int address, std::string& text, int count = kTextRegisters) {
    uint16_t regs[16] = {};
    if (const int rc = ReadIdentity(address, count, regs))
        return rc;
    char chars[2 * 16 + 1];
    RegistersToText(regs, count, chars);
    text = chars;
    return 0;
}

void SetNames(const std::string& driveModel, const std::string& motorModel, const std::string& axisName,
              int address) {
    std::string title = "Lumeto+: " + driveModel + "  AxisNo: " + std::to_string(address);
    if (!motorModel.empty())
        title += "  Motor: " + motorModel;
    if (!axisName.empty())
        title += "  Name: " + axisName;
    g_strWindowTitle = title;
    g_strDriveLabel = driveModel + " " + motorModel + " No." + std::to_string(address);
    g_strServoTypeText = driveModel;
}

// The drive taken is named as the scan would have named it; a text it does not give is left out.
void NameTaken(const DriveId& id) {
    std::string motor, axis;
    if (ReadText(kMotorModel, motor, kMotorModelRegisters) != 0)
        motor.clear();
    if (ReadText(kAxisName, axis, kAxisNameRegisters) != 0)
        axis.clear();
    SetNames(id.model, motor, axis, g_nSlaveAddr);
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
    // Whatever comes of this take, a choice made for it is not one for a later road's.
    const std::optional<ChosenNames> chosen = std::exchange(g_chosen, std::nullopt);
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
    {
        const DriveWindow::ForProgram connecting(ProgramExchange::Connect);
        TakeDriveIdentityOf(g_nSlaveAddr, id.Key());
    }
    if (chosen) {
        SetNames(chosen->driveModel, chosen->motorModel, chosen->axisName, chosen->address);
    } else if (!g_named.empty() && id.Key() != g_named) {
        const DriveWindow::ForProgram connecting(ProgramExchange::Connect);
        NameTaken(id);
    }
    g_named = id.Key();
    PendingStops::SetConnectedIdentity(id.Key());
    DriveOwner::LinkOpened();
    // Windows that read nothing from any drive are this drive's from now on, before anything acts for them.
    DriveWindow::LinkOpened();
    return Result::Connected;
}

const DriveId& DriveConnection::Connected() {
    return g_connected;
}

void DriveConnection::NameChosen(const std::string& driveModel, const std::string& motorModel,
                                 const std::string& axisName, int address) {
    g_chosen = ChosenNames{driveModel, motorModel, axisName, address};
}

void DriveConnection::Reset() {
    g_connected = {};
    g_named.clear();
    g_chosen.reset();
}

const char* DriveConnection::TypeChangedText() {
    return Tr("连接伺服类型发生变更，请重启软件！",
              "Connection servo type has changed, Please restart Lumeto.");
}
