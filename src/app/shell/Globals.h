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
inline bool IsEnglish() { return g_strLanguage == "English"; }
// Picks the text of the current language.
inline const char* Tr(const char* chinese, const char* english) { return IsEnglish() ? english : chinese; }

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
