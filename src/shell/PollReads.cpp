#include "shell/PollReads.h"

#include "link/ModbusLink.h"

bool PollReads::Read(int address, int count, uint16_t* regs, const char* tag, MsgIcon icon,
                     const std::function<void()>& onLost) {
    const int rc = ReadRegisters(address, count, regs);
    if (!Say(address, rc))
        return false; // said at the first answer; the poll goes on
    if (rc == 0)
        return true;
    if (LosesLink(rc))
        onLost();
    ReportLinkError(rc, tag, {.icon = icon, .notifyLinkLost = false});
    return false;
}

bool PollReads::Say(int address, int result) {
    if (result == 0) {
        m_answered.erase(address);
        return true;
    }
    if (!DriveAnswered(result))
        return true;
    return m_answered.insert(address).second;
}
