#pragma once
// A saved set of tuning parameters: one register value per listed register, read from the drive in blocks
// before a tuning function changes them and written back in blocks when the function is left without
// keeping its result.
//
// The set is the drive's from before the function's first write. Once the function writes over it (Written)
// it is owed to the drive it was read from, and no read replaces it (ReadBlocks keeps it and reads nothing),
// however often the function's sequence is tried again, until it is put back (PutBack) or the drive holds it
// again otherwise (Settle: the function wrote it back itself, or the engineer keeps what it wrote). A window
// that passes the function on hands the set over (HandTo) rather than have the next one read it again. While
// it is owed, a link the program closes itself puts it back first (DriveWindow::Owe).

#include <QPointer>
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
    ~SavedGains();
    // Owed to a drive through its window: one place holds it.
    SavedGains(const SavedGains&) = delete;
    SavedGains& operator=(const SavedGains&) = delete;

    const std::vector<int>& Registers() const { return m_registers; }
    // The entry of a register, -1 when the set does not hold it.
    int IndexOf(int addr) const;
    // The value of a register (0 when the set does not hold it); entries hold 0..65535.
    int Value(int addr) const;
    void SetValue(int addr, int value);
    int At(int index) const { return m_values.at(index); }
    void SetAt(int index, int value) { m_values.at(index) = value & 0xFFFF; }

    // Reads the blocks in order into their entries; false at the first failed read (entries read before it
    // keep their new values). Every register of every block must be one of the set's. While the set is owed
    // it reads nothing and answers true: the set read before the first write stays.
    bool ReadBlocks(DriveExchange& exchange, const std::vector<RegisterBlock>& blocks);
    // Writes the blocks from their entries, in order; false at the first failed write.
    bool WriteBlocks(DriveExchange& exchange, const std::vector<RegisterBlock>& blocks) const;

    // The function writes over the set on the window's drive from now on: the set is owed there, put back in
    // the blocks of putBack under owner. Nothing changes while it is owed already.
    void Written(DriveWindow& window, std::vector<RegisterBlock> putBack, const void* owner);
    bool Owed() const { return m_owed; }
    // Whether the last put-back (the window's, or that of a link the program closed) left every value on the
    // drive.
    bool LastPutBackWhole() const { return m_lastPutBackWhole; }
    // The drive holds the set again, or the engineer keeps what the function wrote: nothing is owed.
    void Settle();

    // Puts the blocks' entries back on the window's drive one block at a time, in this session or a later
    // one, or keeps them for it under owner; says which did not go back (with no lock held), or hands that
    // text to notPutBack when given. True when all are on the drive. Afterwards the set is owed only when the
    // drive refused a value: what could not go at once is kept for the drive and goes before anything else.
    bool PutBack(DriveWindow& window, const std::vector<RegisterBlock>& blocks, const void* owner,
                 std::string* notPutBack = nullptr);

    // The function goes on in another window, with its set: `to` takes these values, owed to window's drive
    // (put back in the blocks of putBack under owner) when they are owed here, and this set owes nothing any
    // more. A set owed already keeps its own: it was read before this one's first write.
    void HandTo(SavedGains& to, DriveWindow& window, std::vector<RegisterBlock> putBack, const void* owner);

private:
    std::vector<int> m_registers;
    std::vector<int> m_values;
    bool m_owed = false;
    bool m_lastPutBackWhole = false;
    // Where it is owed, and how it goes back there.
    QPointer<DriveWindow> m_window;
};
