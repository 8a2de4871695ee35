#include "motor/CMotorInstallGuideDlg.h"

#include "link/ModbusLink.h"
#include "motor/MotorDetection.h"
#include "motor/MotorDriveIo.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorLibrary.h"
#include "motor/MotorParamTable.h"
#include "motor/MotorValueText.h"
#include "platform/AppPaths.h"
#include "platform/ui/DialogRunner.h"
#include "setup/CResetDlg.h"
#include "shell/CBCGPComboBoxDropEx.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "shell/LinkBack.h"
#include "shell/TypedField.h"
#include "uitext/DlgTexts.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>
#include <optional>


namespace {

constexpr const char* kNewMotorCn = "新电机";
constexpr const char* kNewMotorEn = "New motor";

DlgTemplate WizardTemplate() {
    using D = CMotorInstallGuideDlg;
    DlgTemplate t{D::IDD, 480, 345, "Motor Installation Guide", {}};
    auto& c = t.controls;
    c.push_back({D::IDC_SELECT_GROUP, CtlKind::GroupBox, 7, 4, 466, 30, "Select Motor"});
    c.push_back({D::IDC_VOLTAGE_LABEL, CtlKind::Static, 14, 17, 56, 10, "电压"});
    c.push_back({D::IDC_VOLTAGE, CtlKind::ComboBox, 70, 15, 58, 100});
    c.push_back({D::IDC_SERIES_LABEL, CtlKind::Static, 138, 17, 56, 10, "系列"});
    c.push_back({D::IDC_SERIES, CtlKind::ComboBox, 194, 15, 104, 100});
    c.push_back({D::IDC_MODEL_LABEL, CtlKind::Static, 308, 17, 52, 10, "型号"});
    c.push_back({D::IDC_MODEL, CtlKind::ComboBox, 360, 15, 106, 100});
    const char* steps[6] = {"电机参数", "过载保护", "反馈设置", "参数下载", "相序辨识", "磁极检测"};
    for (int k = 0; k < 6; ++k) {
        c.push_back({D::IDC_STEP1 + k, CtlKind::Button, 10 + 80 * k, 40, 58, 16, steps[k]});
        if (k < 5)
            c.push_back({D::kConnectorIds[k], CtlKind::Button, 70 + 80 * k, 46, 18, 4});
    }
    c.push_back({D::IDC_PAGE_AREA, CtlKind::Static, 7, 62, 466, 254});
    c.push_back({D::IDC_BACK, CtlKind::Button, 300, 322, 50, 15, "Back"});
    c.push_back({D::IDC_NEXT, CtlKind::Button, 356, 322, 50, 15, "Next"});
    c.push_back({D::IDC_CANCEL, CtlKind::Button, 416, 322, 50, 15, "Cancel"});
    return t;
}

std::string Text(const QComboBox* box) {
    return box->currentText().toStdString();
}

void SetComboText(QComboBox* box, const std::string& text) {
    box->setEditText(QString::fromStdString(text));
}

int HighByte(uint16_t v) {
    return v >> 8;
}

} // namespace

CMotorInstallGuideDlg::CMotorInstallGuideDlg(QWidget* parent)
    : TemplateDialog(WizardTemplate(), parent, DialogFont()) {
    m_cbVoltage = itemAs<QComboBox>(IDC_VOLTAGE);
    m_cbSeries = itemAs<QComboBox>(IDC_SERIES);
    m_cbModel = itemAs<QComboBox>(IDC_MODEL);
    m_btnBack = itemAs<QPushButton>(IDC_BACK);
    m_btnNext = itemAs<QPushButton>(IDC_NEXT);
    for (int k = 0; k < 6; ++k)
        m_stepButtons[k] = item(IDC_STEP1 + k);
    for (int j = 0; j < 5; ++j)
        m_connectors[j] = item(kConnectorIds[j]);
    for (QComboBox* box : {m_cbVoltage, m_cbSeries, m_cbModel}) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        box->lineEdit()->installEventFilter(this);
    }
    // Enter belongs to the edits; no button takes it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    m_page1 = new CMotorInstallSub1Dlg(this);
    m_page2 = new CMotorInstallSub2Dlg(this);
    m_page3 = new CMotorInstallSub3Dlg(this);
    m_page4 = new CMotorInstallSub4Dlg(this);
    m_page5 = new CMotorInstallSub5Dlg(this);
    m_page6 = new CMotorInstallSub6Dlg(this);
    m_page7 = new CMotorInstallSub7Dlg(this);
    m_pages = {m_page1, m_page2, m_page3, m_page4, m_page5, m_page6, m_page7};
    m_detections = std::make_unique<WizardDetections>(m_page5, m_page6, &m_bMotorUnchanged);
    m_page4->m_ledger = &m_motorWrites.Ledger();
    for (MotorWizardPage* page : m_pages)
        for (QPushButton* b : page->findChildren<QPushButton*>())
            b->setAutoDefault(false);

    connect(m_btnNext, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(m_btnBack, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(itemAs<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, [this] { OnCancelButton(); });
    connect(m_cbVoltage, &QComboBox::activated, this, [this] { OnSelchangeVoltage(); });
    connect(m_cbSeries, &QComboBox::activated, this, [this] { OnSelchangeSeries(); });
    connect(m_cbModel, &QComboBox::activated, this, [this] { OnSelchangeModel(); });
    connect(m_cbModel->lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditchangeModel(); });
    for (QComboBox* box : {m_cbVoltage, m_cbSeries, m_cbModel})
        connect(box, &QComboBox::editTextChanged, this, [this] { UpdatePromptColours(); });
    const auto heard = [this] {
        DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::MotorDetection, this, [this] {
            const ExchangeHold hold;
            m_detections->EndRunsOnLinkLoss();
        });
    };
    m_page5->m_onRunHeld = heard;
    m_page6->m_onRunHeld = heard;
    m_pendingLine = new PendingStopLine(this, &DriveUsers::MotorDetection);
    m_drive = new DriveWindow(this, [this] { return ReadAgain(); });
    m_drive->Guard({m_btnNext, m_page4->item(CMotorInstallSub4Dlg::IDC_DOWNLOAD),
                    m_page5->item(CMotorInstallSub5Dlg::IDC_START),
                    m_page6->item(CMotorInstallSub6Dlg::IDC_START),
                    m_page7->item(MotorParamListPage::IDC_ENCODER_ROM)});
}

CMotorInstallGuideDlg::~CMotorInstallGuideDlg() {
    g_bPollMotorInstall = 0;
}

int CMotorInstallGuideDlg::RunModal() {
    return TemplateDialog::RunModal(*this);
}

MotorWizardPage* CMotorInstallGuideDlg::CurrentPage() const {
    return m_nStep >= 0 && m_nStep < kSteps ? m_pages[m_nStep] : nullptr;
}

// ---- Opening -------------------------------------------------------------------------------------------

bool CMotorInstallGuideDlg::MayRun() {
    return DriveOwner::FunctionFreeOrRefuse();
}

bool CMotorInstallGuideDlg::OnInitDialog() {
    m_nStep = 0;
    const QRect area = item(IDC_PAGE_AREA)->geometry().adjusted(2, 2, -2, -2);
    for (MotorWizardPage* page : m_pages) {
        page->setGeometry(area);
        page->setVisible(page == m_page1);
    }
    m_page5->AbzBox()->clear();
    m_btnBack->setEnabled(false);
    m_btnNext->setEnabled(false);

    m_cbVoltage->clear();
    m_cbVoltage->addItems({QStringLiteral("200V"), QStringLiteral("400V")});
    m_cbVoltage->setCurrentIndex(-1);
    if (!MotorChinese()) {
        const struct {
            int id;
            const char* text;
        } english[] = {{IDC_VOLTAGE_LABEL, "Motor voltage"}, {IDC_SERIES_LABEL, "Motor series"},
                       {IDC_MODEL_LABEL, "Motor model"},     {IDC_STEP1, "Motor data"},
                       {IDC_STEP1 + 1, "Overload data"},     {IDC_STEP1 + 2, "Set feedback"},
                       {IDC_STEP1 + 3, "Save parameters"},   {IDC_STEP1 + 4, "Detect phase"},
                       {IDC_STEP1 + 5, "Detect pole"}};
        for (const auto& e : english)
            SetWindowItemText(item(e.id), e.text);
        SetComboText(m_cbVoltage, "Select voltage");
        SetComboText(m_cbSeries, "Select motor series");
        SetComboText(m_cbModel, "Select motor model");
    }
    for (QWidget* b : m_stepButtons) {
        SetFaceColour(b, kPendingColour);
        b->setEnabled(false);
    }
    for (QWidget* b : m_connectors) {
        SetFaceColour(b, kPendingColour);
        b->setEnabled(false);
    }
    m_page1->ShowItem(CMotorInstallSub1Dlg::IDC_UNUSED_BUTTON, false);

    const char* voltage = MotorLibrary::VoltageOf(g_nVoltageClass);
    m_cbVoltage->setCurrentIndex(g_nVoltageClass == 2 ? 1 : 0);
    m_cbVoltage->setEnabled(false);
    FillSeriesBox(MotorLibrary::SeriesFolder(AppPaths::exeDir(), voltage, g_bW2Series == 1));
    if (m_cbModel->currentText().isEmpty())
        ShowPrompt(m_cbModel, "选择电机型号", "Select motor model");

    ReadDriveData();
    m_bMotorUnchanged = 1;
    m_bParaBeforeKnown = MotorDriveIo::ReadMotorParameters(m_wParaBefore, &m_bDriveModelKnown) == 1;
    if (m_bParaBeforeKnown) {
        FillParameterLists(true);
        const uint16_t pnE01 = m_wParaBefore[kRowPnE01];
        const bool pitchSet = m_wParaBefore[kRowPnF15] > 0;
        SetMotorEditsEnabled(IsUserMotorSetting(pnE01), pitchSet);
        ShowDriveModel();
        m_page1->SetLinearMode(m_wParaBefore[kRowPnF15]);
        MotorConversion::ParametersToMotor(m_wParaBefore, m_page1->m_bLinear != 0, m_CurMotor);
        m_page1->m_values = m_CurMotor;
        ShowMotorOnPages(m_CurMotor);
        if (const std::string note = MotorConversion::StoredOffsetAngleNote(m_CurMotor.m_nOffsetAngle, {});
            !note.empty())
            ShowMessage(note, MsgIcon::Warning);
        m_nextTimer.start(kNextTimerMs, this);
        SetFaceColour(m_stepButtons[0], kCurrentColour);
        ParametersToEncoderSettings(
            {m_wParaBefore[kRowPnE00], m_wParaBefore[kRowPnE04], m_wParaBefore[kRowPnE07]});
        m_openingEncoder = {m_page3->m_nFeedbackKind, m_page3->m_nEncoderType, m_page3->m_nSingleTurnBits,
                            m_page3->m_nMultiTurnBits};
        m_bOpeningEncoderKnown = true;
        m_nOpeningLinear = m_page1->m_bLinear;
        m_nLoadedPoles = m_CurMotor.m_nPoles;
        m_nLoadedPolePitch = static_cast<int>(m_CurMotor.m_dPolePitch);
    } else {
        // Unknown values: nothing is converted from them and nothing is restored to them.
        m_wParaBefore.fill(0);
        FillParameterLists(false);
        ShowMessage(MotorTr("电机参数读取失败!", "Motor parameters reading failed."), MsgIcon::Error);
    }
    UpdatePromptColours();
    return true;
}

void CMotorInstallGuideDlg::ShowDriveModel() {
    using P1 = CMotorInstallSub1Dlg;
    // A name the drive did not give is shown as unknown, never as the name another drive gave before; the
    // empty edit keeps Next from storing a name nobody chose.
    m_page1->SetItemText(P1::IDC_MODEL, m_bDriveModelKnown ? g_strDriveMotorModel : std::string());
    if (auto* edit = qobject_cast<QLineEdit*>(m_page1->item(P1::IDC_MODEL)))
        edit->setPlaceholderText(m_bDriveModelKnown ? QString()
                                                    : QString::fromUtf8(MotorTr("未知", "Unknown")));
}

bool CMotorInstallGuideDlg::ReadDriveData() {
    const ExchangeHold hold;
    uint16_t word = 0;
    int rc = ReadRegisters(0xC00E, 1, &word);
    ReportLinkError(rc, "0x20AB1", {.icon = MsgIcon::Error});
    m_nDriveTypeWord = rc == 0 ? word : 1;
    bool all = rc == 0;
    const struct {
        int addr;
        const char* tag;
    } reads[] = {
        {0x0080, "Pn080"}, {0xC070, "0xC070"}, {0xC071, "0xC071"}, {0x0E17, "0x0F17"}, {0x0E18, "0x0F18"}};
    uint16_t words[5] = {};
    bool ok[5] = {};
    for (int i = 0; i < 5; ++i) {
        rc = ReadRegisters(reads[i].addr, 1, &words[i]);
        ReportLinkError(rc, reads[i].tag, {.icon = MsgIcon::Error});
        ok[i] = rc == 0;
        all = all && ok[i];
    }
    // The divisor is the single-precision 1.414 the drive's ratings were scaled with.
    const double root2 = static_cast<double>(1.414f);
    m_nPn080 = ok[0] ? words[0] : 0;
    // Once the wizard has written to the drive, Pn080 as it was then is the restore's.
    if (!m_page4->m_bWritten) {
        m_nSavedPn080 = m_nPn080;
        m_bPn080Known = ok[0];
    }
    m_dDriveRatedCurrent = ok[1] ? words[1] / 10.0 / root2 : 0;
    m_dDriveMaxCurrent = ok[2] ? words[2] / 10.0 / root2 : 0;
    m_nDriveBasePercent = ok[3] ? words[3] & 0xFF : 0;
    m_nDriveMiddlePercent = ok[3] ? HighByte(words[3]) * 10 : 0;
    m_nDriveTime1 = ok[4] ? (words[4] & 0xFF) * 10 : 0;
    m_nDriveTime2 = ok[4] ? HighByte(words[4]) : 0;
    return all;
}

void CMotorInstallGuideDlg::GiveDriveDataToPage2() {
    m_page2->m_dDriveRatedCurrent = m_dDriveRatedCurrent;
    m_page2->m_dDriveMaxCurrent = m_dDriveMaxCurrent;
    m_page2->m_nDriveBasePercent = m_nDriveBasePercent;
    m_page2->m_nDriveMiddlePercent = m_nDriveMiddlePercent;
    m_page2->m_nDriveTime1 = m_nDriveTime1;
    m_page2->m_nDriveTime2 = m_nDriveTime2;
}

bool CMotorInstallGuideDlg::ReadAgain() {
    ReadDriveData();
    if (m_nStep >= 1) {
        GiveDriveDataToPage2();
        if (m_page2->m_bCurvesDrawn)
            m_page2->DrawDriveOverloadCurve();
    }
    if (!m_page4->m_bWritten) {
        MotorParamValues values{};
        bool nameRead = false;
        if (MotorDriveIo::ReadMotorParameters(values, &nameRead) == 1)
            TakeParaBefore(values, nameRead);
        else if (m_drive->OnItsDrive())
            ForgetParaBefore();
    }
    const ExchangeHold hold;
    if (m_nStep == 4) {
        uint16_t words[2] = {};
        const bool read = ReadDragAmplitude(words);
        m_page5->SetItemText(CMotorInstallSub5Dlg::IDC_AMPLITUDE, read ? MotorText::Int(words[0]) : std::string());
        m_page5->SetItemText(CMotorInstallSub5Dlg::IDC_CYCLE, read ? MotorText::Int(words[1]) : std::string());
    } else if (m_nStep == 5) {
        m_page6->GetMethod() == 0 ? m_page6->ReadInchingValues() : m_page6->ReadDragValues();
    }
    // Page 4's values from a file stay until it is downloaded; the box that tells of this read names those
    // the drive does not hold (a file of every row would bury the one the engineer changed).
    if (!m_page4->m_bWritten && m_nStep >= 3)
        for (const auto& [row, value] : m_page4->LoadedAfter())
            if (!m_bParaBeforeKnown || value != m_page4->CellText(row, MotorParamListPage::kBeforeColumn))
                DriveWindow::KeptByReload(std::string(g_MotorParamTable[row].m_strNumber) + " = " + value);
    // Only a lost link leaves what the wizard shows old. A value the drive answered without shows as not
    // read: the wizard works on with the rest and reads it again where a step needs it.
    return m_drive->OnItsDrive();
}

void CMotorInstallGuideDlg::ForgetParaBefore() {
    m_bParaBeforeKnown = false;
    m_wParaBefore.fill(0);
    ShowParaBefore();
}

void CMotorInstallGuideDlg::ShowParaBefore() {
    // Only the before column: the lists keep what the after column shows, the values a file brought included.
    const std::string notRead = MotorTr("未读取", "not read");
    for (int i = 0; i < kMotorParamCount; ++i) {
        const std::string text = m_bParaBeforeKnown ? MotorText::ValueText(i, m_wParaBefore[i]) : notRead;
        m_page4->SetCellText(i, MotorParamListPage::kBeforeColumn, text);
        m_page7->SetCellText(i, MotorParamListPage::kBeforeColumn, text);
    }
    m_page4->Recolour();
    m_page7->Recolour();
}

void CMotorInstallGuideDlg::TakeParaBefore(const MotorParamValues& values, bool nameRead) {
    m_bDriveModelKnown = nameRead;
    if (m_bParaBeforeKnown && values == m_wParaBefore)
        return;
    m_wParaBefore = values;
    m_bParaBeforeKnown = true;
    ShowParaBefore();
    // Page 4's values are computed from the drive's: they follow.
    if (m_nStep >= 3)
        PrepareParameterPage();
}

void CMotorInstallGuideDlg::FillParameterLists(bool withValues) {
    m_page4->FillTableRows(withValues ? m_wParaBefore.data() : nullptr);
    m_page7->FillTableRows(withValues ? m_wParaBefore.data() : nullptr);
}

void CMotorInstallGuideDlg::SetMotorEditsEnabled(bool enabled, bool pitchEnabled) {
    using P1 = CMotorInstallSub1Dlg;
    m_page1->EnableItem(P1::IDC_MODEL, enabled);
    for (int id = P1::IDC_POWER; id <= P1::IDC_KI; ++id)
        if (id != P1::IDC_POLES && id != P1::IDC_POLE_PITCH)
            m_page1->EnableItem(id, enabled);
    m_page1->EnableItem(P1::IDC_POLE_PITCH, enabled && pitchEnabled);
    m_page1->EnableItem(P1::IDC_POLES, enabled && !pitchEnabled);
    m_page1->EnableItem(P1::IDC_ROTARY, enabled);
    m_page1->EnableItem(P1::IDC_LINEAR, enabled);
    for (int id = CMotorInstallSub2Dlg::IDC_BASE; id <= CMotorInstallSub2Dlg::IDC_TIME2; ++id)
        m_page2->EnableItem(id, enabled);
}

void CMotorInstallGuideDlg::ShowMotorOnPages(const CMotorPara& m) {
    using P1 = CMotorInstallSub1Dlg;
    using P2 = CMotorInstallSub2Dlg;
    const MotorDataTexts t = MotorConversion::MotorToTexts(m);
    const struct {
        int id;
        const std::string& text;
    } page1[] = {{P1::IDC_POWER, t.power},
                 {P1::IDC_RATED_CURRENT, t.ratedCurrent},
                 {P1::IDC_MAX_CURRENT, t.maxCurrent},
                 {P1::IDC_RATED_TORQUE, t.ratedTorque},
                 {P1::IDC_MAX_TORQUE, t.maxTorque},
                 {P1::IDC_RATED_SPEED, t.ratedSpeed},
                 {P1::IDC_MAX_SPEED, t.maxSpeed},
                 {P1::IDC_INERTIA, t.inertia},
                 {P1::IDC_POLE_PITCH, t.polePitch},
                 {P1::IDC_POLES, t.poles},
                 {P1::IDC_BACK_EMF, t.backEmf},
                 {P1::IDC_RESISTANCE, t.resistance},
                 {P1::IDC_LQ, t.lq},
                 {P1::IDC_LD, t.ld},
                 {P1::IDC_OFFSET_ANGLE, t.offsetAngle},
                 {P1::IDC_KP, t.kp},
                 {P1::IDC_KI, t.ki}};
    for (const auto& e : page1)
        m_page1->SetItemText(e.id, e.text);
    const struct {
        int id;
        const std::string& text;
    } page2[] = {{P2::IDC_BASE, t.overloadBase},
                 {P2::IDC_MIDDLE1, t.overloadMiddle1},
                 {P2::IDC_MIDDLE2, t.overloadMiddle2},
                 {P2::IDC_TIME1, t.overloadTime1},
                 {P2::IDC_TIME2, t.overloadTime2}};
    for (const auto& e : page2)
        m_page2->SetItemText(e.id, e.text);
}

// ---- Selection boxes -----------------------------------------------------------------------------------

bool CMotorInstallGuideDlg::UserSeriesChosen() const {
    return Text(m_cbSeries) == MotorLibrary::kUserSeries;
}

void CMotorInstallGuideDlg::ShowPrompt(QComboBox* box, const char* chinese, const char* english) {
    box->setCurrentIndex(-1);
    SetComboText(box, MotorTr(chinese, english));
    UpdatePromptColours();
}

void CMotorInstallGuideDlg::UpdatePromptColours() {
    const struct {
        QComboBox* box;
        const char *chinese, *english;
    } prompts[] = {{m_cbVoltage, "选择电机电压", "Select voltage"},
                   {m_cbSeries, "选择电机系列", "Select motor series"},
                   {m_cbModel, "选择电机型号", "Select motor model"}};
    for (const auto& p : prompts) {
        QPalette palette = p.box->lineEdit()->palette();
        const bool prompt = Text(p.box) == MotorTr(p.chinese, p.english);
        palette.setColor(QPalette::Text,
                         prompt ? QColor(192, 192, 192) : p.box->palette().color(QPalette::Text));
        p.box->lineEdit()->setPalette(palette);
    }
}

void CMotorInstallGuideDlg::FillSeriesBox(const std::string& folder) {
    m_cbSeries->clear();
    for (const std::string& name : MotorLibrary::SeriesNames(folder))
        m_cbSeries->addItem(QString::fromStdString(name));
    ShowPrompt(m_cbSeries, "选择电机系列", "Select motor series");
}

void CMotorInstallGuideDlg::OnSelchangeVoltage() {
    const int index = m_cbVoltage->currentIndex();
    if (index != 0 && index != 1)
        return;
    FillSeriesBox(MotorLibrary::SeriesFolder(AppPaths::exeDir(), Text(m_cbVoltage), g_bW2Series == 1));
    if (m_cbModel->currentText().isEmpty())
        ShowPrompt(m_cbModel, "选择电机型号", "Select motor model");
}

void CMotorInstallGuideDlg::OnSelchangeSeries() {
    if (m_cbSeries->currentIndex() < 0)
        return;
    const std::string path =
        MotorLibrary::SeriesFolder(AppPaths::exeDir(), Text(m_cbVoltage), g_bW2Series == 1) + "/" +
        Text(m_cbSeries) + ".csv";
    const MotorLibrary::SeriesFile file = MotorLibrary::ReadSeriesFile(path);
    m_vecMotorList = file.motors;
    m_vecMotorLines = file.lineNumbers;
    FillModelBox({}, false);
    ShowPrompt(m_cbModel, "选择电机型号", "Select motor model");
    if (!file.problem.empty())
        ShowMessage(file.problem, MsgIcon::Warning);
}

void CMotorInstallGuideDlg::FillModelBox(const std::string& filter, bool filtered) {
    const QSignalBlocker quiet(m_cbModel);
    m_cbModel->clear();
    if (UserSeriesChosen())
        m_cbModel->addItem(QString::fromUtf8(MotorTr(kNewMotorCn, kNewMotorEn)));
    for (const CMotorPara& m : m_vecMotorList)
        if (!filtered || m.m_strModel.find(filter) != std::string::npos)
            m_cbModel->addItem(QString::fromStdString(m.m_strModel));
}

void CMotorInstallGuideDlg::ResetStepPanel() {
    SetFaceColour(m_stepButtons[0], kCurrentColour);
    for (int k = 1; k < 6; ++k)
        SetFaceColour(m_stepButtons[k], kPendingColour);
    for (QWidget* b : m_connectors)
        SetFaceColour(b, kPendingColour);
}

void CMotorInstallGuideDlg::OnSelchangeModel() {
    using P1 = CMotorInstallSub1Dlg;
    const int index = m_cbModel->currentIndex();
    if (index < 0)
        return;
    const std::string text = m_cbModel->itemText(index).toStdString();
    m_btnNext->setEnabled(true);
    if (text == kNewMotorCn || text == kNewMotorEn) {
        m_bMotorUnchanged = 0;
        m_page1->SetItemText(P1::IDC_MODEL, MotorTr("输入型号", "Enter motor model"));
        SetMotorEditsEnabled(true, m_page1->m_bLinear == 1);
        ResetStepPanel();
        return;
    }
    bool found = false;
    for (const CMotorPara& m : m_vecMotorList) {
        if (m.m_strModel != text)
            continue;
        found = true;
        m_page1->m_values = m;
        ShowMotorOnPages(m);
        m_page1->SetLinearMode(static_cast<int>(m.m_dPolePitch));
        m_page3->m_nEncoderType = m.m_nEncoderType;
        m_page3->m_nSingleTurnBits = m.m_nSingleTurnBits;
        m_page3->m_nMultiTurnBits = m.m_nMultiTurnBits;
        m_nLoadedPoles = m.m_nPoles;
        m_nLoadedPolePitch = static_cast<int>(m.m_dPolePitch);
        if (g_bW2Series != 1 && m.m_nEncoderType < 3)
            m_bMotorUnchanged = 0;
        m_page1->SetItemText(P1::IDC_MODEL, m.m_strModel);
        // A maker's motor is taken as it stands; a user's motor stays editable.
        SetMotorEditsEnabled(UserSeriesChosen(), m.m_dPolePitch > 0.0);
        if (const std::string note = MotorConversion::StoredOffsetAngleNote(m.m_nOffsetAngle, m.m_strModel);
            !note.empty())
            ShowMessage(note, MsgIcon::Warning);
    }
    if (found)
        ResetStepPanel();
}

void CMotorInstallGuideDlg::OnEditchangeModel() {
    const QString typed = m_cbModel->lineEdit()->text();
    FillModelBox(typed.toStdString(), !typed.isEmpty());
    if (typed.isEmpty()) {
        m_cbModel->setCurrentIndex(-1);
        m_cbModel->hidePopup();
        setCursor(Qt::ArrowCursor);
        return;
    }
    const int matches = m_cbModel->count() - (UserSeriesChosen() ? 1 : 0);
    m_cbModel->setCurrentIndex(-1);
    if (matches > 0) {
        m_cbModel->showPopup();
        setCursor(Qt::ArrowCursor);
        m_cbModel->lineEdit()->setFocus();
    }
    m_cbModel->lineEdit()->setText(typed);
    m_cbModel->lineEdit()->setCursorPosition(typed.size());
}

void CMotorInstallGuideDlg::OnSetfocusModel() {
    // The prompt goes when the engineer enters the box, so what is typed is not appended to it.
    const std::string text = Text(m_cbModel);
    if (text == "选择电机" || text == "选择电机型号" || text == "Select motor model") {
        m_cbModel->lineEdit()->clear();
        UpdatePromptColours();
    }
}

void CMotorInstallGuideDlg::OnKillfocusModel() {
    if (m_cbModel->currentText().isEmpty())
        ShowPrompt(m_cbModel, "选择电机型号", "Select motor model");
}

bool CMotorInstallGuideDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == m_cbModel->lineEdit() || watched == m_cbSeries->lineEdit()))
        OnKillfocusModel();
    else if (event->type() == QEvent::FocusIn && watched == m_cbModel->lineEdit())
        OnSetfocusModel();
    return TemplateDialog::eventFilter(watched, event);
}

// ---- Step machine --------------------------------------------------------------------------------------

void CMotorInstallGuideDlg::ShowStepPage() {
    for (int i = 0; i < kSteps; ++i)
        m_pages[i]->setVisible(i == m_nStep);
}

void CMotorInstallGuideDlg::ColourStepPanel() {
    const int s = m_nStep;
    const bool doneFlags[6] = {true,
                               true,
                               true,
                               m_page4->m_bDownloaded || m_bMotorUnchanged,
                               m_page5->m_bDone || m_bMotorUnchanged,
                               m_page6->m_bDone || m_bMotorUnchanged};
    for (int k = 1; k <= 6; ++k) {
        unsigned colour = kPendingColour;
        if (k == s + 1)
            colour = kCurrentColour;
        else if (k <= s)
            colour = doneFlags[k - 1] ? kDoneColour : kCurrentColour;
        SetFaceColour(m_stepButtons[k - 1], colour);
    }
    for (int j = 1; j <= 5; ++j)
        SetFaceColour(m_connectors[j - 1], j <= s ? kPassedColour : kPendingColour);
}

void CMotorInstallGuideDlg::OnNext() {
    // Steps 4 and 5 and the OK write the motor into the drive (and may reset it). With the link down the
    // wizard opens it again to its own drive and reads again first; the step waits for the next click.
    const bool writes = m_nStep == 3 || m_nStep == 4 || m_nStep >= 6;
    if (writes && !WizardLinkUp(this))
        return;
    // Every step reads or writes the wizard's drive, from values read there: not on another drive, and not
    // from values of an ended session (they are read again first).
    if (!m_drive->MayAct())
        return;
    // Not while another feature keeps the drive in a function. The wizard's own detection is ending as the
    // page changes.
    if (writes && !DriveOwner::FunctionFreeOrRefuse(&DriveUsers::MotorDetection))
        return;
    m_page4->Progress()->setVisible(false);
    ++m_nStep;
    switch (m_nStep) {
    case 1:
        if (!CheckMotorData()) {
            m_nStep = 0;
            return;
        }
        ShowStepPage();
        break;
    case 2:
        if (!CheckOverloadData()) {
            m_nStep = 1;
            return;
        }
        PrepareFeedbackPage();
        m_page4->m_bDownloaded = 0;
        ShowStepPage();
        m_btnBack->setEnabled(true);
        for (QComboBox* box : {m_cbVoltage, m_cbSeries, m_cbModel})
            box->setEnabled(false);
        break;
    case 3:
        if (!CheckFeedbackData()) {
            m_nStep = 2;
            return;
        }
        // Entered afresh, the page is computed from pages 1 to 3: a file opened on it before goes.
        m_page4->ForgetLoaded();
        PrepareParameterPage();
        if (!CheckParaAfter()) {
            m_nStep = 2;
            return;
        }
        m_detections->EndRuns(true, false);
        ShowStepPage();
        break;
    case 4:
        m_detections->EndRuns(true, false);
        g_bPollMotorInstall = 1;
        if (!PreparePhasePage()) {
            g_bPollMotorInstall = 0;
            m_nStep = 3;
            return;
        }
        ShowStepPage();
        if (!ResetOnAlarm())
            return;
        break;
    case 5:
        m_detections->EndRuns(true, true);
        if (!PreparePolePage()) {
            m_nStep = 4;
            return;
        }
        ShowStepPage();
        if (!ResetOnAlarm())
            return;
        if (m_page5->m_nDirection != 0 && !RunResetAndReconnect())
            return;
        break;
    case 6:
        m_detections->StopDetections();
        PrepareConfirmPage();
        ShowStepPage();
        break;
    default:
        if (!CheckParaAfter()) {
            --m_nStep;
            return;
        }
        if (!DownloadMotor()) {
            --m_nStep;
            return;
        }
        m_bRestored = true;
        accept();
        return;
    }
    ColourStepPanel();
}

void CMotorInstallGuideDlg::OnBack() {
    m_page4->Progress()->setVisible(false);
    m_nStep = std::max(m_nStep - 1, 0);
    switch (m_nStep) {
    case 0:
        m_btnBack->setEnabled(false);
        m_cbSeries->setEnabled(true);
        m_cbModel->setEnabled(true);
        break;
    case 1:
        ReadFeedbackPage();
        break;
    case 2:
        m_page4->m_bDownloaded = 0;
        break;
    case 3:
        m_detections->StopDetections();
        break;
    case 4:
        m_detections->EndRuns(true, true);
        break;
    case 5:
        SetWindowItemText(m_btnNext, "Next");
        g_bPollMotorInstall = 1;
        m_detections->EndRuns(false, true);
        break;
    default:
        break;
    }
    ShowStepPage();
    ColourStepPanel();
}

namespace {
// The edits of the motor data and overload pages, by the text each gives.
struct TextEdit {
    std::string MotorDataTexts::*text;
    int page; // 1 or 2
    int id;
};
using P1 = CMotorInstallSub1Dlg;
using P2 = CMotorInstallSub2Dlg;
const TextEdit kTextEdits[] = {
    {&MotorDataTexts::model, 1, P1::IDC_MODEL},
    {&MotorDataTexts::power, 1, P1::IDC_POWER},
    {&MotorDataTexts::ratedCurrent, 1, P1::IDC_RATED_CURRENT},
    {&MotorDataTexts::maxCurrent, 1, P1::IDC_MAX_CURRENT},
    {&MotorDataTexts::ratedTorque, 1, P1::IDC_RATED_TORQUE},
    {&MotorDataTexts::maxTorque, 1, P1::IDC_MAX_TORQUE},
    {&MotorDataTexts::ratedSpeed, 1, P1::IDC_RATED_SPEED},
    {&MotorDataTexts::maxSpeed, 1, P1::IDC_MAX_SPEED},
    {&MotorDataTexts::poles, 1, P1::IDC_POLES},
    {&MotorDataTexts::polePitch, 1, P1::IDC_POLE_PITCH},
    {&MotorDataTexts::backEmf, 1, P1::IDC_BACK_EMF},
    {&MotorDataTexts::resistance, 1, P1::IDC_RESISTANCE},
    {&MotorDataTexts::inertia, 1, P1::IDC_INERTIA},
    {&MotorDataTexts::offsetAngle, 1, P1::IDC_OFFSET_ANGLE},
    {&MotorDataTexts::lq, 1, P1::IDC_LQ},
    {&MotorDataTexts::ld, 1, P1::IDC_LD},
    {&MotorDataTexts::kp, 1, P1::IDC_KP},
    {&MotorDataTexts::ki, 1, P1::IDC_KI},
    {&MotorDataTexts::overloadBase, 2, P2::IDC_BASE},
    {&MotorDataTexts::overloadMiddle1, 2, P2::IDC_MIDDLE1},
    {&MotorDataTexts::overloadMiddle2, 2, P2::IDC_MIDDLE2},
    {&MotorDataTexts::overloadTime1, 2, P2::IDC_TIME1},
    {&MotorDataTexts::overloadTime2, 2, P2::IDC_TIME2},
};
} // namespace

MotorDataTexts CMotorInstallGuideDlg::PageTexts() const {
    MotorDataTexts t;
    for (const TextEdit& e : kTextEdits)
        t.*e.text = DataPage(e.page)->ItemText(e.id);
    return t;
}

MotorWizardPage* CMotorInstallGuideDlg::DataPage(int page) const {
    return page == 1 ? static_cast<MotorWizardPage*>(m_page1) : m_page2;
}

void CMotorInstallGuideDlg::RefuseText(const std::string& problem, const MotorDataTexts& texts,
                                       const std::string* failed) {
    QWidget* edit = nullptr;
    for (const TextEdit& e : kTextEdits)
        if (&(texts.*e.text) == failed)
            edit = DataPage(e.page)->item(e.id);
    TypedField::Refuse(edit, problem, MsgIcon::Error);
}

bool CMotorInstallGuideDlg::CheckParaAfter() {
    const std::string problem = MotorConversion::CheckRowRanges(m_wParaAfter, MotorConversion::AllRows());
    if (!problem.empty())
        ShowMessage(problem, MsgIcon::Error);
    return problem.empty();
}

bool CMotorInstallGuideDlg::CheckOverloadData() {
    const MotorDataTexts texts = PageTexts();
    const std::string* failed = nullptr;
    const std::string problem = MotorConversion::CheckOverloadTexts(texts, &failed);
    if (!problem.empty())
        RefuseText(problem, texts, failed);
    return problem.empty();
}

bool CMotorInstallGuideDlg::CheckFeedbackData() {
    using P3 = CMotorInstallSub3Dlg;
    const std::string first = m_page3->ItemText(P3::IDC_FIRST);
    const std::string second = m_page3->ItemText(P3::IDC_SECOND);
    const std::string* failed = nullptr;
    const std::string problem = MotorConversion::CheckFeedbackTexts(first, second, &failed);
    if (!problem.empty())
        TypedField::Refuse(m_page3->item(failed == &first ? P3::IDC_FIRST : P3::IDC_SECOND), problem,
                           MsgIcon::Error);
    return problem.empty();
}

bool CMotorInstallGuideDlg::CheckMotorData() {
    const MotorDataTexts texts = PageTexts();
    const std::string* failed = nullptr;
    const std::string problem =
        MotorConversion::CheckMotorTexts(texts, m_page1->m_bLinear == 1, UserSeriesChosen(), &failed);
    if (!problem.empty()) {
        RefuseText(problem, texts, failed);
        return false;
    }
    GiveDriveDataToPage2();
    m_page2->m_dMotorRatedCurrent =
        MotorText::LeadingDouble(m_page1->ItemText(CMotorInstallSub1Dlg::IDC_RATED_CURRENT));
    for (QComboBox* box : {m_cbVoltage, m_cbSeries, m_cbModel})
        box->setEnabled(false);
    m_btnBack->setEnabled(true);
    if (m_page2->m_bChartReady) {
        m_page2->DrawDriveOverloadCurve();
        m_page2->DrawMotorOverloadCurve();
        m_page2->m_bCurvesDrawn = 1;
    }
    return true;
}

void CMotorInstallGuideDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_nextTimer.timerId()) {
        TemplateDialog::timerEvent(event);
        return;
    }
    if (m_page2->m_bChartReady == 1) {
        m_btnNext->setEnabled(true);
        m_nextTimer.stop();
    }
}

void CMotorInstallGuideDlg::keyPressEvent(QKeyEvent* event) {
    // Enter would end the wizard without its download; it stays with the edits.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TemplateDialog::keyPressEvent(event);
}

void CMotorInstallGuideDlg::OnCancelButton() {
    reject();
}

void CMotorInstallGuideDlg::reject() {
    if (!m_bRestored) {
        m_bRestored = true;
        if (const MotorInstallWrites::Said said = RestoreDriveParameters(); !said.text.empty())
            ShowMessage(said.text, said.icon);
    }
    TemplateDialog::reject();
}

void CMotorInstallGuideDlg::done(int result) {
    m_detections->StopDetections();
    m_nextTimer.stop();
    TemplateDialog::done(result);
}

// ---- Feedback settings and conversion ------------------------------------------------------------------

void CMotorInstallGuideDlg::ReadFeedbackPage() {
    using P3 = CMotorInstallSub3Dlg;
    m_page3->m_nEncoderType = m_page3->TypeBox()->currentIndex();
    m_page3->m_nSingleTurnBits = MotorText::LeadingInt(m_page3->ItemText(P3::IDC_FIRST));
    m_page3->m_nMultiTurnBits = MotorText::LeadingInt(m_page3->ItemText(P3::IDC_SECOND));
    m_CurMotor.m_nEncoderType = m_page3->m_nEncoderType;
    m_CurMotor.m_nSingleTurnBits = m_page3->m_nSingleTurnBits;
    m_CurMotor.m_nMultiTurnBits = m_page3->m_nMultiTurnBits;
}

EncoderParams CMotorInstallGuideDlg::EncoderSettingsToParameters(EncoderParams drive) const {
    using P3 = CMotorInstallSub3Dlg;
    return ::EncoderSettingsToParameters(g_bW2Series == 1, m_page1->m_bLinear == 1,
                                         m_page3->TypeBox()->currentIndex(),
                                         MotorText::LeadingInt(m_page3->ItemText(P3::IDC_FIRST)),
                                         MotorText::LeadingInt(m_page3->ItemText(P3::IDC_SECOND)), drive);
}

void CMotorInstallGuideDlg::ParametersToEncoderSettings(EncoderParams drive) {
    using P3 = CMotorInstallSub3Dlg;
    const EncoderPage page =
        ::ParametersToEncoderSettings(g_bW2Series == 1, m_page1->m_bLinear == 1, m_nDriveTypeWord, drive,
                                      {m_page3->m_nFeedbackKind, m_page3->m_nEncoderType,
                                       m_page3->m_nSingleTurnBits, m_page3->m_nMultiTurnBits});
    m_page3->m_nFeedbackKind = page.kind;
    m_page3->m_nEncoderType = page.type;
    m_page3->m_nSingleTurnBits = page.a;
    m_page3->m_nMultiTurnBits = page.b;
    m_page3->TypeBox()->setCurrentIndex(page.type < m_page3->TypeBox()->count() ? page.type : -1);
    m_page3->SetItemText(P3::IDC_FIRST, MotorText::Int(page.a));
    m_page3->SetItemText(P3::IDC_SECOND, MotorText::Int(page.b));
}

void CMotorInstallGuideDlg::ConvertMotorData() {
    const std::string model = m_page1->ItemText(CMotorInstallSub1Dlg::IDC_MODEL);
    m_CurMotor.m_strModel = model;
    m_page4->m_strMotorModel = model;
    m_CurMotor.m_nEncoderType = m_page3->m_nEncoderType;
    m_CurMotor.m_nSingleTurnBits = m_page3->m_nSingleTurnBits;
    m_CurMotor.m_nMultiTurnBits = m_page3->m_nMultiTurnBits;
    const EncoderParams drive{m_wParaBefore[kRowPnE00], m_wParaBefore[kRowPnE04], m_wParaBefore[kRowPnE07]};
    // Not every code comes back from the page's settings as it went out (Nikon code 9 reads as 17 and 10
    // bits, which write as code 0xE): a feedback page left as the drive described it keeps the drive's.
    using P3 = CMotorInstallSub3Dlg;
    const bool feedbackAsRead = m_bOpeningEncoderKnown && m_page1->m_bLinear == m_nOpeningLinear &&
                                m_page3->TypeBox()->currentIndex() == m_openingEncoder.type &&
                                MotorText::LeadingInt(m_page3->ItemText(P3::IDC_FIRST)) == m_openingEncoder.a &&
                                MotorText::LeadingInt(m_page3->ItemText(P3::IDC_SECOND)) == m_openingEncoder.b;
    const EncoderParams encoder = feedbackAsRead ? drive : EncoderSettingsToParameters(drive);
    MotorConversion::ReadMotorTexts(PageTexts(), m_CurMotor);
    m_wParaAfter = MotorConversion::MotorToParameters(m_CurMotor, m_page1->m_bLinear == 1, m_wParaBefore);
    m_wParaAfter[kRowPnE00] = encoder.pnE00;
    m_wParaAfter[kRowPnE04] = encoder.pnE04;
    m_wParaAfter[kRowPnE07] = encoder.pnE07;
}

// ---- Step preparations ---------------------------------------------------------------------------------

void CMotorInstallGuideDlg::PrepareFeedbackPage() {
    using P3 = CMotorInstallSub3Dlg;
    CMotorInstallSub3Dlg& p = *m_page3;
    p.m_bLinear = m_page1->m_bLinear;
    const bool linear = p.m_bLinear == 1;
    const bool w2 = g_bW2Series == 1;
    QComboBox* box = p.TypeBox();
    box->clear();
    QStringList entries;
    if (w2)
        entries = {QString::fromUtf8(MotorTr("厂家保留 ", "Reserved setting")),
                   QString::fromUtf8(linear ? MotorTr("无霍尔方波ABZ", "Quad without hall(ABZ)")
                                            : MotorTr("有霍尔方波ABZ", "Quad with hall(ABZ)")),
                   QString::fromUtf8(MotorTr("有霍尔方波ABZUVW", "Quad with hall(ABZUVW)"))};
    else
        entries = {QString::fromUtf8(MotorTr("厂家保留 ", "Reserved setting")),
                   QString::fromUtf8(MotorTr("多摩川串行接口", "Tamagawa Interface")),
                   QString::fromUtf8(MotorTr("尼康串行接口", "Nikon Interface")),
                   QString::fromUtf8(MotorTr("Biss-C接口", "Biss-C Interface")),
                   QString::fromUtf8(MotorTr("Endat2.2接口", "Endat2.2 Interface"))};
    box->addItems(entries);
    box->setEnabled(true);
    box->setCurrentIndex(p.m_nEncoderType >= 0 && p.m_nEncoderType < box->count() ? p.m_nEncoderType : -1);
    if (w2) {
        if (linear) {
            p.SetItemText(P3::IDC_SECOND_LABEL, MotorTr("光栅分辨率(1nm)", "Encoder Scale Resolution(1nm)"));
            for (int id : {P3::IDC_SECOND_LABEL, P3::IDC_SECOND})
                p.ShowItem(id, true);
            for (int id : {P3::IDC_FIRST_LABEL, P3::IDC_FIRST})
                p.ShowItem(id, false);
            p.EnableItem(P3::IDC_FIRST, true);
            p.EnableItem(P3::IDC_SECOND, true);
        } else {
            p.SetItemText(P3::IDC_FIRST_LABEL, MotorTr("分辨率(C/T)", "Resolution(C/T)"));
            for (int id : {P3::IDC_FIRST_LABEL, P3::IDC_FIRST})
                p.ShowItem(id, true);
            for (int id : {P3::IDC_SECOND_LABEL, P3::IDC_SECOND})
                p.ShowItem(id, false);
        }
    } else {
        const int selection = box->currentIndex();
        const bool hide = selection == 0 || selection >= 5;
        if (hide) {
            for (int id : {P3::IDC_FIRST_LABEL, P3::IDC_FIRST, P3::IDC_SECOND_LABEL, P3::IDC_SECOND})
                p.ShowItem(id, false);
        } else {
            p.SetItemText(P3::IDC_FIRST_LABEL,
                          linear ? MotorTr("数据长度(bits)", "Data length(bits)")
                                 : MotorTr("单圈数据长度(bits)", "Single-turn Data length(bits)"));
            p.SetItemText(P3::IDC_SECOND_LABEL,
                          linear ? MotorTr("光栅分辨率(1nm)", "Encoder Scale Resolution(1nm)")
                                 : MotorTr("多圈数据长度(bits)", "Multi-turn Data length(bits)"));
            if (selection == 3 || selection == 4) {
                p.EnableItem(P3::IDC_FIRST, selection == 3);
                p.EnableItem(P3::IDC_SECOND, selection == 3);
            }
        }
    }
    p.SetItemText(P3::IDC_FIRST, MotorText::Int(p.m_nSingleTurnBits));
    p.SetItemText(P3::IDC_SECOND, MotorText::Int(p.m_nMultiTurnBits));
    m_nFeedbackTypeOnEntry = box->currentIndex();
    m_nSingleTurnOnEntry = p.m_nSingleTurnBits;
    m_nMultiTurnOnEntry = p.m_nMultiTurnBits;
}

bool CMotorInstallGuideDlg::EnsureParaBefore() {
    if (m_bParaBeforeKnown)
        return true;
    // Offline the parameters are still computed, for a parameter file; they are never downloaded.
    if (!g_bConnected)
        return false;
    MotorParamValues values{};
    bool nameRead = false;
    if (MotorDriveIo::ReadMotorParameters(values, &nameRead) != 1)
        return false;
    m_bDriveModelKnown = nameRead;
    // Nothing has been written yet, so these are the values the drive had when the wizard opened.
    m_wParaBefore = values;
    m_bParaBeforeKnown = true;
    ShowParaBefore();
    return true;
}

bool CMotorInstallGuideDlg::EnsurePn080() {
    if (m_bPn080Known)
        return true;
    uint16_t word = 0;
    const int rc = ReadRegisters(0x0080, 1, &word);
    ReportLinkError(rc, "Pn080", {.icon = MsgIcon::Error, .testConnected = false});
    if (rc != 0)
        return false;
    m_nSavedPn080 = m_nPn080 = word;
    m_bPn080Known = true;
    return true;
}

void CMotorInstallGuideDlg::PrepareParameterPage() {
    EnsureParaBefore();
    ReadFeedbackPage();
    if (m_page3->m_nEncoderType != m_nFeedbackTypeOnEntry ||
        m_page3->m_nSingleTurnBits != m_nSingleTurnOnEntry ||
        m_page3->m_nMultiTurnBits != m_nMultiTurnOnEntry)
        m_bMotorUnchanged = 0;
    ConvertMotorData();
    if (m_nLoadedPoles != m_CurMotor.m_nPoles ||
        static_cast<double>(m_nLoadedPolePitch) != m_CurMotor.m_dPolePitch)
        m_bMotorUnchanged = 0;
    // A value a file brought is the engineer's: computed again from the drive's, the page keeps it.
    const std::map<int, std::string>& loaded = m_page4->LoadedAfter();
    for (int i = 0; i < kMotorParamCount; ++i)
        if (loaded.count(i) == 0)
            m_page4->SetCellText(i, MotorParamListPage::kAfterColumn, MotorText::ValueText(i, m_wParaAfter[i]));
    m_page4->Recolour();
}

namespace {
// (UVW selection << 16) | (ABZ selection & 0xFFFF), the selections as combo indexes (-1 for none).
int PhaseSelection(const CMotorInstallSub5Dlg& page) {
    return (page.UvwBox()->currentIndex() << 16) | (page.AbzBox()->currentIndex() & 0xFFFF);
}
} // namespace

bool CMotorInstallGuideDlg::PreparePhasePage() {
    using P5 = CMotorInstallSub5Dlg;
    // The conversion starts from the drive's values; without them it would send zeros in their place. Not
    // read as the link came back, they are read again here; values to write that follow them differently are
    // shown for the engineer to check before anything is written.
    if (!m_bParaBeforeKnown && g_bConnected) {
        std::vector<std::string> shown;
        for (int i = 0; i < kMotorParamCount; ++i)
            shown.push_back(m_page4->CellText(i, MotorParamListPage::kAfterColumn));
        MotorParamValues values{};
        bool nameRead = false;
        if (MotorDriveIo::ReadMotorParameters(values, &nameRead) == 1) {
            TakeParaBefore(values, nameRead);
            for (int i = 0; i < kMotorParamCount; ++i)
                if (m_page4->CellText(i, MotorParamListPage::kAfterColumn) != shown[i]) {
                    ShowMessage(
                        MotorTr(
                            "已重新读取驱动器的电机参数，要写入的数值已据此重新计算：请核对后再按下一步。",
                            "The drive's motor parameters were read again, and the values to write "
                            "were computed again from them: check them, then click Next again."),
                        MsgIcon::Warning);
                    return false;
                }
        }
    }
    if (!m_bParaBeforeKnown) {
        ShowMessage(
            MotorTr("电机参数读取失败,驱动器的参数未知,不能写入电机参数!",
                    "Motor parameters reading failed: without the drive's values the motor parameters "
                    "are not written."),
            MsgIcon::Error);
        return false;
    }
    if (!m_page4->DownloadParameters())
        return false;
    CMotorInstallSub5Dlg& p = *m_page5;
    p.AbzBox()->clear();
    p.UvwBox()->clear();
    p.SetItemText(P5::IDC_AMPLITUDE_LABEL, MotorTr("拖动幅值", "Asyn Drag Amplitude"));
    p.SetItemText(P5::IDC_CYCLE_LABEL, MotorTr("拖动周期", "Asyn Drag Cycle"));
    p.SetItemText(P5::IDC_DIRECTION_LABEL, MotorTr("反馈方向", "Feedback Direction"));
    p.SetItemText(P5::IDC_STATUS_LABEL, MotorTr("拖动状态", "Asyn Drag Status"));
    p.SetItemText(P5::IDC_START, MotorTr("启动", "Start"));
    const uint16_t f1c = m_wParaAfter[kRowPnF1C];
    if (g_bW2Series == 1) {
        p.m_nEncoderType = m_page3->m_nEncoderType;
        p.AbzBox()->addItems({QString::fromUtf8(MotorTr("以A相超前为正转", "Phase-A lead as Forward")),
                              QString::fromUtf8(MotorTr("以B相超前为反转", "Phase-B lead as Forward"))});
        p.UvwBox()->addItems({QString::fromUtf8(MotorTr("以U相超前为正转", "Phase-U lead as Forward")),
                              QString::fromUtf8(MotorTr("以V相超前为反转", "Phase-V lead as Forward"))});
        const bool abzOnly = p.m_nEncoderType == 1;
        p.ShowItem(P5::IDC_UVW_LABEL, !abzOnly);
        p.ShowItem(P5::IDC_UVW, !abzOnly);
        p.ShowItem(P5::IDC_ABZ_LABEL, true);
        p.ShowItem(P5::IDC_ABZ, true);
        if (!abzOnly)
            p.SetItemText(P5::IDC_UVW_LABEL, MotorTr("霍尔UVW相序", "Hall Phase-UVW Sequence"));
        p.SetItemText(P5::IDC_ABZ_LABEL, MotorTr("反馈AB相序", "Feedback Phase-ABZ Sequence"));
        p.AbzBox()->setCurrentIndex(f1c & 1);
        p.UvwBox()->setCurrentIndex(abzOnly ? 0 : (f1c >> 1) & 1);
    } else {
        p.ShowItem(P5::IDC_ABZ_LABEL, false);
        p.ShowItem(P5::IDC_ABZ, false);
        p.SetItemText(P5::IDC_UVW_LABEL, MotorTr("电机相序", "Motor Phase Sequence"));
        p.UvwBox()->addItems(
            {QString::fromUtf8(MotorTr("以A相超前为UVW", "Phase-A lead as a phase sequence of UVW")),
             QString::fromUtf8(MotorTr("以B相超前为UVW", "Phase-B lead as a phase sequence of UVW"))});
        p.UvwBox()->setCurrentIndex(f1c & 1);
    }
    m_nPhaseSelOnEntry = PhaseSelection(p);
    const ExchangeHold hold;
    uint16_t words[2] = {};
    if (ReadDragAmplitude(words)) {
        p.SetItemText(P5::IDC_AMPLITUDE, MotorText::Int(words[0]));
        p.SetItemText(P5::IDC_CYCLE, MotorText::Int(words[1]));
    }
    return true;
}

bool CMotorInstallGuideDlg::PreparePolePage() {
    using P6 = CMotorInstallSub6Dlg;
    const CMotorInstallSub5Dlg& p5 = *m_page5;
    if (PhaseSelection(p5) != m_nPhaseSelOnEntry)
        m_bMotorUnchanged = 0;
    const int uvw = p5.UvwBox()->currentIndex();
    const int abz = p5.AbzBox()->currentIndex();
    int bits;
    if (g_bW2Series == 1)
        bits = m_page3->m_nEncoderType == 1 ? abz : (abz | (uvw << 1));
    else
        bits = uvw;
    CMotorInstallSub6Dlg& p = *m_page6;
    // Said under a failure's box, a lost link's included (nothing else in the wizard would tell of it): the
    // step went no further.
    const std::string stays =
        Tr("向导停留在此页，未再写入任何数据。", "The wizard stays on this page; nothing more was written.");
    {
        const ExchangeHold hold;
        uint16_t& f1c = m_wParaAfter[kRowPnF1C];
        if ((bits & 0xFF) != (f1c & 0xFF)) {
            const auto wanted = static_cast<uint16_t>((f1c & 0xFF00) | (bits & 0xFF));
            uint16_t pnE01 = 0;
            if (const int rc = ReadRegisters(kRegPnE01, 1, &pnE01)) {
                ReportLinkError(rc, "0x2000",
                                {.icon = MsgIcon::Error, .testConnected = false, .more = stays});
                return false;
            }
            if (IsUserMotorSetting(pnE01)) {
                const int rc = WriteRegister(0x0F1C, wanted);
                m_motorWrites.Ledger().Note(0x0F1C, rc);
                if (rc != 0) {
                    ReportLinkError(rc, "0x10F7",
                                    {.icon = MsgIcon::Error, .testConnected = false, .more = stays});
                    return false;
                }
            }
            f1c = wanted;
        }
        p.m_bLinear = m_page1->m_bLinear;
        p.m_nResultAngle = m_wParaAfter[kRowPnF14];
        if (g_bW2Series == 1) {
            const bool inching = p.m_bLinear == 1 && m_page3->m_nEncoderType == 1;
            p.SetMethod(inching ? 0 : 1);
            p.EnableItem(P6::IDC_METHOD, inching);
        } else {
            p.SetMethod(0);
        }
        if (p.GetMethod() == 0) {
            p.ShowInchingControls("Pole Detection Status");
            if (!EnsurePn080())
                return false;
            const int rc = WriteRegister(0x0080, static_cast<uint16_t>(m_nPn080 | 1));
            m_motorWrites.Ledger().Note(0x0080, rc);
            if (rc != 0) {
                ReportLinkError(rc, "Pn080", {.icon = MsgIcon::Error, .testConnected = false, .more = stays});
                return false;
            }
            p.ReadInchingValues();
        } else {
            p.ShowDragControls("拖动幅值", "拖动增益");
            p.ReadDragValues();
        }
    }
    m_CurMotor.m_nReserved2 = m_wParaAfter[kRowPnF1C] & 0xF;
    p.SetItemText(P6::IDC_ANGLE, m_page1->ItemText(CMotorInstallSub1Dlg::IDC_OFFSET_ANGLE));
    return true;
}

void CMotorInstallGuideDlg::PrepareConfirmPage() {
    m_page7->m_strMotorModel = m_CurMotor.m_strModel;
    m_page7->m_nSingleTurnBits = MotorText::LeadingInt(m_page3->ItemText(CMotorInstallSub3Dlg::IDC_FIRST));
    if (m_page6->m_bDone == 1)
        m_wParaAfter[kRowPnF14] = static_cast<uint16_t>(m_page6->m_nResultAngle.load());
    m_CurMotor.m_nOffsetAngle = m_wParaAfter[kRowPnF14];
    for (int i = 0; i < kMotorParamCount; ++i) {
        m_page7->SetCellText(i, MotorParamListPage::kBeforeColumn,
                             m_page4->CellText(i, MotorParamListPage::kAfterColumn));
        m_page7->SetCellText(i, MotorParamListPage::kAfterColumn, MotorText::ValueText(i, m_wParaAfter[i]));
    }
    m_page7->Recolour();
    SetWindowItemText(m_btnNext, "OK");
    const int kind = m_page3->m_nFeedbackKind;
    m_page7->ShowItem(MotorParamListPage::IDC_ENCODER_ROM, kind == 3 || kind == 4);
}

bool CMotorInstallGuideDlg::ResetOnAlarm() {
    uint16_t code = 0;
    int rc;
    {
        const ExchangeHold hold;
        rc = ReadRegisters(MotorDetection::kRegAlarm, 1, &code);
        // The page is shown all the same: a link lost here is said, or nothing would tell of it.
        ReportLinkError(rc, "0x2000", {.icon = MsgIcon::Error, .testConnected = false});
    }
    if (rc != 0 || code == 0)
        return true;
    if (!RunResetAndReconnect())
        return false;
    m_page5->m_nDirection = 0;
    return true;
}

bool CMotorInstallGuideDlg::RunResetAndReconnect() {
    // The reset ends the link session. Values the wizard read in the session before are its drive's still,
    // once read again after the reset; values of a session that had already ended stay so.
    const bool valuesCurrent = m_drive->ValuesCurrent();
    CResetDlg reset(this, &DriveUsers::MotorDetection);
    TemplateDialog::RunModal(reset);
    if (g_bConnected)
        return true;
    // The reset closed the link. It is opened again only to the wizard's own drive (not another one the cable
    // was moved to, not a twin of it); otherwise the wizard ends here and writes nothing more.
    if (LinkBack::Open(*m_drive) == LinkBack::Outcome::Back) {
        if (valuesCurrent && ReadAgain())
            m_drive->ValuesRead();
        return true;
    }
    // A restore owed from a download goes with the wizard: kept for its drive, and said in the same box.
    m_bRestored = true;
    const MotorInstallWrites::Said said = RestoreDriveParameters();
    ShowMessage(
        MotorTr("软件复位后无法重新连接伺服，电机安装向导将结束，不再写入任何数据。请用在线连接重新连接。",
                "The drive could not be reconnected after the software reset. The motor installation "
                "wizard ends without writing anything more. Reconnect with Online Connect.") +
            (said.text.empty() ? std::string() : "\n\n" + said.text),
        MsgIcon::Error);
    reject();
    return false;
}

// ---- Download and restore ------------------------------------------------------------------------------

void CMotorInstallGuideDlg::SaveUserMotor() {
    if (m_cbSeries->currentIndex() < 0 || !UserSeriesChosen())
        return;
    size_t index = m_vecMotorList.size();
    for (size_t i = 0; i < m_vecMotorList.size(); ++i)
        if (m_vecMotorList[i].m_strModel == m_CurMotor.m_strModel) {
            index = i;
            break;
        }
    if (index < m_vecMotorList.size()) {
        m_vecMotorList[index].CopyNumbers(m_CurMotor);
    } else {
        m_vecMotorList.push_back(m_CurMotor);
        m_vecMotorLines.push_back(0);
        FillModelBox({}, false);
        m_cbModel->setCurrentIndex(static_cast<int>(index) + 1);
    }
    const std::string path =
        MotorLibrary::SeriesFolder(AppPaths::exeDir(), MotorLibrary::VoltageOf(g_nVoltageClass),
                                   g_bW2Series == 1) +
        "/" + MotorLibrary::kUserSeries + ".csv";
    m_cbVoltage->setCurrentIndex(g_nVoltageClass == 2 ? 1 : 0);
    std::string err;
    const int line = MotorLibrary::WriteFileLine(path, m_vecMotorLines[index],
                                                 MotorLibrary::FormatMotorLine(m_CurMotor), err);
    // The system's reason is English; the Chinese text names the file alone.
    if (line == 0)
        ShowMessage(MotorChinese() ? "用户电机库文件" + path + "保存失败!"
                                   : "The user motor library could not be saved: " + err,
                    MsgIcon::Warning);
    else
        m_vecMotorLines[index] = line;
}

bool CMotorInstallGuideDlg::DownloadMotor() {
    SaveUserMotor();
    const std::optional<uint16_t> pn080 = m_bMotorUnchanged == 1 && m_bPn080Known
                                              ? std::optional(static_cast<uint16_t>(m_nSavedPn080))
                                              : std::nullopt;
    // No reset over a motor written in part: the wizard stays, and Cancel puts the opening values back.
    if (!m_motorWrites.Download(m_wParaAfter, pn080, m_CurMotor.m_strModel))
        return false;
    CResetDlg reset(this, &DriveUsers::MotorDetection);
    TemplateDialog::RunModal(reset);
    return true;
}

MotorInstallWrites::Said CMotorInstallGuideDlg::RestoreDriveParameters() {
    m_detections->StopDetections();
    // Owed from page 4's download on, and past Back while the drive holds a download stopped part-way.
    if ((m_page4->m_bDownloaded != 1 && !m_motorWrites.PartWritten()) || !m_bParaBeforeKnown)
        return {};
    return m_motorWrites.PutBack(*m_drive, m_wParaBefore,
                                 m_bPn080Known ? std::optional(static_cast<uint16_t>(m_nSavedPn080))
                                               : std::nullopt,
                                 m_bDriveModelKnown, g_strDriveMotorModel);
}
