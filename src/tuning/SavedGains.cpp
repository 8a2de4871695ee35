#include "tuning/SavedGains.h"

#include "shell/DriveWindow.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningText.h"

#include <algorithm>

namespace {

// The blocks' entries as the window puts them back: a block goes in its one request, as WriteBlocks writes
// it.
std::vector<DriveWindow::SavedValue> SavedValues(const SavedGains& set,
                                                 const std::vector<RegisterBlock>& blocks) {
    std::vector<DriveWindow::SavedValue> values;
    for (const RegisterBlock& block : blocks) {
        DriveWindow::SavedValue value{block.addr, static_cast<uint16_t>(set.Value(block.addr)),
                                      BlockName(block.addr, block.count)};
        for (int addr = block.addr + 1; addr < block.addr + block.count; ++addr)
            value.more.push_back(static_cast<uint16_t>(set.Value(addr)));
        values.push_back(std::move(value));
    }
    return values;
}

} // namespace

SavedGains::SavedGains(std::vector<int> registers)
    : m_registers(std::move(registers)), m_values(m_registers.size(), 0) {}

SavedGains::~SavedGains() {
    Settle();
}

int SavedGains::IndexOf(int addr) const {
    const auto it = std::find(m_registers.begin(), m_registers.end(), addr);
    return it == m_registers.end() ? -1 : static_cast<int>(it - m_registers.begin());
}

int SavedGains::Value(int addr) const {
    const int i = IndexOf(addr);
    return i < 0 ? 0 : m_values[i];
}

void SavedGains::SetValue(int addr, int value) {
    if (const int i = IndexOf(addr); i >= 0)
        m_values[i] = value & 0xFFFF;
}

bool SavedGains::ReadBlocks(DriveExchange& exchange, const std::vector<RegisterBlock>& blocks) {
    if (m_owed)
        return true;
    for (const RegisterBlock& b : blocks) {
        std::vector<uint16_t> regs(b.count);
        if (!exchange.Read(b.addr, b.count, regs.data(), b.tag))
            return false;
        for (int k = 0; k < b.count; ++k)
            SetValue(b.addr + k, regs[k]);
    }
    return true;
}

bool SavedGains::WriteBlocks(DriveExchange& exchange, const std::vector<RegisterBlock>& blocks) const {
    for (const RegisterBlock& b : blocks) {
        const bool ok = b.count == 1 ? exchange.Write(b.addr, Value(b.addr), b.tag) : [&] {
            std::vector<uint16_t> regs;
            for (int k = 0; k < b.count; ++k)
                regs.push_back(static_cast<uint16_t>(Value(b.addr + k)));
            return exchange.Write(b.addr, regs, b.tag);
        }();
        if (!ok)
            return false;
    }
    return true;
}

std::string BlockName(int addr, int count) {
    std::string name = Format("Pn%03X", addr);
    if (count > 1)
        name += Format("-Pn%03X", addr + count - 1);
    return name;
}

void SavedGains::Written(DriveWindow& window, std::vector<RegisterBlock> putBack, const void* owner) {
    if (m_owed)
        return;
    m_owed = true;
    m_window = &window;
    DriveWindow::Debt debt;
    debt.values = [this, putBack] { return SavedValues(*this, putBack); };
    debt.owner = owner;
    // Paid by a link the program closed itself; a value the drive refused is still owed.
    debt.paid = [this, putBack, owner](const DriveWindow::PutBackResult& result) {
        QPointer<DriveWindow> paidBy = m_window;
        Settle();
        m_lastPutBackWhole = result.allWritten();
        if (!paidBy)
            return;
        if (!result.refused.empty())
            Written(*paidBy, putBack, owner);
        if (const std::string text = paidBy->NotPutBackText(result); !text.empty())
            ShowMessageUnlocked(text, MsgIcon::Warning);
    };
    window.Owe(this, std::move(debt));
}

void SavedGains::Settle() {
    m_owed = false;
    if (m_window)
        m_window->Settle(this);
    m_window = nullptr;
}

bool SavedGains::PutBack(DriveWindow& window, const std::vector<RegisterBlock>& blocks, const void* owner,
                         std::string* notPutBack) {
    const DriveWindow::PutBackResult result = window.PutBack(SavedValues(*this, blocks), owner);
    Settle();
    m_lastPutBackWhole = result.allWritten();
    // A value the drive refused is not on it: the set stays owed, for the next way out.
    if (!result.refused.empty())
        Written(window, blocks, owner);
    const std::string text = window.NotPutBackText(result);
    if (notPutBack)
        *notPutBack = text;
    else if (!text.empty())
        ShowMessageUnlocked(text, MsgIcon::Warning);
    return result.allWritten();
}

void SavedGains::HandTo(SavedGains& to, DriveWindow& window, std::vector<RegisterBlock> putBack,
                        const void* owner) {
    const bool owed = m_owed;
    Settle();
    if (to.m_owed || to.m_registers != m_registers)
        return;
    to.m_values = m_values;
    if (owed)
        to.Written(window, std::move(putBack), owner);
}
