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
    a.written.insert(a.written.end(), b.written.begin(), b.written.end());
    a.kept.insert(a.kept.end(), b.kept.begin(), b.kept.end());
    a.refused.insert(a.refused.end(), b.refused.begin(), b.refused.end());
    if (a.mayBeTaken.empty())
        a.mayBeTaken = b.mayBeTaken;
    return a;
}
} // namespace

void MotorInstallWrites::PutBack(DriveWindow& drive, const MotorParamValues& opening,
                                 std::optional<uint16_t> pn080, bool modelKnown) {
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
    DriveWindow::PutBackResult result = drive.PutBack(pnE, &DriveUsers::MotorInstall);
    // The PnF rows follow PnE01 as the drive reads it back; when it cannot tell (or they are kept for later),
    // as the PnE01 put back before them.
    bool userMotor = IsUserMotorSetting(opening[kRowPnE01]);
    if (!pnF.empty() && result.kept.empty() && drive.OnItsDrive()) {
        const ExchangeHold hold;
        uint16_t pnE01 = 0;
        if (MotorDriveIo::ReadAndReport(kRegPnE01, 1, &pnE01, "0x209C1"))
            userMotor = IsUserMotorSetting(pnE01);
    }
    std::vector<DriveWindow::SavedValue> rest = userMotor ? pnF : std::vector<DriveWindow::SavedValue>{};
    if (pn080)
        rest.push_back({0x0080, *pn080, "Pn080"});
    const DriveWindow::PutBackResult last = drive.PutBack(rest, &DriveUsers::MotorInstall);
    result += last;
    std::string text = drive.NotPutBackText(result);
    // The name block only with the name this drive gave (an unknown name is left as the drive holds it), in
    // its one request, after the rest: it is written now or not at all. Its failure is said in the one box,
    // with what the drive holds now.
    int nameResult = 0;
    ExchangeFailure nameFailure;
    std::string nameText;
    if (m_writes.Changed(MotorDriveIo::kRegNameBlock) && !(userMotor && modelKnown)) {
        // The name the drive had is not known (its read failed as the wizard opened), or the drive no longer
        // takes motor data of its own: the new name stays, and is said.
        nameText = MotorTr("向导未能写回伺服原有的电机型号名称，伺服可能仍保存新电机的名称。",
                           "The motor model name the drive had when the wizard opened was not written back "
                           "(the wizard could not read it, or the drive takes no motor data of its own now): "
                           "the drive may hold the new motor's name.");
    } else if (m_writes.Changed(MotorDriveIo::kRegNameBlock)) {
        if (last.kept.empty() && drive.OnItsDrive()) {
            const ExchangeHold hold;
            // A saved value of this drive's, put back as PutBack puts back the others.
            const HeldExchanges pen(DriveOwner::ConnectedPen());
            nameResult = MotorDriveIo::WriteNameBlock(g_strDriveMotorModel);
            if (nameResult != 0) {
                nameFailure = LastExchangeFailure();
                const bool newNameSure = !m_writes.Unsure(MotorDriveIo::kRegNameBlock);
                nameText = RowWrites::NotTaken(nameFailure) && newNameSure
                               ? MotorTr("伺服未接受写回向导打开时的电机型号名称，仍保存新电机的名称。",
                                         "The drive did not take back the motor model name it had when the "
                                         "wizard opened: it holds the new motor's name.")
                           : RowWrites::NotTaken(nameFailure)
                               // The download's name met no answer or a garbled one: either name may stand.
                               ? MotorTr("伺服未接受写回向导打开时的电机型号名称，可能仍保存新电机的名称。",
                                         "The drive did not take back the motor model name it had when the "
                                         "wizard opened: it may hold the new motor's name.")
                               : MotorTr("伺服是否已写回向导打开时的电机型号名称未知，请在程序再次连接到该"
                                         "伺服后检查。",
                                         "Whether the drive took back the motor model name it had when the "
                                         "wizard opened is not known: check it once the program is connected "
                                         "to that drive again.");
            }
        } else {
            text +=
                (text.empty() ? "" : "\n\n") +
                std::string(MotorTr("向导打开时伺服中的电机型号名称未写回，请在程序再次连接到该伺服后检查。",
                                    "The motor model name the drive had when the wizard opened was not "
                                    "written back: check it once the program is connected to that drive "
                                    "again."));
        }
    }
    if (!nameText.empty())
        text = nameText + (text.empty() ? "" : "\n\n" + text);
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
    if (nameResult != 0)
        ReportLinkError(nameResult, "0x0005",
                        {.icon = MsgIcon::Warning, .testConnected = false, .failure = &nameFailure, .more = text});
    else if (!text.empty())
        ShowMessage(text, allBack ? MsgIcon::Information : MsgIcon::Warning);
}
