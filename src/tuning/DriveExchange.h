#pragma once
// One handler's block of exchanges with the drive. Each step reports its own failure by the common rule
// (ReportLinkError) with its tag and the block's report settings; after the first failure every later step
// does nothing and answers false, so a handler chains its steps with && and stops at the first failure.
//
// The caller holds the exchange lock around the block (a CommLock::Guard, or the scheduler's hold in a
// poll); a report releases every hold while its box is open and takes them back before it returns.

#include "link/ModbusLink.h"
#include "shell/DriveOwner.h"
#include "shell/ExchangeLock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PollReads;

// A call site's tag: a number is written as "0x" and four upper-case hexadecimal digits.
struct Tag {
    Tag(int tag);
    Tag(const char* tag) : text(tag) {}
    std::string text;
};

class DriveExchange {
public:
    // How a failed step is reported.
    enum class LinkRule {
        // The common rule: on 138 the link-lost hook, then the timeout box while still connected.
        Common,
        // The connected flag is tested when the failure comes back, before the hook: connected gives the hook
        // and the box, not connected neither.
        TestBefore,
    };

    // A poll's block passes its rows' reads (shell/PollReads.h): a read the drive answers without the values
    // is said once, not at every period, until its register reads well again.
    explicit DriveExchange(LinkErrorReport report = {}, LinkRule rule = LinkRule::Common,
                           PollReads* polled = nullptr);

    bool Read(int addr, uint16_t& value, const Tag& tag);
    bool Read(int addr, int count, uint16_t* dest, const Tag& tag);
    // Two registers as one value: second register << 16 | first register.
    bool Read32(int addr, uint32_t& value, const Tag& tag);
    // One register with the low 16 bits of value.
    bool Write(int addr, int value, const Tag& tag);
    bool Write(int addr, const std::vector<uint16_t>& values, const Tag& tag);
    // Two registers, low word first.
    bool Write32(int addr, uint32_t value, const Tag& tag);
    // A read whose failure messages are texts of their own rather than the tag's.
    bool ReadWithTexts(int addr, int count, uint16_t* dest, const std::string& timeoutText,
                       const std::string& unsupportedText);
    // A pause of the block (see TuningSleep), only while no step has failed.
    bool Wait(int ms);
    // The leave of user's hold of the function, written through the owner (DriveOwner::WriteLeave), which
    // ends the hold: a leave that fails is kept for the hold's drive and said once, a refusal by the owner's
    // box as it keeps it, any other failure by this block's report. Nothing is written while user holds
    // nothing. False after a failure; the hold is over either way.
    bool Leave(const DriveUser& user, const Tag& tag);

    // Names the writes that follow, one name a write in their order, for a sequence that leaves the drive
    // half-changed when it stops part-way: the box of a later failure then names what was written, the write
    // whose answer never came or came garbled (the drive may have taken it), and what was not written, and
    // is shown also when the failure lost the link. partWay is said after them when the drive may hold part
    // of the sequence; unsure, when given, instead of it where nothing is known to be written (the first
    // write met no answer or a garbled one).
    void NameWrites(std::vector<std::string> names, std::string partWay = {}, std::string unsure = {});
    // Whether a named sequence stopped where the drive may hold part of it: a write went through before the
    // failure, or the failed write may have been taken.
    bool leftPartWay() const { return m_partWay; }

    bool ok() const { return m_result == 0; }
    int result() const { return m_result; }
    // The settings for the steps that follow (a site may change the icon between steps).
    LinkErrorReport& report() { return m_report; }

    // Reports a failed result by the given settings and rule; 0 does nothing.
    static void Report(int result, const Tag& tag, const LinkErrorReport& report, LinkRule rule);

private:
    bool Done(int rc, const Tag& tag);
    bool DoneWrite(int rc, const Tag& tag);

    LinkErrorReport m_report;
    LinkRule m_rule;
    PollReads* m_polled;
    int m_result = 0;
    std::vector<std::string> m_names;
    std::string m_partWayText;
    std::string m_unsureText;
    size_t m_written = 0;
    bool m_partWay = false;
};

// The pauses of the tuning sequences. On the GUI thread the windows keep painting while it waits (user input
// waits until the handler is done); elsewhere the thread sleeps. Tests install a hook that sees every pause
// and decides how long it really takes.
void TuningSleep(int ms);
void SetTuningSleepHook(std::function<void(int ms)> hook);
