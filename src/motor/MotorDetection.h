#pragma once
// The drive functions of phase and pole detection, one step per poll: the asynchronous drag (function
// 0x1300, ended by the status words at 0x2087) and the inching detection (0x1080, ended by 0x2032), with
// the start checks both make first. The steps run on the poll thread with the exchange lock held; their
// messages are shown with every hold released and taken back after.
//
// States: 0 start, 1 enter the function, 2..6 wait for servo on, 7 wait for the result, 8 judge it, 11 take
// it, 12 succeeded, 13 failed, 14 stopped (alarm, refused start or failed start exchange), 15 left the
// function. 12, 13 and 14 leave the function (0 to 0x2000) and become 15.

#include "platform/MessageSink.h"
#include "shell/DriveOwner.h"

#include <atomic>
#include <cstdint>
#include <string>

struct DragRecord {
    int state = 0;
    int optionWord1 = 0; // to 0x2085 when the function starts
    int optionWord2 = 0; // to 0x2086; the direction bits once the run has completed
    int angle = 0;       // 0x2087
    int status = 0;      // 0x2088
    int flags = 0;       // 0x2089
    uint16_t alarmCode = 0;
};

namespace MotorDetection {

enum State { kSucceeded = 12, kFailed = 13, kStopped = 14, kLeft = 15 };

constexpr int kRegFunction = 0x2000;
constexpr int kRegCommand = 0x2001;
constexpr int kRegMode = 0x2008;
constexpr int kRegWriteProhibition = 0x2020;
constexpr int kRegInchStatus = 0x2032;
constexpr int kRegDragOption1 = 0x2085;
constexpr int kRegDragOption2 = 0x2086;
constexpr int kRegDragResult = 0x2087; // angle, status, flags
constexpr int kRegInchAngle = 0xE083;  // 0.1 degree
constexpr int kRegStatusBits = 0xE110; // two words; bit 13 main power, bit 16 servo on
constexpr int kRegAlarm = 0xE50A;
constexpr int kRegDriveState = 0xE51B;
constexpr uint16_t kFunctionDrag = 0x1300;
constexpr uint16_t kFunctionInching = 0x1080;

// The refusal for a drive state that forbids a detection (alarm, overtravel, running, already detecting);
// empty for any other state.
std::string DriveStateRefusal(int driveState);
// "Servo alarm ： " (or the Chinese prefix) and the code in hexadecimal, at least three digits.
std::string AlarmText(uint16_t code);

// Checks a to e: drive state, leave any function, main power, write protection off, mode 2. False when
// refused or an exchange failed (each with its message). A check that never reached the drive ends the
// detections' hold with nothing owed.
bool RunStartChecks();

void RunDragDetection(DragRecord& record);
void RunInchingDetection(int& state, int& angle, uint16_t& alarmCode);

// Whether the drive takes the inching function: enters and leaves it at once, under the detections' hold of
// the function. Takes the exchange lock; a refusal is reported (tag 0x10807) and the second write left out.
// A failed entry gives the function back (owed to the drive only when it may have taken it); a failed leave
// ends the hold with the leave kept for the drive. 1 when the drive took and left the function.
int ProbeInchingFunction();

// Leaves the detection function through the detections' hold (DriveUsers::MotorDetection), on the drive the
// hold was taken on; with the exchange lock held. A leave that does not reach the drive ends the hold with
// the leave kept for that drive: a refusal, whatever its code, is shown and sent again as a refused stop is,
// and a lost link's is written once the link is back. Other failures are reported with `tag` and `icon`.
// Nothing is written when the detections hold nothing. Returns the write's result. KeepHold: the hold goes on
// after a leave the drive took (DriveOwner::WriteLeave).
int LeaveThroughHold(const char* tag, MsgIcon icon = MsgIcon::None,
                     DriveOwner::AfterLeave after = DriveOwner::AfterLeave::End);

// A page's Start under way: from before it takes the function until its run is handed to the poll (or the
// start gives up). The wizard's poll gives the drive back only when no run goes and none is starting, so a
// poll pass between the two does not take the new hold for one a finished run left.
class StartUnderWay {
public:
    explicit StartUnderWay(std::atomic<int>& mark) : m_mark(mark) { m_mark = 1; }
    ~StartUnderWay() { m_mark = 0; }
    StartUnderWay(const StartUnderWay&) = delete;
    StartUnderWay& operator=(const StartUnderWay&) = delete;

private:
    std::atomic<int>& m_mark;
};

} // namespace MotorDetection
