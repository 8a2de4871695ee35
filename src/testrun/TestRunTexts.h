#pragma once
// Messages the test run dialogs share.

#include <string>

// Why a servo on was not seen in JOG and the origin search.
std::string ServoOnCausesText();
// A direction button pressed or released while the servo is off.
void ShowStartServoWarning();
