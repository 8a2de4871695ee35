#pragma once
// The motor installation's exchanges of whole motors with the drive: reading the 34 motor parameters and the
// drive's motor model text, downloading rows of motor parameters behind the PnE01 gate, and the motor name
// block at 0x3050. The caller holds the exchange lock (ReadMotorParameters takes it itself); failures are
// reported by the common rule with each site's tag. A download stops at its first failed row (RowWrites).

#include "motor/MotorConversion.h"
#include "motor/MotorWriteLedger.h"
#include "platform/MessageSink.h"
#include "shell/RowWrites.h"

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
    std::string valueText = {}; // as the window shows it; empty: the number
};
// The rows of a value array in table order.
std::vector<RowWrite> TableRows(const MotorParamValues& values);

// A download of motor rows, in their order, as RowWrites rows. A row at 0xF00 or above is written only once
// PnE01, read back from the drive before it while the gate is still closed, has 2 in its top four bits;
// otherwise it passes unwritten without a message (and the next such row reads PnE01 again). A failed PnE01
// read fails its row (tag "0x209C1"): without the drive's word nobody knows whether the rows may be written.
// A write has tag "0x10F7". The rows a caller adds follow them. Its rows refer to it: it is not copied. Every
// write it makes is noted in the ledger when one is given.
class MotorDownload {
public:
    explicit MotorDownload(const std::vector<RowWrite>& rows, MotorWriteLedger* ledger = nullptr);
    MotorDownload(const MotorDownload&) = delete;
    MotorDownload& operator=(const MotorDownload&) = delete;

    // A row of the caller's after those already there (Pn080).
    void Add(RowWrites::Row row);
    // The name block with the model's name, written only when the gate opened (tag "0x0005").
    void AddNameBlock(const std::string& model);
    const std::vector<RowWrites::Row>& Rows() const { return m_rows; }
    // Whether row i (one of the motor rows) was written rather than passed over.
    bool Written(size_t i) const { return i < m_written.size() && m_written[i]; }

private:
    std::vector<RowWrites::Row> m_rows;
    std::vector<bool> m_written;
    MotorWriteLedger* m_ledger;
    bool m_gateOpen = false;
};

// Writes the name block; the result of the one request.
int WriteNameBlock(const std::string& model);

} // namespace MotorDriveIo
