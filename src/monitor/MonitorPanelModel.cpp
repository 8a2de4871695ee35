#include "monitor/MonitorPanelModel.h"

#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "model/CVemraAlarmManager.h"
#include "textconv/textconv.h"

namespace {
constexpr int kRegAlarmCode = 0xE50A;
constexpr int kRegReferencePair = 0xE130;

constexpr uint32_t pairValue(uint16_t first, uint16_t second) {
    return (uint32_t(second) << 16) | first;
}
constexpr bool bit(uint32_t value, int n) {
    return (value >> n) & 1u;
}
constexpr uint32_t lampFace(bool on) {
    return on ? kPanelOnFace : kPanelOffFace;
}

// The texts of the drive states that have one; the same in both languages.
const char* driveStateText(int status) {
    switch (status) {
    case 3:
        return "Fwd.And Rev.run prohibited(PTNT)";
    case 4:
        return "Forward run prohibited(P-OT)";
    case 5:
        return "Reverse run prohibited(N-OT)";
    case 6:
        return "Motor base blocked(BB)";
    case 7:
        return "Motor running(RUN)";
    case 8:
        return "Detecting polarity(PDET)";
    case 10:
        return "Forced Stop(FSTP)";
    default:
        return nullptr;
    }
}
} // namespace

void MonitorPanelModel::emitChanges(const std::vector<PanelChange>& changes) const {
    if (m_sink && !changes.empty())
        m_sink(changes);
}

std::optional<std::string> MonitorPanelModel::alarmText(int code) const {
    const CVemraAlarmManager* alarms = CVemraAlarmManager::GetInstance();
    if (!alarms) {
        ShowMessageUnlocked("报警管理器为空!", MsgIcon::None);
        return std::nullopt;
    }
    std::string hex;
    std::string err;
    if (!api_uint_to_hexchar(static_cast<unsigned>(code), hex, err)) {
        ShowMessageUnlocked(err, MsgIcon::Error);
        return std::nullopt;
    }
    CVemraAlarm alarm;
    const std::string description =
        alarms->FindAlarm(code, &alarm) ? alarm.Des : Tr("未知报警", "Unknown Alarm");
    return "A." + hex + ":" + description;
}

void MonitorPanelModel::ShowAlarm(int code) {
    if (code == 0)
        return; // the status button keeps what it shows
    if (auto text = alarmText(code))
        emitChanges({{kPanelStatusButton, *text, kPanelAlarmCodeFace}});
}

void MonitorPanelModel::ShowDriveStatus(int status) {
    if (const char* text = driveStateText(status)) {
        emitChanges({{kPanelStatusButton, text, kPanelAlarmFace}});
        return;
    }
    if (status != 1)
        return; // 0, 2, 9 and above 10 leave the button alone
    uint16_t code = 0;
    if (!Read(kRegAlarmCode, 1, &code, "0x20A7"))
        return;
    if (code == 0)
        return;
    // An undefined code shows the same text as the alarm-code poll gives it.
    if (auto text = alarmText(code))
        emitChanges({{kPanelStatusButton, *text, kPanelAlarmCodeFace}});
}

void MonitorPanelModel::ShowControlMode(int mode) {
    m_nControlMode = mode;
    if (mode == 2) {
        emitChanges({{kPanelCoincidenceLamp, Tr("扭矩到达", "Torque Coincidence"), std::nullopt},
                     {kPanelReferenceLamp, Tr("扭矩指令输入中", "Torque Reference"), std::nullopt},
                     {kPanelCoincidenceLamp, std::nullopt, kPanelOffFace}});
        return;
    }
    uint16_t regs[2] = {0, 0};
    if (!Read(kRegReferencePair, 2, regs, "0x20A8"))
        return;
    const uint32_t value = pairValue(regs[0], regs[1]);
    std::vector<PanelChange> changes;
    bool on = false;
    if (mode == 0) {
        changes.push_back({kPanelCoincidenceLamp, Tr("速度到达", "Speed Coincidence"), std::nullopt});
        changes.push_back({kPanelReferenceLamp, Tr("速度指令输入中", "Speed Reference"), std::nullopt});
        on = bit(value, 1);
    } else if (mode == 1) {
        changes.push_back({kPanelCoincidenceLamp, Tr("位置到达", "Position Coincidence"), std::nullopt});
        changes.push_back({kPanelReferenceLamp, Tr("位置指令输入中", "Position Reference"), std::nullopt});
        on = bit(value, 2);
    }
    changes.push_back({kPanelCoincidenceLamp, std::nullopt, lampFace(on)});
    emitChanges(changes);
}

void MonitorPanelModel::ShowStatusBits(uint16_t first, uint16_t second) {
    const uint32_t value = pairValue(first, second);
    bool reference = false;
    switch (m_nControlMode) {
    case 0:
        reference = bit(value, 6);
        break;
    case 1:
        reference = bit(value, 8);
        break;
    case 2:
        reference = bit(value, 7);
        break;
    default:
        break;
    }
    emitChanges({{kPanelReferenceLamp, std::nullopt, lampFace(reference)},
                 {kPanelReadyLamp, std::nullopt, lampFace(bit(value, 0))},
                 {kPanelServoOnLamp, std::nullopt, lampFace(bit(value, 16))}});
}

void MonitorPanelModel::ShowReferenceBits(uint16_t first, uint16_t second) {
    emitChanges({{kPanelE130Lamp, std::nullopt, lampFace(bit(pairValue(first, second), 3))}});
}

bool MonitorPanelModel::Read(int address, int count, uint16_t* regs, const char* tag) {
    return m_reads.Read(address, count, regs, tag, MsgIcon::None, [this] {
        ShowLinkLost();
        // The frame's link-lost handling as well: the features that keep a drive moving hear it.
        NotifyLinkLost();
    });
}

namespace {
// The status text over the five lamps put out: with no link the panel knows nothing of the drive's state.
std::vector<PanelChange> LampsOut(const char* status) {
    std::vector<PanelChange> changes{{kPanelStatusButton, status, kPanelAlarmFace}};
    for (int lamp :
         {kPanelServoOnLamp, kPanelReferenceLamp, kPanelReadyLamp, kPanelE130Lamp, kPanelCoincidenceLamp})
        changes.push_back({lamp, std::nullopt, kPanelOffFace});
    return changes;
}
} // namespace

void MonitorPanelModel::ShowLinkLost() {
    g_bConnected = 0;
    emitChanges(LampsOut(kPanelLinkLostText));
}

void MonitorPanelModel::ShowDisconnected() {
    emitChanges(LampsOut(kPanelOfflineText));
}
