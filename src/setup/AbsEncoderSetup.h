#pragma once
// The absolute encoder setup on the drive, without windows: the current alarm as the setup dialog shows it,
// and the setup function itself (0x1008 to 0x2000, 2 then 1 to 0x2001, then 0x2000 read until the drive
// clears it). Made with the exchange lock held.

#include "setup/DriveSteps.h"

#include <chrono>
#include <string>

namespace AbsEncoderSetup {

constexpr uint16_t kFunction = 0x1008;
// How long the drive may take to clear the function register before the setup counts as failed.
constexpr std::chrono::milliseconds kFinishLimit{10000};

// Reads the current alarm (0xE50A).
StepResult ReadCurrentAlarm(uint16_t* code);

// How an alarm code is shown: "Normal" for 0, "A.<code in hex>:<description>" when the alarm definitions
// know it, else "A.<code in hex>". known is false only in the last case.
std::string AlarmText(uint16_t code, bool* known);

// Runs the setup; timedOut is set when every exchange succeeded but the drive did not clear the function
// register within the limit.
StepResult Run(std::chrono::milliseconds limit, bool* timedOut);

// Takes the drive out of the function (0 to 0x2000) after a setup that failed or did not finish, through the
// setup's hold: written once, or kept for the drive and said once (the hold is over either way).
StepResult Leave();

} // namespace AbsEncoderSetup
