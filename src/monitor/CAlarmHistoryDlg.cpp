#include "monitor/CAlarmHistoryDlg.h"

#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "model/AlarmText.h"
#include "monitor/CAlarmDiagonosisDlg.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/DialogLook.h"
#include "monitor/DriveRecordTexts.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

const DlgTemplate kAlarmHistoryTemplate{
    CAlarmHistoryDlg::IDD,
    298,
    289,
    "Alarm History",
    {
        {CAlarmHistoryDlg::IDC_AXIS_LABEL, CtlKind::Static, 8, 10, 76, 8, "Axis#00:"},
        {CAlarmHistoryDlg::IDC_CLEAR, CtlKind::Button, 241, 6, 50, 14, "Clear"},
        {CAlarmHistoryDlg::IDC_HISTORY, CtlKind::ListCtrl, 7, 23, 284, 259},
    },
};

} // namespace

CAlarmHistoryDlg::CAlarmHistoryDlg(QWidget* parent) : TemplateDialog(kAlarmHistoryTemplate, parent, DialogFont()) {
    if (parent)
        setWindowFlags(Qt::Widget);
    connect(itemAs<QPushButton>(IDC_CLEAR), &QPushButton::clicked, this, &CAlarmHistoryDlg::OnClearHistory);
}

bool CAlarmHistoryDlg::OnInitDialog() {
    CommLock::Guard guard(*g_hCommMutex);
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err)) {
        ShowMessageUnlocked(err, MsgIcon::Error);
        return false;
    }
    SetDlgTextsFromXml(this, IDD, err);
    ApplyReportListLook(itemAs<QTreeWidget>(IDC_HISTORY));
    m_labelText = itemAs<QLabel>(IDC_AXIS_LABEL)->text();
    return true;
}

bool CAlarmHistoryDlg::ReadDriveModel() {
    CommLock::Guard guard(*g_hCommMutex);
    uint16_t regs[8] = {};
    const int rc = ReadRegisters(0xC800, 8, regs);
    ReportLinkError(rc, "0x200B", {.icon = MsgIcon::Error});
    auto* label = itemAs<QLabel>(IDC_AXIS_LABEL);
    label->setText(m_labelText + (rc == 0 ? QString::fromStdString(DriveTextFromRegisters(regs, 8))
                                          : QString::fromUtf8(Tr("未读取", "not read"))));
    // The label grows by the drive model behind its own text.
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    return rc == 0;
}

void CAlarmHistoryDlg::FillHistoryList(const std::vector<int>& codes, const std::vector<int>& stamps) {
    auto* list = itemAs<QTreeWidget>(IDC_HISTORY);
    list->clear();
    const int n = static_cast<int>(std::min({codes.size(), stamps.size(), size_t{10}}));
    for (int i = 0; i < n; ++i) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::number(i + 1));
        list->addTopLevelItem(row);
        std::string line, err;
        if (!FormatAlarmText(codes[i], &line, err))
            return;
        row->setText(1, QString::fromStdString(line));
        row->setText(2, QString::fromStdString(FormatAlarmTimeStamp(stamps[i])));
    }
}

CAlarmDisplayDlg* CAlarmHistoryDlg::Display() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* display = qobject_cast<CAlarmDisplayDlg*>(w))
            return display;
    return nullptr;
}

void CAlarmHistoryDlg::OnClearHistory() {
    CAlarmDisplayDlg* display = Display();
    if (!display || !display->LinkUpOrSaid())
        return;
    CommLock::Guard guard(*g_hCommMutex);
    const AlarmFunctionOutcome outcome = CAlarmDisplayDlg::RunAlarmFunction(kHistoryClearSteps);
    if (outcome.result != AlarmFunctionOutcome::Done) {
        ReportAlarmFunctionFailure(kHistoryClearSteps, outcome);
        return;
    }
    const CAlarmDisplayDlg::ReloadResult reload = display->ReloadAlarmRecords();
    if (reload.failed != CAlarmDisplayDlg::ReloadResult::None) {
        display->ReportReloadFailure(reload, false, MsgIcon::None);
        return;
    }
    // The diagnosis texts stay: the clear changes the history, not the alarm they explain.
    display->ShowAlarmRecords(false);
    ShowMessageUnlocked("历史报警已清除完成!", MsgIcon::Warning);
}
