#pragma once
// What the status panel shows, decided on the poll thread: the panel's reads (the current alarm when the
// drive reports the alarm state, the 0xE130 pair for the coincidence lamp) and the texts and face colours
// of its controls. The changes go to a sink that puts them on the window; the sink is called with the
// caller's holds of the exchange lock in place and releases them itself around the window call.

#include "shell/PollReads.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Control ids of the panel.
enum MonitorPanelControl {
    kPanelServoOnLamp = 1113,
    kPanelCheck = 1114,
    kPanelReferenceLamp = 1116,
    kPanelReadyLamp = 1117,
    kPanelE130Lamp = 1118,
    kPanelCoincidenceLamp = 1119,
    kPanelStatusButton = 1120,
    kPanelEditParameterButton = 1121,
    kPanelTuningButton = 1122,
    kPanelTraceButton = 1123,
    kPanelAlarmButton = 1124,
};

// Face colours as 0xRRGGBB.
constexpr uint32_t kPanelAlarmFace = 0xFFBB77; // the panel's warning face
constexpr uint32_t kPanelOnFace = 0x00FF00;
constexpr uint32_t kPanelOffFace = 0xBEBEBE;
constexpr uint32_t kPanelAlarmCodeFace = 0xFF0000; // a drive alarm code

inline constexpr const char* kPanelLinkLostText = "TimeOut Error(Communication Error)";
inline constexpr const char* kPanelOfflineText = "OFF LINE";

struct PanelChange {
    int id;
    std::optional<std::string> text; // UTF-8
    std::optional<uint32_t> face;
    bool operator==(const PanelChange&) const = default;
};

class MonitorPanelModel {
public:
    using Sink = std::function<void(const std::vector<PanelChange>&)>;

    explicit MonitorPanelModel(Sink sink) : m_sink(std::move(sink)) {}

    // All are made with the exchange lock held (the scheduler's tick, or a GUI handler for ShowLinkLost).
    void ShowAlarm(int code);
    void ShowDriveStatus(int status);
    void ShowControlMode(int mode);
    void ShowStatusBits(uint16_t first, uint16_t second);
    void ShowReferenceBits(uint16_t first, uint16_t second);
    // Clears g_bConnected before it lets go of the lock, so no exchange can start on a link known dead,
    // then marks the status button.
    void ShowLinkLost();
    // The engineer disconnected: the panel shows no drive, as when the program starts offline ("OFF LINE",
    // every lamp unlit), not the last state read from the drive it left.
    void ShowDisconnected();

    int controlMode() const { return m_nControlMode; }

private:
    // "A.<hex>:<description>", or nothing (after a message) when it cannot be made.
    std::optional<std::string> alarmText(int code) const;
    void emitChanges(const std::vector<PanelChange>& changes) const;
    // One of the panel's reads (shell/PollReads.h); a lost link is marked here and told to the frame.
    bool Read(int address, int count, uint16_t* regs, const char* tag);

    Sink m_sink;
    int m_nControlMode = 0; // poll thread only
    PollReads m_reads;      // poll thread only
};
