#pragma once
// A drive profile: the identity and register values that seed one simulated drive. Text, one directive a
// line; '#' starts a comment line; numbers are decimal or 0x-prefixed hexadecimal:
//   name KD2-01A                         the drive's name (for messages)
//   include common.profile               another profile, relative to this file's folder
//   family A | B                         the family identification text (link/DriveFamily.h) at 0xC700
//   reg 0xC000 0x0101 [word ...]         consecutive registers from the address (read-only for the bus)
//   param 0x100 0x0190 [word ...]        the same for parameters a person may write (the bus may write them)
//   readable 0xE000 0x40                 registers that exist (read-only, 0 unless set): address, count
//   writable 0x2001 1                    registers the bus may write: address, count
//   reg32 0x20E 65536                    a 32-bit value, low word first
//   range 0x100 1 10 20000               a parameter's range: first register, registers (1 or 2), min, max;
//                                        a bus write outside it answers exception 3 (signed when min < 0)
//   text 0xC800 8 KD2-01A                a text field: two characters a register, high byte first
//   move 0xE000 0 30 2000                a register that wanders: centre, amplitude, period in ms
// Later lines override earlier ones, so a profile can include a base and change what differs.

#include "drivesim/SimSlave.h"

#include <optional>
#include <string>
#include <vector>

class DriveProfile {
public:
    // Loads a profile file; false with a message naming the file and line on any problem.
    bool load(const std::string& path, std::string& errText);
    // A profile file by path, or by name ("kd2-01a") among the shipped profiles: <exe dir>/drivesim,
    // <exe dir>/../bin/drivesim, $LUMETO_BIN_DIR/drivesim. Empty when none is found.
    static std::string locate(const std::string& nameOrPath);

    // A number as profiles write it: decimal or 0x-prefixed hexadecimal, optionally negative.
    static std::optional<long> parseNumber(const std::string& token);

    const std::string& name() const { return m_name; }
    void applyTo(SimSlave& slave) const;

private:
    struct Words {
        int addr;
        std::vector<uint16_t> values;
        bool writable = false;
    };
    struct Area {
        int addr;
        int count;
        bool writable;
    };
    struct Range {
        int addr;
        int regs;
        long long min;
        long long max;
    };
    struct Motion {
        int addr;
        int centre;
        int amplitude;
        int periodMs;
    };

    bool parseFile(const std::string& path, int depth, std::string& errText);

    std::string m_name;
    std::vector<Words> m_words;
    std::vector<Motion> m_moving;
    std::vector<Area> m_areas;
    std::vector<Range> m_ranges;
};
