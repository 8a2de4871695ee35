#include "motor/MotorDriveIo.h"

#include "link/ModbusLink.h"
#include "motor/MotorLanguage.h"
#include "shell/ExchangeLock.h"
#include "textconv/textconv.h"

#include <cstdio>
#include <cstring>

namespace MotorDriveIo {

bool ReadAndReport(int addr, int count, uint16_t* words, std::string_view tag, MsgIcon icon) {
    const int rc = ReadRegisters(addr, count, words);
    ReportLinkError(rc, tag, {.icon = icon});
    return rc == 0;
}

bool WriteAndReport(int addr, uint16_t value, std::string_view tag, MsgIcon icon) {
    const int rc = WriteRegister(addr, value);
    ReportLinkError(rc, tag, {.icon = icon});
    return rc == 0;
}

int ReadMotorParameters(MotorParamValues& values, bool* nameRead) {
    if (nameRead)
        *nameRead = false;
    const ExchangeHold hold;
    for (int row = 0; row < kMotorParamCount; ++row) {
        uint16_t word = 0;
        const int rc = ReadRegisters(MotorParamAddress(row), 1, &word);
        if (rc != 0) {
            ReportLinkError(rc, "0x0F1C021", {.icon = MsgIcon::Error});
            return 0;
        }
        values[row] = word;
    }
    // The model text only names the motor: the 34 values read are as good as ever without it. The name is
    // then unknown; a name read from another drive before is not this drive's.
    uint16_t regs[kMotorModelRegs] = {};
    if (ReadRegisters(kRegMotorModel, kMotorModelRegs, regs) != 0) {
        g_strDriveMotorModel.clear();
        return 1;
    }
    if (nameRead)
        *nameRead = true;
    char text[2 * kMotorModelRegs + 1];
    RegistersToText(regs, kMotorModelRegs, text);
    const std::string bytes(text, std::strlen(text));
    std::string utf8, err;
    g_strDriveMotorModel = api_gbk_to_utf8(bytes, utf8, err) ? utf8 : bytes;
    return 1;
}

std::array<uint16_t, kNameBlockRegs> MotorNameBlock(const std::string& model) {
    std::string bytes, err;
    if (!api_utf8_to_gbk(model, bytes, err))
        bytes = model;
    std::array<uint16_t, kNameBlockRegs> block{};
    block[0] = kNameMarker;
    for (size_t i = 0; i < bytes.size() && i < 2 * (kNameBlockRegs - 1) && bytes[i] != '\0'; ++i) {
        const uint16_t byte = static_cast<uint8_t>(bytes[i]);
        block[1 + i / 2] |= static_cast<uint16_t>(i % 2 ? byte << 8 : byte);
    }
    return block;
}

std::vector<RowWrite> TableRows(const MotorParamValues& values) {
    std::vector<RowWrite> rows;
    for (int row = 0; row < kMotorParamCount; ++row)
        rows.push_back({MotorParamAddress(row), values[row]});
    return rows;
}

MotorDownload::MotorDownload(const std::vector<RowWrite>& rows, MotorWriteLedger* ledger)
    : m_written(rows.size(), false), m_ledger(ledger) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const RowWrite row = rows[i];
        char name[16];
        std::snprintf(name, sizeof name, "Pn%03X", static_cast<unsigned>(row.address));
        auto write = [this, i, row]() -> int {
            if (row.address >= kFirstUserMotorRegister && !m_gateOpen) {
                uint16_t pnE01 = 0;
                if (const int rc = ReadRegisters(kRegPnE01, 1, &pnE01))
                    return rc;
                m_gateOpen = IsUserMotorSetting(pnE01);
                if (!m_gateOpen)
                    return 0;
            }
            const int rc = WriteRegister(row.address, row.value);
            m_written[i] = rc == 0;
            if (m_ledger)
                m_ledger->Note(row.address, rc);
            return rc;
        };
        m_rows.push_back({name, write, "0x10F7", row.valueText, "0x209C1"});
    }
}

void MotorDownload::Add(RowWrites::Row row) {
    m_rows.push_back(std::move(row));
}

void MotorDownload::AddNameBlock(const std::string& model) {
    m_rows.push_back({MotorTr("电机型号名称", "the motor model name"),
                      [this, model] {
                          if (!m_gateOpen)
                              return 0;
                          const int rc = WriteNameBlock(model);
                          if (m_ledger)
                              m_ledger->Note(kRegNameBlock, rc);
                          return rc;
                      },
                      "0x0005"});
}

int WriteNameBlock(const std::string& model) {
    const std::array<uint16_t, kNameBlockRegs> block = MotorNameBlock(model);
    return WriteRegisters(kRegNameBlock, kNameBlockRegs, block.data());
}

} // namespace MotorDriveIo
