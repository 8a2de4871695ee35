#include "motor/CMotorParaSettingDlg.h"

#include "link/ModbusLink.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CPolarityDetctDlg.h"
#include "motor/MotorCommands.h"
#include "motor/MotorDriveIo.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorValueText.h"
#include "motor/MotorWizardPage.h"
#include "platform/ui/DialogRunner.h"
#include "setup/CResetDlg.h"
#include "shell/CBCGPComboBoxDropEx.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"
#include "shell/RowWrites.h"
#include "shell/TypedField.h"
#include "uitext/DlgTexts.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <functional>
#include <initializer_list>

using MotorDriveIo::ReadAndReport;
using MotorDriveIo::WriteAndReport;

CMotorParaSettingDlg* g_pMotorParaSettingDlg = nullptr;
int g_bMotorParaEditable = 0;
int g_bNewMotorMode = 0;
uint16_t g_nLastPnE00 = 0;
uint16_t g_nLastPnE04 = 0;

namespace {

constexpr int kFirstValueEdit = 2259;
constexpr int kLastValueEdit = 2280;

DlgTemplate ParaSettingTemplate() {
    using D = CMotorParaSettingDlg;
    DlgTemplate t{D::IDD, 470, 292, "Motor Parameters Setting", {}};
    auto& c = t.controls;
    c.push_back({2258, CtlKind::GroupBox, 5, 4, 300, 204, "Motor  Parameters"});
    c.push_back({D::IDC_ROTARY, CtlKind::Radio, 14, 16, 80, 10, "旋转电机"});
    c.push_back({D::IDC_LINEAR, CtlKind::Radio, 100, 16, 80, 10, "直线电机"});
    int y = 32;
    for (const MotorEditLabel& r : kMotorDataLeftColumn) {
        c.push_back({r.edit + kMotorLabelOffset, CtlKind::Static, 12, y + 2, 86, 10, r.label});
        c.push_back({r.edit, CtlKind::Edit, 98, y, 50, 12});
        y += 19;
    }
    y = 32;
    for (const MotorEditLabel& r : kMotorDataRightColumn) {
        c.push_back({r.edit + kMotorLabelOffset, CtlKind::Static, 156, y + 2, 94, 10, r.label});
        c.push_back({r.edit, CtlKind::Edit, 250, y, 50, 12});
        y += 19;
    }
    c.push_back({2314, CtlKind::GroupBox, 5, 212, 300, 40, "Gain Parameters"});
    c.push_back({2296, CtlKind::Static, 12, 228, 86, 10, "电流环增益Kp"});
    c.push_back({2274, CtlKind::Edit, 98, 226, 50, 12});
    c.push_back({2297, CtlKind::Static, 156, 228, 94, 10, "电流环积分Ki"});
    c.push_back({2275, CtlKind::Edit, 250, 226, 50, 12});
    c.push_back({2313, CtlKind::GroupBox, 310, 4, 155, 110, "Over load Parameters"});
    const struct {
        int edit;
        const char* label;
    } overload[] = {{2276, "过载基电流(%)"},
                    {2277, "过载中间电流(%)"},
                    {2278, "过载最大电流(%)"},
                    {2279, "过载中间时间(s)"},
                    {2280, "过载最大时间(s)"}};
    y = 18;
    for (const auto& r : overload) {
        c.push_back({r.edit + kMotorLabelOffset, CtlKind::Static, 316, y + 2, 94, 10, r.label});
        c.push_back({r.edit, CtlKind::Edit, 410, y, 50, 12});
        y += 19;
    }
    c.push_back({2315, CtlKind::GroupBox, 310, 118, 155, 90, "Encoder Parameters"});
    c.push_back({2317, CtlKind::Static, 316, 132, 140, 10, "编码器类型"});
    c.push_back({D::IDC_ENCODER_TYPE, CtlKind::Custom, 316, 144, 144, 100, "",
                 [](QWidget* p) { return new CBCGPComboBoxDropEx(p); }});
    c.push_back({D::IDC_FIRST_LABEL, CtlKind::Static, 316, 164, 94, 10, "单圈数据长度(bits)"});
    c.push_back({D::IDC_FIRST, CtlKind::Edit, 410, 162, 50, 12});
    c.push_back({D::IDC_SECOND_LABEL, CtlKind::Static, 316, 184, 94, 10, "多圈数据长度(bits)"});
    c.push_back({D::IDC_SECOND, CtlKind::Edit, 410, 182, 50, 12});
    const struct {
        int id;
        const char* text;
    } buttons[] = {{D::IDC_NEW_MOTOR, "新建电机"}, {D::IDC_LOAD, "从驱动器加载"},
                   {D::IDC_WRITE, "写入驱动器"},   {D::IDC_UPDATE_ENCODER, "更新编码器设置"},
                   {D::IDC_POLARITY, "磁极查找"},  {D::IDC_RESET, "复位伺服"},
                   {D::IDC_WIZARD, "使用向导"}};
    int x = 5;
    for (const auto& b : buttons) {
        c.push_back({b.id, CtlKind::Button, x, 262, 62, 16, b.text});
        x += 66;
    }
    c.push_back({D::IDC_PROGRESS, CtlKind::Progress, 5, 282, 460, 6});
    return t;
}

void ParaSettingSetText(QWidget* dlg, int id, const std::string& text) {
    if (QWidget* w = GetDlgItem(dlg, id))
        SetWindowItemText(w, text);
}

void ParaSettingShow(QWidget* dlg, int id, bool show) {
    if (QWidget* w = GetDlgItem(dlg, id))
        w->setVisible(show);
}

void Enable(QWidget* dlg, int id, bool enable) {
    if (QWidget* w = GetDlgItem(dlg, id))
        w->setEnabled(enable);
}

} // namespace

CMotorParaSettingDlg::CMotorParaSettingDlg(QWidget* parent)
    : TemplateDialog(ParaSettingTemplate(), parent, DialogFont()) {
    m_cbType = itemAs<QComboBox>(IDC_ENCODER_TYPE);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    const struct {
        int id;
        void (CMotorParaSettingDlg::*handler)();
    } buttons[] = {{IDC_LOAD, &CMotorParaSettingDlg::OnLoadFromDrive},
                   {IDC_WRITE, &CMotorParaSettingDlg::OnWriteToDrive},
                   {IDC_UPDATE_ENCODER, &CMotorParaSettingDlg::OnUpdateEncoderSetting},
                   {IDC_NEW_MOTOR, &CMotorParaSettingDlg::OnNewMotor},
                   {IDC_POLARITY, &CMotorParaSettingDlg::OnPolarityDetection},
                   {IDC_RESET, &CMotorParaSettingDlg::OnResetDriver},
                   {IDC_WIZARD, &CMotorParaSettingDlg::OnSetupWizard}};
    for (const auto& b : buttons)
        connect(itemAs<QPushButton>(b.id), &QPushButton::clicked, this,
                [this, h = b.handler] { (this->*h)(); });
    connect(itemAs<QRadioButton>(IDC_ROTARY), &QRadioButton::clicked, this, [this] { OnRotaryMotor(); });
    connect(itemAs<QRadioButton>(IDC_LINEAR), &QRadioButton::clicked, this, [this] { OnLinearMotor(); });
    connect(m_cbType, &QComboBox::activated, this, [this] { OnEncoderTypeChange(); });
    for (int id = kFirstValueEdit; id <= kLastValueEdit; ++id)
        connect(itemAs<QLineEdit>(id), &QLineEdit::editingFinished, this, [this, id] { ValidateField(id); });
    for (int id : {int(IDC_FIRST), int(IDC_SECOND)})
        connect(itemAs<QLineEdit>(id), &QLineEdit::editingFinished, this, [this, id] { ValidateField(id); });
    g_pMotorParaSettingDlg = this;
    m_drive = new DriveWindow(this, [this] { return LoadFromDrive(); });
    m_drive->Guard({item(IDC_WRITE), item(IDC_UPDATE_ENCODER), item(IDC_NEW_MOTOR), item(IDC_POLARITY),
                    item(IDC_RESET)});
}

CMotorParaSettingDlg::~CMotorParaSettingDlg() {
    g_pMotorParaSettingDlg = nullptr;
    // For this window's drive only: on another drive, or after the link came back, the dialog holds nothing
    // there and writes nothing.
    const DriveWindow::Scope acting(m_drive);
    const ExchangeHold hold;
    // A function another feature keeps the drive in is not this dialog's to leave, nor is a stop the drive has
    // not taken yet (it is sent again by itself); a window refused before it opened has nothing to leave.
    if (!m_bOpened || DriveOwner::Holder(DriveResource::Function) ||
        PendingStops::RefusedFor(PendingStops::ConnectedSlave(), PendingStops::ConnectedIdentity()))
        return;
    const int rc = WriteRegister(0x2000, 0);
    ReportLinkError(rc, "0x10FE", {.icon = MsgIcon::None});
}

bool CMotorParaSettingDlg::MayRun() {
    m_bOpened = DriveOwner::FunctionFreeOrRefuse();
    return m_bOpened;
}

int CMotorParaSettingDlg::RunModal() {
    return TemplateDialog::RunModal(*this);
}

double* CMotorParaSettingDlg::DoubleField(int id) {
    switch (id) {
    case 2260:
        return &m_values.ratedCurrent;
    case 2261:
        return &m_values.maxCurrent;
    case 2262:
        return &m_values.ratedTorque;
    case 2263:
        return &m_values.maxTorque;
    case 2267:
        return &m_values.polePitch;
    case 2268:
        return &m_values.backEmf;
    case 2269:
        return &m_values.resistance;
    case 2270:
        return &m_values.inertia;
    case 2273:
        return &m_values.ld;
    case 2272:
        return &m_values.lq;
    default:
        return nullptr;
    }
}

int* CMotorParaSettingDlg::IntField(int id) {
    switch (id) {
    case 2259:
        return &m_values.power;
    case 2264:
        return &m_values.ratedSpeed;
    case 2265:
        return &m_values.maxSpeed;
    case 2266:
        return &m_values.poles;
    case 2271:
        return &m_values.offsetAngle;
    case 2274:
        return &m_values.kp;
    case 2275:
        return &m_values.ki;
    case 2276:
        return &m_values.overloadBase;
    case 2277:
        return &m_values.overloadMiddle;
    case 2278:
        return &m_values.overloadMax;
    case 2279:
        return &m_values.overloadMiddleTime;
    case 2280:
        return &m_values.overloadMaxTime;
    case IDC_FIRST:
        return &m_encoder.first;
    case IDC_SECOND:
        return &m_encoder.second;
    default:
        return nullptr;
    }
}

void CMotorParaSettingDlg::ShowValues() {
    for (int id = kFirstValueEdit; id <= kLastValueEdit; ++id) {
        if (const double* d = DoubleField(id))
            ShowField(id, MotorSettingRules::FieldText(id, *d));
        else if (const int* i = IntField(id))
            ShowField(id, std::to_string(*i));
    }
}

void CMotorParaSettingDlg::ShowEncoderFields() {
    ShowField(IDC_FIRST, std::to_string(m_encoder.first));
    ShowField(IDC_SECOND, std::to_string(m_encoder.second));
}

void CMotorParaSettingDlg::ShowField(int editId, const std::string& text) {
    const int label = editId == IDC_FIRST    ? IDC_FIRST_LABEL
                      : editId == IDC_SECOND ? IDC_SECOND_LABEL
                                             : editId + kMotorLabelOffset;
    if (TypedField::ShowRead(item(editId), text, WindowItemText(item(label))) != text)
        ValidateField(editId);
}

void CMotorParaSettingDlg::ValidateField(int id) {
    const MotorSettingRules::FieldCheck check =
        MotorSettingRules::CheckField(id, WindowItemText(item(id)), g_bW2Series == 1, IsLinear());
    double* d = DoubleField(id);
    int* i = IntField(id);
    if (!check.message.empty()) {
        ParaSettingSetText(this, id, d ? MotorSettingRules::FieldText(id, *d) : std::to_string(i ? *i : 0));
        TypedField::Refuse(item(id), check.message, MsgIcon::None);
        return;
    }
    if (d)
        *d = check.value;
    else if (i)
        *i = static_cast<int>(check.value);
}

void CMotorParaSettingDlg::SetValueEditsEnabled(bool enabled) {
    for (int id = kFirstValueEdit; id <= kLastValueEdit; ++id)
        Enable(this, id, enabled);
    Enable(this, IDC_ROTARY, enabled);
    Enable(this, IDC_LINEAR, enabled);
}

void CMotorParaSettingDlg::SetKind(int kind, bool loadLabels) {
    m_nMotorKind = kind;
    const bool linear = IsLinear();
    itemAs<QRadioButton>(linear ? IDC_LINEAR : IDC_ROTARY)->setChecked(true);
    Enable(this, 2266, !linear);
    Enable(this, 2267, linear);
    if (linear || loadLabels)
        for (const MotorKindLabel& l : kMotorKindLabels)
            ParaSettingSetText(this, l.id, l.text(linear));
    // The mass label reads "Mover Mass" at opening and "Coil Mass" after a load or the linear button.
    if (linear && !loadLabels)
        ParaSettingSetText(this, kMotorInertiaLabel.id, MotorTr("本体质量(Kg)", "Mover Mass (Kg)"));
    else if (linear || loadLabels)
        ParaSettingSetText(this, kMotorInertiaLabel.id, kMotorInertiaLabel.text(linear));
}

void CMotorParaSettingDlg::FillEncoderList() {
    m_cbType->clear();
    if (g_bW2Series == 1)
        m_cbType->addItems({QString::fromUtf8(MotorTr("厂家保留 ", "Reserved setting")),
                            QString::fromUtf8(IsLinear() ? MotorTr("无霍尔方波ABZ", "Quad without hall(ABZ)")
                                                         : MotorTr("有霍尔方波ABZ", "Quad with hall(ABZ)")),
                            QString::fromUtf8(MotorTr("有霍尔方波ABZUVW", "Quad with hall(ABZUVW)"))});
    else
        m_cbType->addItems({QString::fromUtf8(MotorTr("厂家保留 ", "Reserved setting")),
                            QString::fromUtf8(MotorTr("多摩川串行接口", "Tamagawa Interface")),
                            QString::fromUtf8(MotorTr("尼康串行接口", "Nikon Interface")),
                            QString::fromUtf8(MotorTr("Biss-C接口", "Biss-C Interface")),
                            QString::fromUtf8(MotorTr("Endat2.2接口", "Endat2.2 Interface"))});
}

void CMotorParaSettingDlg::ShowEncoderControls(int nibble) {
    const bool w2 = g_bW2Series == 1;
    const bool linear = IsLinear();
    const int type = m_encoder.typeCode;
    m_cbType->setCurrentIndex(MotorSettingRules::ComboIndexOfType(w2, type));
    if (w2) {
        ParaSettingShow(this, IDC_FIRST_LABEL, !linear);
        ParaSettingShow(this, IDC_FIRST, !linear);
        ParaSettingShow(this, IDC_SECOND_LABEL, linear);
        ParaSettingShow(this, IDC_SECOND, linear);
        if (linear) {
            ParaSettingSetText(this, IDC_SECOND_LABEL, MotorTr("光栅分辨率(1nm)", "Encoder Scale Resolution(1nm)"));
            Enable(this, IDC_FIRST, true);
            Enable(this, IDC_SECOND, true);
        } else {
            ParaSettingSetText(this, IDC_FIRST_LABEL, MotorTr("分辨率(C/T)", "Resolution(C/T)"));
            Enable(this, IDC_FIRST, type == 0 || !(nibble == 1 || nibble == 2));
        }
        return;
    }
    const bool shown = type >= 3 && type <= 6;
    for (int id : {int(IDC_FIRST_LABEL), int(IDC_FIRST), int(IDC_SECOND_LABEL), int(IDC_SECOND)})
        ParaSettingShow(this, id, shown);
    if (!shown)
        return;
    const bool absolute = type == 5 || type == 6;
    ParaSettingSetText(this, IDC_FIRST_LABEL,
            linear && absolute ? MotorTr("数据长度(bits)", "Data length(bits)")
                               : MotorTr("单圈数据长度(bits)", "Single-turn Data length(bits)"));
    ParaSettingSetText(this, IDC_SECOND_LABEL,
            linear && absolute ? MotorTr("光栅分辨率(1nm)", "Encoder Scale Resolution(1nm)")
                               : MotorTr("多圈数据长度(bits)", "Multi-turn Data length(bits)"));
    // BiSS-C and the serial encoders take their data lengths; EnDat 2.2 reports its own.
    Enable(this, IDC_FIRST, type != 6);
    Enable(this, IDC_SECOND, type != 6);
}

bool CMotorParaSettingDlg::OnInitDialog() {
    m_values = MotorParaValues();
    m_nMotorKind = kKindRotary;
    m_cbType->clear();
    itemAs<QProgressBar>(IDC_PROGRESS)->setRange(0, 100);
    ParaSettingShow(this, IDC_PROGRESS, false);
    ParaSettingShow(this, IDC_RESET, true);
    ParaSettingShow(this, IDC_WIZARD, false);
    if (!MotorChinese()) {
        const struct {
            int id;
            const char* text;
        } english[] = {// What the drive's answers relabel later, in English from the start (an offline or
                       // failed read leaves them as they are).
                       {IDC_NEW_MOTOR, "New Motor"},
                       {IDC_FIRST_LABEL, "Single-turn Data length(bits)"},
                       {IDC_SECOND_LABEL, "Multi-turn Data length(bits)"},
                       {IDC_WRITE, "Write to Drice"},
                       {IDC_LOAD, "Load from Drive"},
                       {IDC_WIZARD, "Setup Wizard"},
                       {IDC_RESET, "Reset driver"},
                       {2317, "Encoder Type Select:"},
                       {IDC_POLARITY, "Polarity Detection"},
                       {IDC_UPDATE_ENCODER, "Update Encoder Setting"},
                       {2298, "Overload Base Current(%)"},
                       {2299, "Overload Middle Current(%)"},
                       {2300, "Overload Max Current(%)"},
                       {2301, "Overload Middle Time(s)"},
                       {2302, "Overload Max Time(s)"}};
        for (const auto& e : english)
            ParaSettingSetText(this, e.id, e.text);
        for (const MotorEnglishLabel& e : kMotorDataEnglishLabels)
            ParaSettingSetText(this, e.id, e.text);
    }

    const ExchangeHold hold;
    uint16_t kindWord = 0, pitch = 0, pnE[2] = {}, pnE04 = 0, typeWords[2] = {}, word = 0;
    if (!ReadAndReport(0xE705, 1, &kindWord, "0x209C") || !ReadAndReport(0xF15, 1, &pitch, "0x209C"))
        return false;
    SetKind(pitch != 0 ? kKindLinear : ((kindWord >> 8) & 0x0E), false);
    if (!ReadAndReport(0xE00, 2, pnE, "0x209C") || !ReadAndReport(0xE04, 1, &pnE04, "0x209C") ||
        !ReadAndReport(0xC00E, 2, typeWords, "0x20AB"))
        return false;
    g_nLastPnE00 = pnE[0];
    g_nLastPnE04 = pnE04;
    m_nTypeWord = typeWords[0];
    // The drive's ratings are read as the wizard reads them; a drive without them answers with an exception.
    for (const auto& [addr, tag] : {std::pair{0xC070, "0xC070"}, std::pair{0xC071, "0xC071"},
                                    std::pair{0xE17, "0x0F17"}, std::pair{0xE18, "0x0F18"}}) {
        const int rc = ReadRegisters(addr, 1, &word);
        ReportLinkError(rc, tag, {.icon = MsgIcon::Error});
        if (rc != 0 && !(rc == EMBBADEXC && addr >= 0xC070))
            return false;
    }
    const bool user = (pnE[1] >> 12) == 2;
    ParaSettingShow(this, IDC_WRITE, user);
    ParaSettingShow(this, IDC_WIZARD, user);
    if (user) {
        g_bMotorParaEditable = 1;
    } else {
        SetValueEditsEnabled(false);
        g_bMotorParaEditable = g_bNewMotorMode = 0;
    }
    ParaSettingSetText(this, IDC_NEW_MOTOR,
            g_bMotorParaEditable ? MotorTr("关闭新建电机", "Close New Motor")
                                 : MotorTr("新建电机", "New Motor"));
    uint16_t pnE07 = 0, image[kSettingImageRegs] = {};
    if (!ReadAndReport(0xE07, 1, &pnE07, "0x209C") ||
        !ReadAndReport(kSettingImageFirst, kSettingImageRegs, image, "0x209C"))
        return false;
    m_values = MotorSettingRules::ValuesFromDrive(image, IsLinear());
    ShowValues();
    FillEncoderList();
    m_encoder = MotorSettingRules::EncoderFromDrive(g_bW2Series == 1, IsLinear(),
                                                    MotorSettingRules::EncoderRead::Opening, pnE[0], pnE[1],
                                                    pnE04, pnE07, m_nTypeWord, m_encoder);
    ShowEncoderControls(pnE[0] >> 12);
    const int type = m_encoder.typeCode;
    ParaSettingShow(this, IDC_POLARITY, pnE[1] >= 0x1000 || (g_bW2Series == 1 ? IsLinear() : (type == 5 || type == 6)));
    ShowEncoderFields();
    return true;
}

void CMotorParaSettingDlg::OnLoadFromDrive() {
    if (LoadFromDrive())
        ShowMessage("参数已经成功从驱动器加载", MsgIcon::None);
}

bool CMotorParaSettingDlg::LoadFromDrive() {
    {
        const ExchangeHold hold;
        uint16_t pitch[2] = {}, kind[2] = {}, pnE[2] = {}, pnE04 = 0, pnE07 = 0,
                 image[kSettingImageRegs] = {}, typeWords[2] = {};
        if (!ReadAndReport(0xF15, 2, pitch, "0x209C") || !ReadAndReport(0xE705, 2, kind, "0x209C"))
            return false;
        SetKind(pitch[0] != 0 ? kKindLinear : ((kind[0] >> 8) & 0x0E), true);
        if (!ReadAndReport(0xE00, 2, pnE, "0x209C"))
            return false;
        g_nLastPnE00 = pnE[0];
        const bool user = (pnE[1] >> 12) == 2;
        if (!user) {
            SetValueEditsEnabled(false);
            Enable(this, IDC_WRITE, false);
            g_bMotorParaEditable = g_bNewMotorMode = 0;
            ParaSettingSetText(this, IDC_NEW_MOTOR, MotorTr("新建电机", "New Motor"));
        }
        if (!ReadAndReport(0xE04, 1, &pnE04, "0x209C") || !ReadAndReport(0xE07, 1, &pnE07, "0x209C") ||
            !ReadAndReport(kSettingImageFirst, kSettingImageRegs, image, "0x209C"))
            return false;
        g_nLastPnE04 = pnE04;
        m_values = MotorSettingRules::ValuesFromDrive(image, IsLinear());
        SetKind(m_nMotorKind, true);
        Enable(this, 2266, user && !IsLinear());
        Enable(this, 2267, user && IsLinear());
        ShowValues();
        if (!ReadAndReport(0xC00E, 2, typeWords, "0x20AB"))
            return false;
        m_nTypeWord = typeWords[0];
        FillEncoderList();
        m_encoder = MotorSettingRules::EncoderFromDrive(g_bW2Series == 1, IsLinear(),
                                                        MotorSettingRules::EncoderRead::Load, pnE[0], pnE[1],
                                                        pnE04, pnE07, m_nTypeWord, m_encoder);
        ShowEncoderControls(pnE[0] >> 12);
        ShowEncoderFields();
    }
    return true;
}

void CMotorParaSettingDlg::OnRotaryMotor() {
    SetKind(kKindRotary, true);
    ReloadEncoderForKind();
}

void CMotorParaSettingDlg::OnLinearMotor() {
    SetKind(kKindLinear, true);
    ReloadEncoderForKind();
}

void CMotorParaSettingDlg::ReloadEncoderForKind() {
    const bool w2 = g_bW2Series == 1;
    {
        const ExchangeHold hold;
        uint16_t pnE[2] = {}, pnE04 = 0, pnE07 = 0, typeWords[2] = {};
        if (!ReadAndReport(0xE00, 2, pnE, "0x209C") || !ReadAndReport(0xE04, 1, &pnE04, "0x209C") ||
            !ReadAndReport(0xE07, 1, &pnE07, "0x209C") || !ReadAndReport(0xC00E, 2, typeWords, "0x20AB"))
            return;
        g_nLastPnE00 = pnE[0];
        g_nLastPnE04 = pnE04;
        m_nTypeWord = typeWords[0];
        m_encoder =
            MotorSettingRules::EncoderFromDrive(w2, IsLinear(), MotorSettingRules::EncoderRead::KindButton,
                                                pnE[0], pnE[1], pnE04, pnE07, m_nTypeWord, m_encoder);
    }
    FillEncoderList();
    ShowEncoderControls(g_nLastPnE00 >> 12);
    ShowEncoderFields();
}

void CMotorParaSettingDlg::OnEncoderTypeChange() {
    const bool w2 = g_bW2Series == 1;
    m_encoder.typeCode = MotorSettingRules::TypeOfComboIndex(w2, m_cbType->currentIndex());
    m_encoder =
        MotorSettingRules::EncoderFromDrive(w2, IsLinear(), MotorSettingRules::EncoderRead::TypeChange,
                                            g_nLastPnE00, 0, g_nLastPnE04, 0, m_nTypeWord, m_encoder);
    ShowEncoderControls(g_nLastPnE00 >> 12);
    ShowEncoderFields();
}

void CMotorParaSettingDlg::OnWriteToDrive() {
    // The write starts from values read from the window's drive: not on another, nor from an ended session;
    // and it changes the motor: not while another feature keeps the drive in a function.
    if (!m_drive->MayAct() || !DriveOwner::FunctionFreeOrRefuse())
        return;
    const bool w2 = g_bW2Series == 1;
    // Checked before the first write: a refused motor leaves every register as it was.
    if (const std::string problem = MotorSettingRules::CheckValuesForDrive(m_values, IsLinear()); !problem.empty()) {
        ShowMessage(problem, MsgIcon::Error);
        return;
    }
    // One download: each row reads what it is computed from, and the first that fails stops the rest. Every
    // write is noted with what the register held before, for the put-back of a download stopped part-way.
    uint16_t pnE00 = 0, pn080 = 0, pnE01 = 0, pnE[2] = {}, pnE04 = 0, pnE07 = 0;
    uint16_t image[kSettingImageRegs] = {}, before[kSettingImageRegs] = {};
    MotorSettingRules::EncoderSetting encoder{};
    struct Read {
        int addr;
        int count;
        uint16_t* words;
    };
    const auto read = [](std::initializer_list<Read> reads) {
        for (const Read& r : reads)
            if (const int rc = ReadRegisters(r.addr, r.count, r.words))
                return rc;
        return 0;
    };
    const auto write = [this](int addr, uint16_t value, uint16_t was) {
        const int rc = WriteRegister(addr, value);
        m_writes.Note(addr, rc, was);
        return rc;
    };
    std::vector<RowWrites::Row> rows;
    const auto add = [&rows](std::string name, std::function<int()> write) {
        rows.push_back({std::move(name), std::move(write), "0x10F7", {}, "0x209C"});
    };
    add("Pn080", [&] {
        if (const int rc = read({{0xE00, 1, &pnE00}, {0x080, 1, &pn080}}))
            return rc;
        const uint16_t was = pn080;
        if (w2 && IsLinear())
            pn080 = (pnE00 >> 12) == 1 ? (pn080 | 1) : (pn080 & 0xFFF0);
        else if (!w2 && g_bNewMotorMode)
            pn080 |= 1;
        return write(0x080, pn080, was);
    });
    add("PnE01", [&] {
        if (const int rc = read({{0xE01, 1, &pnE01}}))
            return rc;
        return g_bMotorParaEditable ? write(0xE01, (pnE01 & 0x0FFF) | 0x2000, pnE01) : 0;
    });
    for (int i = 0; i < kSettingImageRegs; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Pn%03X", kSettingImageFirst + i);
        add(name, [&, i] {
            if (i == 0) {
                // The whole block as the drive holds it: PnF1C, its last, is what the new one is built on.
                if (const int rc = read({{kSettingImageFirst, kSettingImageRegs, before}, {0xE00, 2, pnE}}))
                    return rc;
                MotorSettingRules::ValuesToDrive(m_values, IsLinear(), before[kSettingImageRegs - 1], image);
            }
            return (pnE[1] >> 12) == 2 ? write(kSettingImageFirst + i, image[i], before[i]) : 0;
        });
    }
    add("PnE00", [&] {
        if (const int rc = read({{0xE04, 1, &pnE04}, {0xE07, 1, &pnE07}}))
            return rc;
        encoder = MotorSettingRules::EncoderToDrive(w2, IsLinear(), false, m_encoder, {pnE[0], pnE04, pnE07});
        return write(0xE00, encoder.pnE00, pnE[0]);
    });
    add("PnE04", [&] { return write(0xE04, encoder.pnE04, pnE04); });
    add("PnE07", [&] { return write(0xE07, encoder.pnE07, pnE07); });
    if (!IsLinear())
        m_values.polePitch = 0;
    Enable(this, IDC_WRITE, false);
    m_writes.Begin();
    {
        const ExchangeHold hold;
        const RowWrites::Outcome outcome = RowWrites::Write(rows);
        if (!outcome.complete()) {
            m_writes.End(false);
            Enable(this, IDC_WRITE, true);
            RowWrites::Report(outcome, rows, {.icon = MsgIcon::Error});
            return;
        }
    }
    // The drive holds the whole motor now: nothing from before is owed any more.
    m_writes.Clear();
    ShowMessage("参数已经成功发送到驱动器", MsgIcon::None);
    ParaSettingShow(this, IDC_POLARITY, true);
    Enable(this, IDC_WRITE, true);
    CResetDlg reset(this);
    TemplateDialog::RunModal(reset);
}

void CMotorParaSettingDlg::OnUpdateEncoderSetting() {
    if (!m_drive->MayAct() || !DriveOwner::FunctionFreeOrRefuse())
        return;
    const bool w2 = g_bW2Series == 1;
    {
        const ExchangeHold hold;
        uint16_t pnE[2] = {}, pnE04 = 0, pnE07 = 0;
        if (!ReadAndReport(0xE00, 2, pnE, "0x209C") || !ReadAndReport(0xE04, 1, &pnE04, "0x209C") ||
            !ReadAndReport(0xE07, 1, &pnE07, "0x209C"))
            return;
        const MotorSettingRules::EncoderSetting s =
            MotorSettingRules::EncoderToDrive(w2, IsLinear(), true, m_encoder, {pnE[0], pnE04, pnE07});
        ShowEncoderFields();
        // The three registers of one encoder setting: the first that fails stops the rest, and is named.
        const struct {
            const char* name;
            int addr;
            uint16_t value, was;
        } regs[] = {{"PnE00", 0xE00, s.pnE00, pnE[0]},
                    {"PnE04", 0xE04, s.pnE04, pnE04},
                    {"PnE07", 0xE07, s.pnE07, pnE07}};
        std::vector<RowWrites::Row> rows;
        for (const auto& r : regs)
            rows.push_back({r.name,
                            [this, r] {
                                const int rc = WriteRegister(r.addr, r.value);
                                m_writes.Note(r.addr, rc, r.was);
                                return rc;
                            },
                            "0x10F7"});
        const bool wasPartWritten = m_writes.PartWritten();
        m_writes.Begin();
        const RowWrites::Outcome outcome = RowWrites::Write(rows);
        m_writes.End(outcome.complete() && !wasPartWritten);
        if (!outcome.complete()) {
            if (outcome.done == 2)
                Enable(this, IDC_WRITE, true);
            RowWrites::Report(outcome, rows, {.icon = MsgIcon::Error});
            return;
        }
        // A whole encoder setting over a drive that held a whole motor: the drive's set is whole again.
        if (!wasPartWritten)
            m_writes.Clear();
        const bool absoluteRotary =
            !w2 && !IsLinear() && (m_encoder.typeCode == 5 || m_encoder.typeCode == 6);
        if (absoluteRotary || ((w2 || IsLinear()) && s.pnE00 != pnE[0]))
            ParaSettingShow(this, IDC_POLARITY, true);
    }
    ShowMessage(MotorTr("参数已经成功发送到驱动器.",
                        "The parameters have been successfully downloaded to the servo."),
                MsgIcon::None);
}

void CMotorParaSettingDlg::PutBackStoppedWrites() {
    if (!m_writes.PartWritten())
        return;
    // The last change first: the motor rows go back while PnE01 still lets the drive take them.
    std::vector<DriveWindow::SavedValue> values;
    const auto& before = m_writes.Before();
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        char name[16];
        std::snprintf(name, sizeof name, "Pn%03X", static_cast<unsigned>(it->first));
        values.push_back({it->first, it->second, name});
    }
    const DriveWindow::PutBackResult result = m_drive->PutBack(values, &DriveUsers::MotorSettings);
    m_writes.Clear();
    const std::string slave = std::to_string(m_drive->Slave());
    std::string text = m_drive->NotPutBackText(result);
    const bool allBack = text.empty();
    if (allBack)
        text = MotorChinese() ? "写入曾中途停止：地址为" + slave + "的驱动器已恢复写入前的数值。"
                              : "The write had stopped part-way: the drive at address " + slave +
                                    " holds again the values it had before it.";
    else if (!result.written.empty())
        text += MotorTr("\n\n写入前的其余数值已写回。",
                        "\n\nThe other values it had before the write were put back.");
    ShowMessage(text, allBack ? MsgIcon::Information : MsgIcon::Warning);
}

void CMotorParaSettingDlg::reject() {
    PutBackStoppedWrites();
    TemplateDialog::reject();
}

void CMotorParaSettingDlg::OnNewMotor() {
    if (!g_bMotorParaEditable) {
        g_bMotorParaEditable = g_bNewMotorMode = 1;
        ParaSettingShow(this, IDC_WIZARD, true);
        ParaSettingShow(this, IDC_WRITE, true);
        Enable(this, IDC_WRITE, true);
        SetValueEditsEnabled(true);
        Enable(this, 2266, !IsLinear());
        Enable(this, 2267, IsLinear());
        ParaSettingSetText(this, IDC_NEW_MOTOR, MotorTr("关闭新建电机", "Close New Motor"));
        return;
    }
    if (!m_drive->MayAct() || !DriveOwner::FunctionFreeOrRefuse())
        return;
    g_bMotorParaEditable = g_bNewMotorMode = 0;
    ParaSettingShow(this, IDC_WIZARD, false);
    const ExchangeHold hold;
    uint16_t pnE01 = 0;
    if (!ReadAndReport(0xE01, 1, &pnE01, "0x209C") || !WriteAndReport(0xE01, pnE01 & 0x0FFF, "0x10F7"))
        return;
    ParaSettingShow(this, IDC_WRITE, false);
    ParaSettingShow(this, IDC_POLARITY, false);
    SetValueEditsEnabled(false);
    ParaSettingSetText(this, IDC_NEW_MOTOR, MotorTr("新建电机", "New Motor"));
}

void CMotorParaSettingDlg::OnPolarityDetection() {
    CPolarityDetctDlg dlg(this);
    uint16_t alarm[2] = {};
    {
        const ExchangeHold hold;
        if (!ReadAndReport(0xE50A, 2, alarm, "0x209C"))
            return;
    }
    if (alarm[0] != 0) {
        ShowMessage(
            alarm[0] == 0x941
                ? MotorTr("参数未生效，需重启或复位伺服", "The parameter enabled after restart the servo.")
                : MotorTr("当前存在报警，请解除报警后再次操作",
                          "There is an alarm in the servo. Please reset the alarm before executing "
                          "the operation！"),
            MsgIcon::Error);
        return;
    }
    FrameServices::SetSlot(g_pPolarityDetectDlg, &dlg);
    dlg.RunModal();
    {
        const ExchangeHold hold;
        g_bPollPolarityDetect = 0;
        g_pPolarityDetectDlg = nullptr;
    }
    // A tick that entered the dialog's poll before the slot was cleared finishes while the events run.
    if (FrameServices* frame = GetMainFrame())
        while (!frame->Scheduler().isIdle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The pole detection left the function it entered as it closed, through its hold, on its own drive.
    ParaSettingSetText(this, IDC_OFFSET_ANGLE, std::to_string(m_values.offsetAngle));
}

void CMotorParaSettingDlg::OnResetDriver() {
    if (!m_drive->MayAct())
        return;
    // No reset over a motor written in part: the drive would start again with a mix of two motors.
    if (m_writes.PartWritten()) {
        const std::string slave = std::to_string(m_drive->Slave());
        ShowMessage(
            MotorChinese()
                ? "写入曾中途停止：地址为" + slave +
                      "的驱动器可能保存着新旧电机参数的混合，未复位。请再次写入直到全部写完，"
                      "或关闭此窗口以恢复写入前的数值，然后再复位。"
                : "The write had stopped part-way: the drive at address " + slave +
                      " may hold part of the new motor with the rest of the old one, and was not reset. "
                      "Write again until it goes through whole, or close this window to put the "
                      "values back, then reset.",
            MsgIcon::Warning);
        return;
    }
    CResetDlg reset(this);
    TemplateDialog::RunModal(reset);
}

void CMotorParaSettingDlg::OnSetupWizard() {
    // The wizard reads the drive's motor as its opening values: a whole one, not this dialog's half-written.
    PutBackStoppedWrites();
    if (FrameServices* frame = GetMainFrame()) {
        RunMotorInstallCommand(*frame);
        return;
    }
    CMotorInstallGuideDlg wizard;
    wizard.RunModal();
}
