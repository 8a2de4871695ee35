#include "shell/Globals.h"

#include "link/ModbusLink.h"

std::atomic<int> g_nUserLevel{0};
std::string g_strLanguage = "Chinese";
// The link's own texts (a drive's refusal) follow the language the program runs in.
[[maybe_unused]] const bool g_linkLanguageInstalled = [] {
    SetLinkLanguageProbe(&IsEnglish);
    return true;
}();
int g_nServoId = 0;
int g_bW2Series = 0;
int g_nVoltageClass = 0;
int g_nServoSoftVersion = 0;
std::string g_strWindowTitle = "Lumeto+ ";
std::string g_strDriveLabel;
std::string g_strServoTypeText;
std::atomic<int> g_nPollHold{0};

std::atomic<long long> g_nPollTick{0};

std::atomic<int> g_bPollRealtimeTrace{0};
std::atomic<int> g_bPollTuningCondition{0};
std::atomic<int> g_bPollTrace{0};
std::atomic<int> g_bPollJogProgram{0};
std::atomic<int> g_bPollMotorInstall{0};
std::atomic<int> g_bPollAutoTuning{0};
std::atomic<int> g_bPollCustomTuning{0};
std::atomic<int> g_bPollCustomTuningRun{0};
std::atomic<int> g_bPollAntiResonance{0};
std::atomic<int> g_bPollVibSuppression{0};
std::atomic<int> g_bPollWireCheck{0};
std::atomic<int> g_bPollSearchOrigin{0};
std::atomic<int> g_bPollEasyFFTMeasure{0};
std::atomic<int> g_bPollJogOperation{0};
std::atomic<int> g_bPollEasyFFTStatus{0};
std::atomic<int> g_bPollAlarmDisplay{0};

int g_nRemovedUsbVid = 0;
int g_nRemovedUsbPid = 0;
int g_nArrivedUsbVid = 0;
int g_nArrivedUsbPid = 0;
