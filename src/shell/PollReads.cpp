#include "shell/PollReads.h"

#include "link/ModbusLink.h"

bool PollReads::Read(int address, int count, uint16_t* regs, const char* tag, MsgIcon icon,
                     const std::function<void()>& onLost) {
    const int rc = ReadRegisters(address, count, regs);
    if (rc == 0) {
        m_answered.erase(address);
        return true;
    }
    if (LosesLink(rc))
        onLost();
    else if (!m_answered.insert(address).second)
        return false; // said at the first answer; the poll goes on
    ReportLinkError(rc, tag, {.icon = icon, .notifyLinkLost = false});
    return false;
}
