#pragma once
// What a window's write sequences changed on its drive: the registers a write may have reached, each with
// what it held before the first of them, and whether the drive holds a set written part-way. A sequence
// stopped at a row leaves the rows before it new and the rest old; until a whole set is written again, the
// window owes its drive the values from before (its restore), on every way out, Back included.
//
// GUI thread, or a thread holding the exchange lock for the window.

#include <cstdint>
#include <utility>
#include <vector>

class MotorWriteLedger {
public:
    // A sequence of writes begins.
    void Begin() { m_changedInSequence = false; }
    // A write to addr gave result: one that succeeded, or that met no answer or a garbled one (the drive may
    // have taken it), marks the register changed, with `before` kept from its first change. A refused write,
    // or one held back before the wire, changed nothing.
    void Note(int addr, int result, uint16_t before = 0);
    // The sequence ended, whole or stopped part-way. One that changed nothing leaves things as they were; a
    // whole one means the drive holds a whole set again.
    void End(bool whole);
    // A sequence stopped part-way and no whole one came after it: the drive holds a mix.
    bool PartWritten() const { return m_partWritten; }
    bool Changed(int addr) const;
    // Changed, but only as far as a write that met no answer or a garbled one: the drive may still hold the
    // old value. A later write the drive answered makes it sure.
    bool Unsure(int addr) const;
    bool Any() const { return !m_before.empty(); }
    // The changed registers with what they held before, in the order they were first changed.
    const std::vector<std::pair<int, uint16_t>>& Before() const { return m_before; }
    // The drive holds a whole set now, and what it holds is the new base.
    void Clear();

private:
    std::vector<std::pair<int, uint16_t>> m_before;
    std::vector<int> m_unsure;
    bool m_changedInSequence = false;
    bool m_partWritten = false;
};
