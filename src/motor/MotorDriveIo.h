#pragma once
// The motor installation's exchanges of whole motors with the drive: reading the 34 motor parameters and the
// drive's motor model text, writing rows of motor parameters behind the PnE01 gate, and the motor name block
// at 0x3050. The caller holds the exchange lock (ReadMotorParameters takes it itself); failures are reported
// by the common rule with each site's tag, and no failure stops a walk.

#include "motor/MotorConversion.h"
#include "platform/MessageSink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace MotorDriveIo {

constexpr int kRegMotorModel = 0xC811; // 11 registers, two characters each, high byte first
constexpr int kMotorModelRegs = 11;
constexpr int kRegNameBlock = 0x3050; // the marker, then 15 registers of name, first character low
constexpr int kNameBlockRegs = 16;
constexpr uint16_t kNameMarker = 0x5A5A;

// One exchange and its report by the common rule with the site's tag; true on success. The caller holds the
// exchange lock; the report releases it while its box is open.
bool ReadAndReport(int addr, int count, uint16_t* words, std::string_view tag, MsgIcon icon = MsgIcon::Error);
bool WriteAndReport(int addr, uint16_t value, std::string_view tag, MsgIcon icon = MsgIcon::Error);

// The 34 rows into `values` (row order), then the drive's model text into g_strDriveMotorModel. Takes the
// exchange lock. 1 when the 34 rows were read; 0 after the first failed row (reported, tag "0x0F1C021"; the
// rows read so far keep their new values). A failed model read is silent: g_strDriveMotorModel is emptied
// (no earlier drive's name stands in for it) and nameRead, when given, says whether the name was read.
int ReadMotorParameters(MotorParamValues& values, bool* nameRead = nullptr);

// The block at 0x3050 for a model name (UTF-8; the drive gets its GBK bytes, the first 30 of them).
std::array<uint16_t, kNameBlockRegs> MotorNameBlock(const std::string& model);

struct RowWrite {
    int address;
    uint16_t value;
};
// Writes the rows in order. A row at 0xF00 or above is written only once PnE01, read back from the drive
// before it while the gate is still closed, has 2 in its top four bits; otherwise it is skipped without a
// message (and the next such row reads PnE01 again). A failed PnE01 read (tag "0x209C1") leaves the gate
// shut: without the drive's word nobody knows the rows may be written, so they and every later one at 0xF00
// or above are skipped. A failed write is reported with tag "0x10F7". afterRow(i, written) runs after each
// row. Returns whether the gate opened. Exchange lock held by the caller.
bool WriteMotorRows(const std::vector<RowWrite>& rows,
                    const std::function<void(size_t index, bool written)>& afterRow = {});
// The rows of a value array in table order.
std::vector<RowWrite> TableRows(const MotorParamValues& values);

// Writes the name block; a failure is reported with tag "0x0005", the library's own error text with
// libraryTextIcon and the timeout and not-supported messages with icon.
void WriteMotorName(const std::string& model, MsgIcon icon, MsgIcon libraryTextIcon);

} // namespace MotorDriveIo
