#pragma once
// The reads of a poll's rows, one rule for every row: a read that loses the link is the caller's to handle
// (onLost, then the usual report, which shows no box once the link is down); an answer that is not the
// values (the drive's refusal, a garbled reply) keeps the link and is said once for its register, and the
// row polls on; it is said again only after that register has read well. Poll thread, with the exchange
// lock held as the scheduler holds it.

#include "platform/MessageSink.h"

#include <cstdint>
#include <functional>
#include <set>

class PollReads {
public:
    // Reads count registers from address; true when they were read.
    bool Read(int address, int count, uint16_t* regs, const char* tag, MsgIcon icon,
              const std::function<void()>& onLost);
    // The same rule for a read the poll made and reports itself, right after it came back with result:
    // whether its failure is to be said now. The drive's answer is said the first time only; any other
    // failure (a lost link among them) always. A good read (0) forgets the register's answer.
    bool Say(int address, int result);

private:
    // The registers whose answer was said and has not read well since.
    std::set<int> m_answered;
};
