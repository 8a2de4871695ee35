#pragma once
// The motor installation wizard's writes of a whole motor and their undoing: the download of the computed
// parameters with Pn080 and the motor name block (OK on the last page; page 4's download writes through the
// same ledger), and the put-back of the values the drive had when the wizard opened. The ledger says what the
// writes may have changed and whether one stopped part-way, so that the put-back leaves alone what the drive
// still holds as it was and tells the engineer exactly what it holds.
//
// GUI thread; each operation takes the exchange lock around its exchanges.

#include "motor/MotorConversion.h"
#include "motor/MotorWriteLedger.h"
#include "platform/MessageSink.h"
#include "shell/DriveOwner.h"

#include <cstdint>
#include <optional>
#include <string>

class DriveWindow;

namespace DriveUsers {
// The owner of the wizard's restore while it is kept for its drive.
inline constexpr DriveUser MotorInstall{"电机安装向导", "motor installation wizard"};
} // namespace DriveUsers

class MotorInstallWrites {
public:
    MotorWriteLedger& Ledger() { return m_writes; }
    // A download stopped part-way and no whole one came after it.
    bool PartWritten() const { return m_writes.PartWritten(); }

    // The 34 rows behind the PnE01 gate, Pn080 when given and the name block with model, in one sequence that
    // stops at its first failed row with one box naming it and what was not written. True when whole.
    bool Download(const MotorParamValues& after, std::optional<uint16_t> pn080, const std::string& model);

    // What a put-back has to say: empty when there is nothing to say.
    struct Said {
        std::string text;
        MsgIcon icon = MsgIcon::Information;
    };
    // Puts the opening values back on the window's drive (now, or kept for it with the rest): the rows the
    // writes may have changed (the PnF rows only when PnE01 read back says the motor is the user's; the
    // others are named), Pn080 when known, and the name block with model when the drive gave its name and a
    // write reached it. The text says what was not put back; after a download stopped part-way it says in any
    // case what the drive holds now. Shows nothing.
    Said PutBack(DriveWindow& drive, const MotorParamValues& opening, std::optional<uint16_t> pn080,
                 bool modelKnown, const std::string& model);

private:
    MotorWriteLedger m_writes;
};
