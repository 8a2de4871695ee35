#pragma once
// The pattern the test run dialogs share: a drive function is entered (its code to 0x2000) and, where the
// dialog asks, confirmed by reading 0x2000 back after 200 ms; servo on is the command 4 to 0x2001, and the
// servo counts as on when bit 16 of the status pair at 0xE110 is set 200 ms later. Each site has its own tag
// and report style, so a sequence takes them as a plan.

#include "setup/DriveSteps.h"

#include <string>

// One exchange site: the tag of its messages and how it reports.
struct StepSite {
    std::string tag;
    LinkErrorReport report;
};

// Writes `function` to 0x2000, waits 200 ms and reads it back; confirmed is false when the drive shows
// another code.
StepResult EnterFunction(uint16_t function, const StepSite& write, const StepSite& readBack, bool* confirmed);

struct ServoOnPlan {
    bool enter = false; // enter the function first
    uint16_t function = 0;
    StepSite enterSite;
    bool confirm = false; // read the function back after 200 ms
    StepSite confirmSite;
    bool writeMode = false; // 1 to 0x2008 before the command
    StepSite modeSite;
    StepSite commandSite;
    StepSite statusSite;
};

enum class ServoOnEnd {
    On,
    Off,        // the command was taken but the status shows the servo off
    NotEntered, // the drive did not show the function after entering it
};

StepResult RunServoOn(const ServoOnPlan& plan, ServoOnEnd* end);
