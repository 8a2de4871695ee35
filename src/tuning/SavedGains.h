#pragma once
// A saved set of tuning parameters: one register value per listed register, read from the drive in blocks
// before a tuning function changes them and written back in blocks when the function is left without
// keeping its result.

#include <cstdint>
#include <string>
#include <vector>

class DriveExchange;
class DriveWindow;

// A run of consecutive registers read or written in one request, with its call site's tag.
struct RegisterBlock {
    int addr;
    int count;
    int tag;
};

// The parameters a block of `count` registers from addr holds, as a box names them: "Pn100", or
// "Pn100-Pn102" for three.
std::string BlockName(int addr, int count);

class SavedGains {
public:
    explicit SavedGains(std::vector<int> registers);

    const std::vector<int>& Registers() const { return m_registers; }
    // The entry of a register, -1 when the set does not hold it.
    int IndexOf(int addr) const;
    // The value of a register (0 when the set does not hold it); entries hold 0..65535.
    int Value(int addr) const;
    void SetValue(int addr, int value);
    int At(int index) const { return m_values.at(index); }
    void SetAt(int index, int value) { m_values.at(index) = value & 0xFFFF; }

    // Reads the blocks in order into their entries; false at the first failed read (entries read before it
    // keep their new values). Every register of every block must be one of the set's.
    bool ReadBlocks(DriveExchange& exchange, const std::vector<RegisterBlock>& blocks);
    // Writes the blocks from their entries, in order; false at the first failed write.
    bool WriteBlocks(DriveExchange& exchange, const std::vector<RegisterBlock>& blocks) const;
    // Puts the blocks' entries back on the window's drive one register at a time, in this session or a later
    // one, or keeps them for it under owner; says which did not go back (with no lock held), or hands that
    // text to `notPutBack` (empty when all went) for a box of the caller's. True when all are on the drive.
    bool PutBack(DriveWindow& window, const std::vector<RegisterBlock>& blocks, const void* owner,
                 std::string* notPutBack = nullptr) const;

private:
    std::vector<int> m_registers;
    std::vector<int> m_values;
};
