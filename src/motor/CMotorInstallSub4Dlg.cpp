#include "motor/CMotorInstallSub4Dlg.h"

#include "link/ModbusLink.h"
#include "motor/MotorDriveIo.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorParamTable.h"
#include "motor/MotorValueText.h"
#include "params/ParaValueText.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"

#include <QAbstractButton>
#include <QProgressBar>

namespace {
DlgTemplate Sub4PageTemplate() {
    using Id = MotorParamListPage::ControlId;
    DlgTemplate t{CMotorInstallSub4Dlg::IDD, 460, 230, "", {}};
    auto& c = t.controls;
    c.push_back({Id::IDC_GROUP, CtlKind::GroupBox, 4, 2, 452, 224, "Data confirmation"});
    c.push_back({Id::IDC_LIST, CtlKind::ListCtrl, 10, 14, 440, 186});
    c.push_back({Id::IDC_OPEN, CtlKind::Button, 10, 206, 60, 14, "打开"});
    c.push_back({Id::IDC_SAVE, CtlKind::Button, 76, 206, 60, 14, "保存"});
    c.push_back({Id::IDC_DOWNLOAD, CtlKind::Button, 142, 206, 60, 14, "下载"});
    c.push_back({Id::IDC_UPLOAD, CtlKind::Button, 208, 206, 60, 14, "上传"});
    c.push_back({Id::IDC_PROGRESS, CtlKind::Progress, 280, 208, 170, 10});
    return t;
}

} // namespace

CMotorInstallSub4Dlg::CMotorInstallSub4Dlg(QWidget* parent) : MotorParamListPage(Sub4PageTemplate(), parent) {
    m_progress = itemAs<QProgressBar>(IDC_PROGRESS);
    m_progress->setRange(0, 100);
    m_progress->setVisible(false);
    m_bDownloaded = 0;
    SetupList(false);
    if (!MotorChinese()) {
        SetItemText(IDC_OPEN, "Open");
        SetItemText(IDC_SAVE, "Save");
        SetItemText(IDC_DOWNLOAD, "Download");
        SetItemText(IDC_UPLOAD, "Upload");
    }
    ShowItem(IDC_DOWNLOAD, false);
    connect(itemAs<QAbstractButton>(IDC_DOWNLOAD), &QAbstractButton::clicked, this, [this] { OnDownload(); });
    connect(itemAs<QAbstractButton>(IDC_UPLOAD), &QAbstractButton::clicked, this, [this] { OnUpload(); });
}

void CMotorInstallSub4Dlg::OnDownload() {
    if (DriveWindow* drive = DriveWindow::Of(this); drive && !drive->MayAct())
        return;
    if (!DriveOwner::FunctionFreeOrRefuse(&DriveUsers::MotorDetection))
        return;
    DownloadParameters();
}

bool CMotorInstallSub4Dlg::DownloadParameters() {
    m_progress->setVisible(true);
    m_progress->setValue(0);
    const std::vector<MotorListRow> rows = MotorParaFile::CollectRows(ListRows(), true);
    if (rows.empty()) {
        ShowMessage(MotorTr("无电机参数可下载!", "No motor parameters can be downloaded."), MsgIcon::Error);
        return false;
    }
    std::vector<MotorDriveIo::RowWrite> writes;
    // A value a file brought is checked against its definition as a typed one is: writing it is the
    // engineer's act, and a motor is not written in part.
    std::string outOfRange;
    for (const MotorListRow& r : rows) {
        uint16_t value = 0;
        if (!MotorText::ParseRegisterText(r.after, value)) {
            m_progress->setVisible(false);
            ShowMessage(MotorChinese() ? "参数" + r.number + "的值\"" + r.after +
                                             "\"不是0~65535之间的数值,没有写入任何参数!"
                                       : "The value \"" + r.after + "\" of " + r.number +
                                             " is not a number from 0 to 65535; no parameter was written.",
                        MsgIcon::Error);
            return false;
        }
        if (std::string message; !ParaText::CheckValue(ParaText::DefinitionOf(r.number), value, message))
            outOfRange += message + "\n";
        writes.push_back({ParamNumberAddress(r.number), value, r.after});
    }
    if (!outOfRange.empty()) {
        m_progress->setVisible(false);
        ShowMessage(outOfRange + MotorTr("没有写入任何参数。", "No parameter was written."), MsgIcon::Error);
        return false;
    }
    if (!g_bConnected) {
        m_progress->setVisible(false);
        ShowMessage(MotorTr("与伺服的连接已断开，电机参数未下载。",
                            "The link to the drive is closed; the motor parameters were not downloaded."),
                    MsgIcon::Error);
        return false;
    }
    m_progress->setValue(10);
    const size_t n = writes.size();
    m_bWritten = true;
    // From the first write on, the drive may hold part of the motor: Cancel puts its opening values back.
    m_bDownloaded = 1;
    MotorDriveIo::MotorDownload download(writes, m_ledger);
    download.AddNameBlock(m_strMotorModel);
    if (m_ledger)
        m_ledger->Begin();
    {
        const ExchangeHold hold;
        const RowWrites::Outcome outcome = RowWrites::Write(download.Rows(), [&](size_t i) {
            if (i >= n)
                return;
            // The window stays busy until the download ends; the bar is drawn as it moves.
            m_progress->setValue(10 + static_cast<int>((i + 1) * 80 / n));
            m_progress->repaint();
            if (download.Written(i))
                SetCellText(static_cast<int>(i), kBeforeColumn, rows[i].after);
        });
        Recolour();
        if (m_ledger)
            m_ledger->End(outcome.complete());
        // Said also when the row lost the link: the drive may hold part of the motor.
        if (!outcome.complete()) {
            m_progress->setVisible(false);
            RowWrites::Report(outcome, download.Rows(), {.icon = MsgIcon::Error, .testConnected = false});
            return false;
        }
    }
    m_progress->setValue(100);
    return true;
}

void CMotorInstallSub4Dlg::OnUpload() {
    const std::vector<MotorListRow> rows = MotorParaFile::CollectRows(ListRows(), false);
    if (rows.empty()) {
        ShowMessage(MotorTr("无电机参数可上传!", "No motor parameters can be upload."), MsgIcon::Error);
        return;
    }
    // Each read's failure on a link already down would pass without a word.
    if (!WizardLinkUp(this))
        return;
    for (size_t i = 0; i < rows.size(); ++i) {
        uint16_t word = 0;
        int rc;
        {
            const ExchangeHold hold;
            rc = ReadRegisters(ParamNumberAddress(rows[i].number), 1, &word);
            ReportLinkError(rc, "0x10F7", {.icon = MsgIcon::Error, .testConnected = false});
        }
        // A lost link ends the upload, said once: the rows after it would each fail the same way.
        if (rc != 0 && !g_bConnected)
            break;
        if (rc != 0)
            continue;
        const bool hex =
            !rows[i].before.empty() && (rows[i].before.back() == 'H' || rows[i].before.back() == 'h');
        const bool hexAfter =
            !rows[i].after.empty() && (rows[i].after.back() == 'H' || rows[i].after.back() == 'h');
        SetCellText(static_cast<int>(i), kBeforeColumn,
                    hex || hexAfter ? MotorText::HexText(word) : std::to_string(word));
    }
    Recolour();
}
