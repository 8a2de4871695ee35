#include "tuning/SavedGains.h"

#include "shell/DriveWindow.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningText.h"

#include <algorithm>

SavedGains::SavedGains(std::vector<int> registers)
    : m_registers(std::move(registers)), m_values(m_registers.size(), 0) {}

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

bool SavedGains::PutBack(DriveWindow& window, const std::vector<RegisterBlock>& blocks, const void* owner,
                         std::string* notPutBack) const {
    std::vector<DriveWindow::SavedValue> values;
    // A block goes back in its one request, as WriteBlocks writes it.
    for (const RegisterBlock& block : blocks) {
        DriveWindow::SavedValue value{block.addr, static_cast<uint16_t>(Value(block.addr)),
                                      BlockName(block.addr, block.count)};
        for (int addr = block.addr + 1; addr < block.addr + block.count; ++addr)
            value.more.push_back(static_cast<uint16_t>(Value(addr)));
        values.push_back(std::move(value));
    }
    const DriveWindow::PutBackResult result = window.PutBack(values, owner);
    const std::string text = window.NotPutBackText(result);
    if (notPutBack)
        *notPutBack = text;
    else if (!text.empty())
        ShowMessageUnlocked(text, MsgIcon::Warning);
    return result.allWritten();
}
