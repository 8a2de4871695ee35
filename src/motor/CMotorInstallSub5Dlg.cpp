#include "motor/CMotorInstallSub5Dlg.h"

#include "motor/MotorLanguage.h"
#include "shell/DriveOwner.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <optional>

namespace {
DlgTemplate Sub5PageTemplate() {
    using Id = CMotorInstallSub5Dlg::ControlId;
    DlgTemplate t{CMotorInstallSub5Dlg::IDD, 460, 230, "", {}};
    auto& c = t.controls;
    c.push_back({-1, CtlKind::GroupBox, 4, 2, 452, 224, "Detect motor phase sequence"});
    c.push_back({Id::IDC_AMPLITUDE_LABEL, CtlKind::Static, 16, 22, 100, 10, "拖动幅值"});
    c.push_back({Id::IDC_AMPLITUDE, CtlKind::Edit, 120, 20, 70, 12});
    c.push_back({Id::IDC_CYCLE_LABEL, CtlKind::Static, 16, 42, 100, 10, "拖动周期"});
    c.push_back({Id::IDC_CYCLE, CtlKind::Edit, 120, 40, 70, 12});
    c.push_back({Id::IDC_DIRECTION_LABEL, CtlKind::Static, 16, 62, 100, 10, "反馈方向"});
    c.push_back({Id::IDC_DIRECTION, CtlKind::ReadOnlyEdit, 120, 60, 70, 12});
    c.push_back({Id::IDC_STATUS_LABEL, CtlKind::Static, 16, 82, 100, 10, "拖动状态"});
    c.push_back({Id::IDC_STATUS, CtlKind::ReadOnlyEdit, 120, 80, 150, 12});
    c.push_back({Id::IDC_START, CtlKind::Button, 290, 78, 70, 16, "启动"});
    c.push_back({Id::IDC_MANUAL_GROUP, CtlKind::GroupBox, 10, 104, 440, 56, ""});
    c.push_back({Id::IDC_UVW_LABEL, CtlKind::Static, 16, 120, 100, 10, "霍尔UVW相序"});
    c.push_back({Id::IDC_UVW, CtlKind::DropList, 120, 118, 210, 100});
    c.push_back({Id::IDC_ABZ_LABEL, CtlKind::Static, 16, 140, 100, 10, "反馈AB相序"});
    c.push_back({Id::IDC_ABZ, CtlKind::DropList, 120, 138, 210, 100});
    c.push_back({Id::IDC_CAUTION_TITLE, CtlKind::Static, 16, 170, 100, 10, "<注意>"});
    c.push_back({Id::IDC_CAUTION, CtlKind::Static, 16, 184, 430, 30,
                 "阻力较大场合，比如力矩DDR电机，可适当调大拖动增益参数。"});
    return t;
}
} // namespace

CMotorInstallSub5Dlg::CMotorInstallSub5Dlg(QWidget* parent) : MotorWizardPage(Sub5PageTemplate(), parent) {
    m_cbUvw = itemAs<QComboBox>(IDC_UVW);
    m_cbAbz = itemAs<QComboBox>(IDC_ABZ);
    itemAs<QLabel>(IDC_CAUTION)->setWordWrap(true);
    item(IDC_CAUTION_TITLE)->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    m_bRunning = 0;
    m_bDone = 0;
    m_nDirection = 0;
    if (!MotorChinese()) {
        SetItemText(IDC_CAUTION_TITLE, "<Caution>");
        SetItemText(IDC_CAUTION,
                    "In case of heavy load, such as DDR motor, the identification gain parameter can be "
                    "appropriately increased.");
    }
    connect(itemAs<QAbstractButton>(IDC_START), &QAbstractButton::clicked, this, [this] { OnStartStop(); });
}

void CMotorInstallSub5Dlg::OnStartStop() {
    std::optional<MotorDetection::StartUnderWay> starting;
    if (!m_bRunning)
        starting.emplace(m_bStarting);
    if (!m_bRunning && (!WizardLinkUp(this) ||
                        !DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::MotorDetection)))
        return;
    if (!m_bRunning && m_onRunHeld)
        m_onRunHeld();
    // The run's record belongs to the poll while it runs; the poll holds the exchange lock when it uses it.
    const ExchangeHold hold;
    if (m_bRunning) {
        m_bRunning = 0;
        SetItemText(IDC_START, MotorTr("启动", "Start"));
        return;
    }
    m_run.state = 0;
    m_run.optionWord2 = 0;
    if (g_bW2Series == 1)
        m_run.optionWord1 = m_nEncoderType == 1 ? 0x3100 : 0x0100;
    else
        m_run.optionWord1 = m_cbUvw->currentIndex() != 0 ? 0x3101 : 0x3100;
    SetItemText(IDC_START, MotorTr("停止", "Cancel"));
    m_bDone = 0;
    m_bRunning = 1;
}
