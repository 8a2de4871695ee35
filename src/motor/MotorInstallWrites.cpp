#include "motor/MotorInstallWrites.h"

#include "link/ModbusLink.h"
#include "motor/MotorDriveIo.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorParamTable.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/RowWrites.h"

#include <array>

bool MotorInstallWrites::Download(const MotorParamValues& after, std::optional<uint16_t> pn080,
                                  const std::string& model) {
    MotorDriveIo::MotorDownload download(MotorDriveIo::TableRows(after), &m_writes);
    if (pn080)
        download.Add({"Pn080",
                      [this, value = *pn080] {
                          const int rc = WriteRegister(0x0080, value);
                          m_writes.Note(0x0080, rc);
                          return rc;
                      },
                      "Pn080"});
    download.AddNameBlock(model);
    m_writes.Begin();
    const ExchangeHold hold;
    const RowWrites::Outcome outcome = RowWrites::Write(download.Rows());
    m_writes.End(outcome.complete());
    // Said also when the row lost the link: the wizard must not look as if nothing had happened.
    if (!outcome.complete())
        RowWrites::Report(outcome, download.Rows(), {.icon = MsgIcon::Error, .testConnected = false});
    return outcome.complete();
}

namespace {
DriveWindow::PutBackResult& operator+=(DriveWindow::PutBackResult& a, const DriveWindow::PutBackResult& b) {
    // The first values kept say why they all wait: the later ones wait behind them.
    if (a.kept.empty())
        a.behindKept = b.behindKept;
    a.written.insert(a.written.end(), b.written.begin(), b.written.end());
    a.kept.insert(a.kept.end(), b.kept.begin(), b.kept.end());
    a.refused.insert(a.refused.end(), b.refused.begin(), b.refused.end());
    if (a.mayBeTaken.empty())
        a.mayBeTaken = b.mayBeTaken;
    return a;
}
} // namespace

MotorInstallWrites::Said MotorInstallWrites::PutBack(DriveWindow& drive, const MotorParamValues& opening,
                                                     std::optional<uint16_t> pn080, bool modelKnown,
                                                     const std::string& model) {
    const bool partWritten = m_writes.PartWritten();
    // The opening values go back to the drive they were read from, now or, while the program is not
    // connected to it, once it is again: kept for it like a leave. The window says what was not put back. A
    // row no write of the wizard reached still holds its opening value: it is left alone, so that a refusal
    // of it cannot be told as a value not put back.
    std::vector<DriveWindow::SavedValue> pnE, pnF;
    for (int row = 0; row < kMotorParamCount; ++row) {
        const int addr = MotorParamAddress(row);
        if (m_writes.Changed(addr))
            (addr >= kFirstUserMotorRegister ? pnF : pnE)
                .push_back({addr, opening[row], g_MotorParamTable[row].m_strNumber});
    }
    // Held to the end, so that what is kept goes to the drive only after the whole put-back, in its order,
    // and the box says what stands as it is shown.
    const ExchangeHold hold;
    DriveWindow::PutBackResult result = drive.PutBack(pnE, &DriveUsers::MotorInstall);
    // The PnF rows follow PnE01 as the drive reads it back; when it cannot tell (or they are kept for later),
    // as the PnE01 put back before them.
    bool userMotor = IsUserMotorSetting(opening[kRowPnE01]);
    if (!pnF.empty() && result.kept.empty() && drive.OnItsDrive()) {
        uint16_t pnE01 = 0;
        if (MotorDriveIo::ReadAndReport(kRegPnE01, 1, &pnE01, "0x209C1"))
            userMotor = IsUserMotorSetting(pnE01);
    }
    std::vector<DriveWindow::SavedValue> rest = userMotor ? pnF : std::vector<DriveWindow::SavedValue>{};
    if (pn080)
        rest.push_back({0x0080, *pn080, "Pn080"});
    // The name block only with the name this drive gave (an unknown name is left as the drive holds it),
    // after the rest and kept with them.
    const bool nameChanged = m_writes.Changed(MotorDriveIo::kRegNameBlock);
    const bool nameBack = nameChanged && userMotor && modelKnown;
    const std::string nameLabel = MotorTr("电机型号名称", "the motor model name");
    if (nameBack) {
        const std::array<uint16_t, MotorDriveIo::kNameBlockRegs> block = MotorDriveIo::MotorNameBlock(model);
        rest.push_back({MotorDriveIo::kRegNameBlock, block[0], nameLabel, {block.begin() + 1, block.end()}});
    }
    result += drive.PutBack(rest, &DriveUsers::MotorInstall);
    // A refused name is said as what the drive holds now.
    const bool nameRefused = std::erase(result.refused, nameLabel) != 0;
    std::string text = drive.NotPutBackText(result);
    std::string nameText;
    if (nameChanged && !nameBack)
        // The name the drive had is not known (its read failed as the wizard opened), or the drive no longer
        // takes motor data of its own: the new name stays, and is said.
        nameText = MotorTr("向导未能写回伺服原有的电机型号名称，伺服可能仍保存新电机的名称。",
                           "The motor model name the drive had when the wizard opened was not written back "
                           "(the wizard could not read it, or the drive takes no motor data of its own now): "
                           "the drive may hold the new motor's name.");
    else if (nameRefused)
        // The download's name that met no answer or a garbled one may not have been taken: either name may
        // stand.
        nameText = !m_writes.Unsure(MotorDriveIo::kRegNameBlock)
                       ? MotorTr("伺服未接受写回向导打开时的电机型号名称，仍保存新电机的名称。",
                                 "The drive did not take back the motor model name it had when the wizard "
                                 "opened: it holds the new motor's name.")
                       : MotorTr("伺服未接受写回向导打开时的电机型号名称，可能仍保存新电机的名称。",
                                 "The drive did not take back the motor model name it had when the wizard "
                                 "opened: it may hold the new motor's name.");
    if (!nameText.empty())
        text = nameText + (text.empty() ? "" : "\n\n" + text);
    // PnE01 as it was sets the drive to a maker's motor, which takes no motor data of its own: the PnF rows
    // the wizard changed are not written under it and keep the new motor's values.
    if (!userMotor && !pnF.empty()) {
        std::string rows;
        for (const DriveWindow::SavedValue& v : pnF)
            rows += (rows.empty() ? "" : ", ") + v.name;
        text += (text.empty() ? "" : "\n\n") +
                std::string(
                    MotorTr("向导打开时的PnE01设定为厂家电机，伺服不接受其自身的电机数据，以下参数未写回，"
                            "仍为新电机的数值：",
                            "PnE01 as it was when the wizard opened sets the drive to a maker's motor, "
                            "which takes no motor data of its own: these were not put back and hold the "
                            "new motor's values: ")) +
                rows + MotorTr("。", ".");
    }
    // The engineer was told the download stopped with the drive holding part of it: he is told it is undone.
    const bool allBack = text.empty();
    if (partWritten) {
        const std::string slave = std::to_string(drive.Slave());
        if (allBack)
            text = MotorChinese() ? "下载曾中途停止：地址为" + slave + "的驱动器已恢复向导打开时的数值。"
                                  : "The download had stopped part-way: the drive at address " + slave +
                                        " holds again the values it had when the wizard opened.";
        else if (!result.written.empty())
            text += MotorTr("\n\n向导打开时的其余数值已写回。",
                            "\n\nThe other values it had when the wizard opened were put back.");
    }
    return {text, allBack ? MsgIcon::Information : MsgIcon::Warning};
}
