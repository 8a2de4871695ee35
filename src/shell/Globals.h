#pragma once
// Process-wide state of the application shell, shared by the main frame, the scheduler and the feature
// dialogs. The link's own state (connected flag, online mode, port, context, exchange lock) lives in the
// link layer. Flags read by more than one thread are atomic.

#include <atomic>
#include <string>

extern std::atomic<int> g_nUserLevel; // 0, 1 or 2
extern std::string g_strLanguage;     // "Chinese" or "English", fixed after start-up
extern int g_nServoId;                // drive model code (0xC000, or the type chosen offline)

// Drive identity read once when the main window is built.
extern int g_bW2Series;
extern int g_nVoltageClass;
extern int g_nServoSoftVersion;

// Connection labels built by the connection dialog.
extern std::string g_strWindowTitle;
extern std::string g_strDriveLabel;
extern std::string g_strServoTypeText;

// Whether the program runs in the English interface.
inline bool IsEnglish() {
    return g_strLanguage == "English";
}
// Picks the text of the current language.
inline const char* Tr(const char* chinese, const char* english) {
    return IsEnglish() ? english : chinese;
}

// While the count is above zero the poll scheduler runs no tick: the bus scan and the automatic
// reconnection use the link without the exchange lock and must have the bus to themselves.
extern std::atomic<int> g_nPollHold;

class PollHold {
public:
    PollHold() { ++g_nPollHold; }
    ~PollHold() { --g_nPollHold; }
    PollHold(const PollHold&) = delete;
    PollHold& operator=(const PollHold&) = delete;
};

// Number of the next poll tick; advanced after each tick that ran, back to 0 once above 1,000,000.
extern std::atomic<long long> g_nPollTick;

// Running flags of the polled feature dialogs: each dialog sets and clears its own, the scheduler's row
// conditions read them.
extern std::atomic<int> g_bPollRealtimeTrace;
extern std::atomic<int> g_bPollTuningCondition;
extern std::atomic<int> g_bPollTrace;
extern std::atomic<int> g_bPollJogProgram;
extern std::atomic<int> g_bPollMotorInstall;
extern std::atomic<int> g_bPollAutoTuning;
extern std::atomic<int> g_bPollCustomTuning;
extern std::atomic<int> g_bPollCustomTuningRun;
extern std::atomic<int> g_bPollAntiResonance;
extern std::atomic<int> g_bPollVibSuppression;
extern std::atomic<int> g_bPollWireCheck;
extern std::atomic<int> g_bPollSearchOrigin;
extern std::atomic<int> g_bPollEasyFFTMeasure;
extern std::atomic<int> g_bPollJogOperation;
extern std::atomic<int> g_bPollEasyFFTStatus;
extern std::atomic<int> g_bPollAlarmDisplay;

// USB ids of the device whose removal dropped the link (0 = none), and of the last arriving device whose
// name carried them. Only the GUI thread touches them.
extern int g_nRemovedUsbVid;
extern int g_nRemovedUsbPid;
extern int g_nArrivedUsbVid;
extern int g_nArrivedUsbPid;
