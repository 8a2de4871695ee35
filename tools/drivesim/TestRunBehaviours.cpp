#include "drivesim/TestRunBehaviours.h"

#include "drivesim/DriveBehaviours.h"
#include "drivesim/MotionState.h"
#include "drivesim/SetupBehaviours.h"

using namespace TestRunRegs;

namespace {

bool IsMotionFunction(uint16_t function) {
    return function == kFunctionJog || function == kFunctionOriginSearch || function == kFunctionProgramJog;
}

bool ServoOn(const SimSlave& s) {
    return (s.get(DriveRegs::kStatusBits + 1) & 1) != 0;
}

void StartMotion(SimSlave& s, uint16_t function, uint16_t command) {
    if (!ServoOn(s))
        return;
    const uint16_t motion = command == kCommandForward ? MotionRegs::kForward : MotionRegs::kReverse;
    if (function == kFunctionJog) {
        s.set(kJogState, command == kCommandForward ? 1 : 2);
        SetMotion(s, motion);
    } else if (function == kFunctionOriginSearch) {
        // A found origin is searched again by the next move.
        s.set(kOriginStatus, 0);
        SetMotion(s, motion);
        if (!s.functionsNeverComplete()) {
            s.setLater(kOriginStatus, 1, kOriginSearchTime);
            EndMotionLater(s, kOriginSearchTime);
        }
    } else if (function == kFunctionProgramJog && s.get(kProgramStatus) == 0) {
        // Only an idle program starts: the repeated run command neither restarts a running one nor a finished
        // one, which waits for the stop command.
        s.set(kProgramStatus, 1);
        SetMotion(s, motion);
        if (!s.functionsNeverComplete()) {
            s.setLater(kProgramStatus, 2, kProgramRunTime);
            EndMotionLater(s, kProgramRunTime);
        }
    }
}

void StopMotion(SimSlave& s) {
    s.set(kJogState, 0);
    ClearMotion(s);
    s.cancelLater(kOriginStatus);
    s.cancelLater(kProgramStatus);
    if (s.get(DriveRegs::kFunction) == kFunctionProgramJog)
        s.set(kProgramStatus, 0);
}

} // namespace

void InstallTestRunBehaviours(SimSlave& slave) {
    auto command = slave.writeHook(DriveRegs::kCommand);
    slave.onWrite(DriveRegs::kCommand, [command](SimSlave& s, int addr, uint16_t value) {
        const uint16_t function = s.get(DriveRegs::kFunction);
        if (value == 4 && s.get(kCurrentAlarm) != 0)
            return;
        if (value == 0 && IsMotionFunction(function)) {
            StopMotion(s);
            return;
        }
        if (command)
            command(s, addr, value);
        if ((value == kCommandForward || value == kCommandReverse) && IsMotionFunction(function))
            StartMotion(s, function, value);
    });
    auto function = slave.writeHook(DriveRegs::kFunction);
    slave.onWrite(DriveRegs::kFunction, [function](SimSlave& s, int addr, uint16_t value) {
        if (function)
            function(s, addr, value);
        // Entering or leaving a function ends any motion of the one before.
        StopMotion(s);
        if (value == kFunctionOriginSearch)
            s.set(kOriginStatus, 0);
        if (value == kFunctionProgramJog)
            s.set(kProgramStatus, 0);
    });
    InstallSetupBehaviours(slave);
}
