#include "monitor/CAlarmDisplayDlg.h"

#include "shell/DriveWindow.h"
#include "shell/ExchangeSequence.h"

#include "link/ModbusLink.h"
#include "model/AlarmText.h"
#include "model/CVemraAlarmManager.h"
#include "monitor/CAlarmDiagonosisDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "monitor/DialogLook.h"
#include "monitor/DriveRecordTexts.h"
#include "shell/ExchangeLock.h"
#include "shell/FunctionOffer.h"
#include "shell/Globals.h"
#include "shell/LinkBack.h"
#include "uitext/DlgTexts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdint>
#include <modbus/modbus.h>

namespace {

const DlgTemplate kAlarmDisplayTemplate{
    CAlarmDisplayDlg::IDD,
    315,
    398,
    "Alarm Display",
    {
        {CAlarmDisplayDlg::IDC_ALARM_GROUP, CtlKind::GroupBox, 7, 7, 301, 81, "Current Alarm"},
        {CAlarmDisplayDlg::IDC_RESET, CtlKind::Button, 257, 13, 50, 14, "Reset"},
        {CAlarmDisplayDlg::IDC_CURRENT_ALARM, CtlKind::ListCtrl, 10, 29, 296, 52},
        {CAlarmDisplayDlg::IDC_TAB_PLACE, CtlKind::Static, 7, 90, 301, 301},
    },
};

// The message of a failed alarm read: the drive's refusal as the drive's, its own Chinese text for any other
// 138, the library's text otherwise.
int ReadFailure(int rc, const char* tag, const char* timeoutText, std::string& errText) {
    const ExchangeFailure failure = LastExchangeFailure();
    errText = rc == kLinkFailed && failure.kind == LinkFailure::Refused ? RefusalText(failure, tag)
              : rc == kLinkFailed                                       ? timeoutText
                                                                        : modbus_strerror(rc);
    return rc;
}

} // namespace

CAlarmDisplayDlg::CAlarmDisplayDlg(QWidget* parent) : TemplateDialog(kAlarmDisplayTemplate, parent, DialogFont()) {
    // The window belongs to the drive it was opened for: on another drive it writes nothing. Its commands
    // are fixed ones; what it shows (the model, the alarms) it reads as it opens and again once the link to
    // its drive is back.
    auto* drive = new DriveWindow(this, [this] { return ReadDisplay(); });
    m_listCurrent = itemAs<QTreeWidget>(IDC_CURRENT_ALARM);
    QWidget* place = item(IDC_TAB_PLACE);
    place->hide();

    // The pages are built here and initialised by OnInitDialog, so that the interface file finds every
    // control of the dialog, the tab window's included, as soon as the dialog exists.
    m_wndTab = new QTabWidget(this);
    SetControlId(m_wndTab, IDC_TAB);
    m_wndTab->setGeometry(place->geometry());
    m_wndTab->setTabsClosable(false);
    m_pageDiagnosis = new CAlarmDiagonosisDlg(m_wndTab);
    m_pageHistory = new CAlarmHistoryDlg(m_wndTab);
    m_wndTab->addTab(m_pageDiagnosis, QString());
    m_wndTab->addTab(m_pageHistory, QString());

    connect(itemAs<QPushButton>(IDC_RESET), &QPushButton::clicked, this, &CAlarmDisplayDlg::OnResetAlarm);
    drive->Guard({item(IDC_RESET), m_pageHistory->item(CAlarmHistoryDlg::IDC_CLEAR)});
    // The reset and the clear take the drive's function: while another feature holds it the display says so
    // as it opens.
    new FunctionOffer(this, {item(IDC_RESET), m_pageHistory->item(CAlarmHistoryDlg::IDC_CLEAR)},
                      "报警复位和历史报警清除", "Alarm reset and history clear");
    connect(m_listCurrent, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row) { LoadDiagnosis(m_listCurrent->indexOfTopLevelItem(row)); });
}

CAlarmDisplayDlg::~CAlarmDisplayDlg() {
    g_bPollAlarmDisplay = 0;
}

void CAlarmDisplayDlg::done(int result) {
    g_bPollAlarmDisplay = 0;
    TemplateDialog::done(result);
}

bool CAlarmDisplayDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err)) {
        ShowMessageUnlocked(err, MsgIcon::Error);
        return false;
    }
    m_pageDiagnosis->EnsureInit();
    m_pageHistory->EnsureInit();
    if (!SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessageUnlocked(err, MsgIcon::Error);
        return false;
    }
    m_wndTab->update();
    ApplyReportListLook(m_listCurrent);
    return DriveWindow::Of(this)->ReadOnOpening() && g_bPollAlarmDisplay;
}

bool CAlarmDisplayDlg::ReadDisplay() {
    m_pageHistory->ReadDriveModel();
    CommLock::Guard guard(*g_hCommMutex);
    uint16_t regs[8] = {};
    if (const int rc = ReadRegisters(0xC800, 8, regs)) {
        // The dialog stays empty and unpolled, without a message; a model the drive answered without is
        // shown not read once the alarms are.
        if (LosesLink(rc))
            NotifyLinkLost();
        m_strDriveModel = Tr("未读取", "not read");
        return g_bConnected != 0;
    }
    m_strDriveModel = DriveTextFromRegisters(regs, 8);

    const ReloadResult reload = ReloadAlarmRecords();
    if (reload.failed != ReloadResult::None) {
        ReportReloadFailure(reload, false, MsgIcon::Error);
        return g_bConnected != 0;
    }
    ShowAlarmRecords(true);
    g_bPollAlarmDisplay = 1;
    return true;
}

int CAlarmDisplayDlg::ReadCurrentAlarm(std::string& errText) {
    uint16_t code = 0;
    if (const int rc = ReadRegisters(0xE50A, 1, &code))
        return ReadFailure(rc, "0x2009", "读取当前报警时Modbus通讯中断(0x2009)!", errText);
    m_nCurrentCode = code;
    return 0;
}

int CAlarmDisplayDlg::ReadAlarmHistory(std::string& errText) {
    uint16_t codes[10] = {};
    if (const int rc = ReadRegisters(0xE500, 10, codes))
        return ReadFailure(rc, "0x2007", "读取历史报警数据时通讯中断(0x2007)", errText);
    m_vecHistoryCodes.assign(std::begin(codes), std::end(codes));

    uint16_t stamps[20] = {};
    if (const int rc = ReadRegisters(0xE52A, 20, stamps))
        return ReadFailure(rc, "0x2008", "读取历史报警时间戳时通讯中断(0x2008)!", errText);
    m_vecHistoryStamps.clear();
    for (int i = 0; i < 10; ++i)
        m_vecHistoryStamps.push_back(Registers32(stamps[2 * i], stamps[2 * i + 1]));
    return 0;
}

int CAlarmDisplayDlg::ReadMotorDataAtAlarm(std::string& errText) {
    m_vecMotorData.clear();
    uint16_t regs[4] = {};
    if (const int rc = ReadRegisters(0xE800, 4, regs))
        return ReadFailure(rc, "0x2003", "读取报警电机数据时通讯中断(0x2003)!", errText);
    for (uint16_t r : regs)
        m_vecMotorData.push_back(static_cast<int16_t>(r));

    if (const int rc = ReadRegisters(0xE804, 2, regs))
        return ReadFailure(rc, "0x2004", "读取报警电机数据通讯中断(0x2004)!", errText);
    m_vecMotorData.push_back(Registers32(regs[0], regs[1]));

    if (const int rc = ReadRegisters(0xE820, 1, regs))
        return ReadFailure(rc, "0x2005", "读取报警电机数据时通讯中断(0x2005)!", errText);
    m_vecMotorData.push_back(regs[0]);

    if (const int rc = ReadRegisters(0xE822, 2, regs))
        return ReadFailure(rc, "0x2006", "读取报警电机数据时通讯中断(0x2006)!", errText);
    m_vecMotorData.push_back(static_cast<int16_t>(regs[0]));
    m_vecMotorData.push_back(static_cast<int16_t>(regs[1]));
    return 0;
}

CAlarmDisplayDlg::ReloadResult CAlarmDisplayDlg::ReloadAlarmRecords() {
    ReloadResult r;
    if ((r.rc = ReadCurrentAlarm(r.errText)) != 0) {
        r.failed = ReloadResult::CurrentAlarm;
    } else if (!FormatAlarmText(m_nCurrentCode, &m_strAlarmText, r.errText)) {
        r.failed = ReloadResult::AlarmText;
    } else if ((r.rc = ReadAlarmHistory(r.errText)) != 0) {
        r.failed = ReloadResult::History;
    } else if ((r.rc = ReadMotorDataAtAlarm(r.errText)) != 0) {
        r.failed = ReloadResult::MotorData;
    }
    return r;
}

void CAlarmDisplayDlg::ReportReloadFailure(const ReloadResult& result, bool historyAlways,
                                           MsgIcon alarmTextIcon) {
    if (result.failed == ReloadResult::AlarmText) {
        ShowMessageUnlocked(result.errText, alarmTextIcon);
        return;
    }
    if (LosesLink(result.rc)) {
        NotifyLinkLost();
        const bool always = historyAlways && result.failed == ReloadResult::History;
        if (!always && !g_bConnected)
            return;
    }
    ShowMessageUnlocked(result.errText, MsgIcon::Error);
}

void CAlarmDisplayDlg::PollCurrentAlarm() {
    uint16_t code = 0;
    // A drive that answers without the code is said once; the poll goes on asking.
    if (!m_pollReads.Read(0xE50A, 1, &code, "0x2002", MsgIcon::Error, [] { NotifyLinkLost(); }))
        return;
    if (code == m_nCurrentCode)
        return;
    m_nCurrentCode = code;
    const ReloadResult reload = ReloadAlarmRecords();
    if (reload.failed != ReloadResult::None) {
        ReportReloadFailure(reload, true, MsgIcon::Error);
        return;
    }
    // The dialog may be closed while this waits for the GUI thread; the guard then finds it gone.
    QPointer<CAlarmDisplayDlg> self(this);
    CallGuiUnlocked([self] {
        if (self)
            self->ShowAlarmRecords(true);
    });
}

AlarmFunctionOutcome CAlarmDisplayDlg::RunAlarmFunction(const AlarmFunctionSteps& steps) {
    // Off the GUI thread with this thread's holds of the lock: the windows keep painting, and no handler
    // gets inside the sequence.
    if (AlarmFunctionOutcome held = TakeAlarmFunction(steps); held.result != AlarmFunctionOutcome::Done)
        return held;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    AlarmFunctionOutcome outcome;
    RunExchangeSequence([&] { outcome = ExecuteAlarmFunction(steps, {}); });
    QGuiApplication::restoreOverrideCursor();
    return outcome;
}

bool CAlarmDisplayDlg::LinkUpOrSaid() {
    DriveWindow* drive = DriveWindow::Of(this);
    if (!drive)
        return true;
    if (!LinkBack::UpOrSaid(*drive, {}))
        return false;
    // Its commands are fixed ones: what it shows, never read or of an ended session, is read again first
    // without a word of its own, and the command goes on.
    return drive->CurrentOrReadAgain();
}

void CAlarmDisplayDlg::OnResetAlarm() {
    if (!LinkUpOrSaid())
        return;
    CommLock::Guard guard(*g_hCommMutex);
    const AlarmFunctionOutcome outcome = RunAlarmFunction(kAlarmResetSteps);
    if (outcome.result != AlarmFunctionOutcome::Done) {
        ReportAlarmFunctionFailure(kAlarmResetSteps, outcome);
        return;
    }
    const ReloadResult reload = ReloadAlarmRecords();
    if (reload.failed != ReloadResult::None) {
        ReportReloadFailure(reload, false, MsgIcon::None);
        return;
    }
    ShowAlarmRecords(true);
    ShowMessageUnlocked("报警信息重置已完成!", MsgIcon::Warning);
}

void CAlarmDisplayDlg::ShowCurrentAlarm() {
    m_listCurrent->clear();
    auto* row = new QTreeWidgetItem;
    row->setText(0, QString::fromStdString(m_strDriveModel));
    row->setText(1, QString::fromStdString(m_strAlarmText));
    m_listCurrent->addTopLevelItem(row);
}

void CAlarmDisplayDlg::ShowAlarmRecords(bool withDiagnosis) {
    ShowCurrentAlarm();
    m_pageHistory->FillHistoryList(m_vecHistoryCodes, m_vecHistoryStamps);
    m_pageDiagnosis->ShowMotorData(m_vecMotorData);
    if (withDiagnosis)
        LoadDiagnosis();
}

void CAlarmDisplayDlg::LoadDiagnosis(int row) {
    const QTreeWidgetItem* item = m_listCurrent->topLevelItem(row);
    if (!item)
        return;
    const std::string text = item->text(1).toStdString();
    if (text == "Normal")
        return;
    int code = 0;
    std::string err;
    if (!ParseAlarmLineCode(text, code, err)) {
        ShowMessageUnlocked(err, MsgIcon::Warning);
        return;
    }
    const CVemraAlarmManager* manager = CVemraAlarmManager::GetInstance();
    if (!manager) {
        ShowMessageUnlocked("报警管理器指针为空!", MsgIcon::Warning);
        return;
    }
    CVemraAlarm alarm;
    if (manager->FindAlarm(code, &alarm)) {
        m_pageDiagnosis->SetCauses(alarm.Causes, alarm.Investigations, alarm.Corrections);
        m_pageDiagnosis->ShowFirstCause();
    }
}
