#include "app/shell/Globals.h"

std::atomic<int> g_nUserLevel{0};
std::string g_strLanguage = "Chinese";
int g_nServoId = 0;
int g_bW2Series = 0;
int g_nVoltageClass = 0;
int g_nServoSoftVersion = 0;
std::string g_strWindowTitle = "Lumeto+ ";
std::string g_strDriveLabel;
std::string g_strServoTypeText;
std::atomic<int> g_nPollHold{0};
