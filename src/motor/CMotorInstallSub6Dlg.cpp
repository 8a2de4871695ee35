#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/MotorDriveIo.h"

#include "link/ModbusLink.h"
#include "motor/MotorLanguage.h"
#include "shell/DriveOwner.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

namespace {

DlgTemplate Sub6PageTemplate() {
    using Id = CMotorInstallSub6Dlg::ControlId;
    DlgTemplate t{CMotorInstallSub6Dlg::IDD, 460, 230, "", {}};
    auto& c = t.controls;
    c.push_back({-1, CtlKind::GroupBox, 4, 2, 452, 224, "Detect pole"});
    c.push_back({Id::IDC_METHOD_LABEL, CtlKind::Static, 16, 18, 100, 10, "辨识方法"});
    c.push_back({Id::IDC_METHOD, CtlKind::DropList, 120, 16, 110, 100});
    c.push_back({Id::IDC_GAIN_LABEL, CtlKind::Static, 16, 36, 100, 10, "辨识增益"});
    c.push_back({Id::IDC_GAIN, CtlKind::Edit, 120, 34, 70, 12});
    c.push_back({Id::IDC_SPEED_LABEL, CtlKind::Static, 16, 54, 100, 10, "辨识速度"});
    c.push_back({Id::IDC_SPEED, CtlKind::Edit, 120, 52, 70, 12});
    c.push_back({Id::IDC_RANGE_LABEL, CtlKind::Static, 16, 72, 100, 10, "辨识范围"});
    c.push_back({Id::IDC_RANGE, CtlKind::Edit, 120, 70, 70, 12});
    c.push_back({Id::IDC_RANGE_CHOICE, CtlKind::DropList, 120, 70, 90, 100});
    c.push_back({Id::IDC_ERROR_LABEL, CtlKind::Static, 16, 90, 100, 10, "合格范围"});
    c.push_back({Id::IDC_ERROR_RANGE, CtlKind::Edit, 120, 88, 70, 12});
    c.push_back({Id::IDC_ANGLE_LABEL, CtlKind::Static, 240, 36, 100, 10, "当前磁极角度"});
    c.push_back({Id::IDC_ANGLE, CtlKind::ReadOnlyEdit, 340, 34, 70, 12});
    c.push_back({Id::IDC_STATUS_LABEL, CtlKind::Static, 240, 54, 100, 10, "辨识状态"});
    c.push_back({Id::IDC_STATUS, CtlKind::ReadOnlyEdit, 240, 68, 170, 12});
    c.push_back({Id::IDC_START, CtlKind::Button, 340, 86, 70, 16, "启动"});
    c.push_back({Id::IDC_CAUTION_TITLE, CtlKind::Static, 16, 112, 100, 10, "<注意>"});
    int y = 126;
    for (int id : {Id::IDC_NOTE1, Id::IDC_NOTE2, Id::IDC_NOTE3, Id::IDC_NOTE4}) {
        c.push_back({id, CtlKind::Static, 16, y, 430, 22});
        y += 24;
    }
    return t;
}

std::string Sub6Note(const char* first, int blanks, const char* rest) {
    return first + std::string(static_cast<size_t>(blanks), ' ') + rest;
}

// The caution notes of the inching method (each a first line, then a run of blanks that pushes the rest
// onto the next line of the static).
void SetInchingNotes(MotorWizardPage& page) {
    using Id = CMotorInstallSub6Dlg::ControlId;
    if (MotorChinese()) {
        page.SetItemText(Id::IDC_NOTE1, Sub6Note("C50报警处理:", 72, "调大辨识增益或者调大辨识速度."));
        page.SetItemText(Id::IDC_NOTE2, Sub6Note("C53报警处理:", 72, "调大辨识增益或者调大辨识范围."));
        page.SetItemText(Id::IDC_NOTE3, Sub6Note("C54报警处理:", 72, "调大辨识完成范围或者辨识力Pn495."));
        page.SetItemText(
            Id::IDC_NOTE4,
            Sub6Note("直线电机时:", 77, "需要注意推力限制参数Pn483和Pn484，如果使用默认值会导致辨识失败."));
    } else {
        page.SetItemText(Id::IDC_NOTE1,
                         Sub6Note("C50 Alarm handling:", 63, "Increase the identification gain or speed."));
        page.SetItemText(Id::IDC_NOTE2,
                         Sub6Note("C53 Alarm handling:", 63, "Increase the identification gain or the range."));
        page.SetItemText(Id::IDC_NOTE3,
                         Sub6Note("C54 Alarm handling:", 63,
                              "Increase the identification completion range or identification force "
                              "Pn495."));
        page.SetItemText(Id::IDC_NOTE4,
                         Sub6Note("Linear motor:", 77,
                              "Attention shall be paid to force limit Pn483/Pn484，If the default "
                              "value is used, identification may fail."));
    }
}

} // namespace

bool ReadDragAmplitude(uint16_t words[2]) {
    const int addr = (static_cast<unsigned>(g_nServoSoftVersion) >> 16) > 0x252 ? 0xE55 : 0xF16;
    return MotorDriveIo::ReadAndReport(addr, 2, words, "0x20AB");
}

CMotorInstallSub6Dlg::CMotorInstallSub6Dlg(QWidget* parent) : MotorWizardPage(Sub6PageTemplate(), parent) {
    m_cbMethod = itemAs<QComboBox>(IDC_METHOD);
    m_cbRange = itemAs<QComboBox>(IDC_RANGE_CHOICE);
    // The range is typed for inching and picked for dragging, in one place: the picker waits for dragging.
    m_cbRange->hide();
    for (int id : {IDC_NOTE1, IDC_NOTE2, IDC_NOTE3, IDC_NOTE4})
        itemAs<QLabel>(id)->setWordWrap(true);
    item(IDC_CAUTION_TITLE)->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    m_bRunning = 0;
    m_bDone = 0;
    m_nInchAngle = 0;
    if (MotorChinese()) {
        m_cbMethod->addItems({QStringLiteral("Fn080:微动"), QStringLiteral("Fn300:异步拖动")});
        SetItemText(IDC_METHOD_LABEL, "辨识方法");
        m_cbRange->addItems({QStringLiteral("360度"), QStringLiteral("180度"), QStringLiteral("90度")});
        SetItemText(IDC_CAUTION_TITLE, "<注意>");
    } else {
        m_cbMethod->addItems({QStringLiteral("Fn080:Inching"), QStringLiteral("Fn300:Asyn Drag")});
        m_cbRange->addItems(
            {QStringLiteral("360 degree"), QStringLiteral("180 degree"), QStringLiteral("90 degree")});
        SetItemText(IDC_METHOD_LABEL, "Detect method");
        SetItemText(IDC_ANGLE_LABEL, "Current pole angle");
        SetItemText(IDC_CAUTION_TITLE, "<Caution>");
    }
    SetInchingNotes(*this);
    m_cbMethod->setCurrentIndex(0);
    m_cbRange->setCurrentIndex(0);
    connect(m_cbMethod, &QComboBox::activated, this, [this] { OnMethodChanged(); });
    connect(itemAs<QAbstractButton>(IDC_START), &QAbstractButton::clicked, this, [this] { OnStartStop(); });
}

void CMotorInstallSub6Dlg::SetMethod(int index) {
    m_cbMethod->setCurrentIndex(index);
}

int CMotorInstallSub6Dlg::GetMethod() const {
    return m_cbMethod->currentIndex();
}

void CMotorInstallSub6Dlg::ShowInchingControls(const char* statusLabel) {
    SetItemText(IDC_GAIN_LABEL, MotorTr("辨识增益", "Pole Detection Gain"));
    SetItemText(IDC_SPEED_LABEL, MotorTr("辨识速度", "Pole Detection Speed"));
    SetItemText(IDC_RANGE_LABEL, MotorTr("辨识范围", "Pole Detection Range"));
    SetItemText(IDC_ERROR_LABEL, MotorTr("合格范围", "Error Range"));
    SetItemText(IDC_STATUS_LABEL, MotorTr("辨识状态", statusLabel));
    SetItemText(IDC_START, MotorTr("启动", "Start"));
    SetItemText(IDC_CAUTION_TITLE, MotorTr("<注意>", "<Caution>"));
    SetInchingNotes(*this);
    m_nMethod = 0;
    ShowItem(IDC_RANGE_CHOICE, false);
    for (int id : {IDC_RANGE_LABEL, IDC_ERROR_LABEL, IDC_RANGE, IDC_ERROR_RANGE})
        ShowItem(id, true);
}

void CMotorInstallSub6Dlg::ShowDragControls(const char* amplitudeCn, const char* cycleCn) {
    SetItemText(IDC_GAIN_LABEL, MotorTr(amplitudeCn, "Asyn Drag Amplitude"));
    SetItemText(IDC_SPEED_LABEL, MotorTr(cycleCn, "Asyn Drag Cycle"));
    SetItemText(IDC_RANGE_LABEL, MotorTr("辨识范围", "Pole Detection Range"));
    SetItemText(IDC_STATUS_LABEL, MotorTr("辨识状态", "Pole Detection Status"));
    SetItemText(IDC_START, MotorTr("启动辨识", "Start"));
    SetItemText(IDC_CAUTION_TITLE, MotorTr("<注意>", "<Caution>"));
    SetItemText(IDC_NOTE1,
                MotorTr("阻力较大场合，比如力矩DDR电机，可适当调大拖动增益参数。",
                        "In case of heavy load, such as DDR motor, the identification gain parameter can "
                        "be appropriately increased."));
    for (int id : {IDC_NOTE2, IDC_NOTE3, IDC_NOTE4})
        SetItemText(id, "");
    m_nMethod = 1;
    ShowItem(IDC_RANGE_CHOICE, true);
    EnableItem(IDC_RANGE_CHOICE, g_bW2Series != 1);
    for (int id : {IDC_ERROR_LABEL, IDC_RANGE, IDC_ERROR_RANGE})
        ShowItem(id, false);
}

bool CMotorInstallSub6Dlg::ReadInchingValues() {
    const struct {
        int addr, edit;
    } reads[] = {{0x481, IDC_GAIN},
                 {m_bLinear ? 0x485 : 0x493, IDC_SPEED},
                 {m_bLinear ? 0x48E : 0x494, IDC_RANGE},
                 {0x498, IDC_ERROR_RANGE}};
    bool all = true;
    for (const auto& r : reads) {
        uint16_t word = 0;
        // A value not read shows nothing, never the one read before.
        const bool read = MotorDriveIo::ReadAndReport(r.addr, 1, &word, "0x20AB");
        SetItemText(r.edit, read ? std::to_string(word) : std::string());
        all = all && read;
    }
    return all;
}

bool CMotorInstallSub6Dlg::ReadDragValues() {
    uint16_t words[2] = {};
    const bool read = ReadDragAmplitude(words);
    SetItemText(IDC_GAIN, read ? std::to_string(words[0]) : std::string());
    SetItemText(IDC_SPEED, read ? std::to_string(words[1]) : std::string());
    return read;
}

void CMotorInstallSub6Dlg::OnMethodChanged() {
    const ExchangeHold hold;
    if (GetMethod() != 0) {
        ShowDragControls("拖动增益", "拖动周期");
        m_cbRange->setCurrentIndex(0);
        ReadDragValues();
    } else {
        ShowInchingControls("Detection Status");
        ReadInchingValues();
    }
}

void CMotorInstallSub6Dlg::OnStartStop() {
    {
        // The run's record belongs to the poll while it runs; the poll holds the exchange lock when it uses
        // it.
        const ExchangeHold hold;
        if (m_bRunning) {
            m_bRunning = 0;
            SetItemText(IDC_START, MotorTr("启动", "Start"));
            return;
        }
    }
    const MotorDetection::StartUnderWay starting(m_bStarting);
    if (!WizardLinkUp(this) || !DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::MotorDetection))
        return;
    if (m_onRunHeld)
        m_onRunHeld();
    // The probe takes the lock for its own exchanges; its refusal box is shown with the lock free.
    if (m_nMethod == 0 && !MotorDetection::ProbeInchingFunction()) {
        ShowMessage(MotorTr("磁极检测条件不满足!", "Polarity Detection can't be executed."),
                    MsgIcon::Warning);
        return;
    }
    const ExchangeHold hold;
    m_run.state = 0;
    if (m_nMethod != 0) {
        m_run.optionWord1 = m_cbRange->currentIndex() * 4096;
        m_run.optionWord2 = 0;
    }
    SetItemText(IDC_START, MotorTr("停止", "Cancel"));
    m_bRunning = 1;
}
