#include "tuning/CTuningAxis2Dlg.h"

#include "model/CKorvexParaManger.h"
#include "params/CUpdatePara2Dlg.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/WrittenValues.h"
#include "tuning/AutoTuningConditions.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningWarning2Dlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/IdentificationMath.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningLinks.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"
#include "uitext/DlgTexts.h"

#include <QAbstractButton>
#include <QPainter>

namespace {

const DlgTemplate kTuningAxis2Template{
    CTuningAxis2Dlg::IDD,
    330,
    300,
    "Tuning Axis",
    {
        {1643, CtlKind::Static, 7, 7, 250, 18,
         "Set the movement inertia(mass) ratio before executing autorunning."},
        {CTuningAxis2Dlg::IDC_PRECAUTION, CtlKind::Button, 266, 7, 54, 14, "Precaution"},
        {1644, CtlKind::GroupBox, 7, 28, 316, 78, "movement inertia(mass) ratio identification"},
        {1645, CtlKind::Static, 100, 44, 150, 10, "Pn103:movement inertia ratio"},
        {CTuningAxis2Dlg::IDC_IDENTIFY, CtlKind::Button, 16, 42, 70, 53, "Execute"},
        {CTuningAxis2Dlg::IDC_RATIO, CtlKind::Static, 100, 60, 60, 14, "0"},
        {-1, CtlKind::Static, 164, 63, 10, 10, "%"},
        {CTuningAxis2Dlg::IDC_EDIT_RATIO, CtlKind::Button, 180, 60, 50, 14, "Edit"},
        {CTuningAxis2Dlg::IDC_ARROW, CtlKind::Picture, 150, 110, 20, 20},
        {1650, CtlKind::GroupBox, 7, 134, 316, 140, "Auto tuning"},
        {1674, CtlKind::Static, 16, 148, 200, 10, "Reference input from host controller"},
        {CTuningAxis2Dlg::IDC_POSITION_REFERENCE, CtlKind::Radio, 16, 162, 110, 12,
         "Position Reference input"},
        {CTuningAxis2Dlg::IDC_NO_REFERENCE, CtlKind::Radio, 130, 162, 110, 12, "No Reference input"},
        {CTuningAxis2Dlg::IDC_DIAGRAM, CtlKind::Picture, 16, 178, 20, 20},
        {CTuningAxis2Dlg::IDC_AUTOTUNING, CtlKind::Button, 250, 200, 66, 54, "Autotuning"},
        {CTuningAxis2Dlg::IDC_ADVANCED, CtlKind::Button, 7, 280, 60, 14, "高级调整"},
        {CTuningAxis2Dlg::IDC_FINISH, CtlKind::Button, 273, 280, 50, 14, "完成"},
    },
};

} // namespace

CTuningAxis2Dlg::CTuningAxis2Dlg(QWidget* parent) : TuningDialog(kTuningAxis2Template, parent) {
    m_bDestroyOnEnd = true;
    Item(IDC_ARROW)->hide();
    Item(IDC_DIAGRAM)->hide();
    // The precautions have no window of their own: the button is drawn, greyed, rather than offered and dead.
    EnableItem(IDC_PRECAUTION, false);
    MakeSunkenPanel(IDC_RATIO, false);
    OnClicked(IDC_POSITION_REFERENCE, [this] { OnPositionReference(); });
    OnClicked(IDC_NO_REFERENCE, [this] { OnNoReference(); });
    OnClicked(IDC_EDIT_RATIO, [this] { OnEditInertiaRatio(); });
    OnClicked(IDC_AUTOTUNING, [this] { OnAutoTuning(); });
    OnClicked(IDC_FINISH, [this] { OnFinish(); });
    OnClicked(IDC_IDENTIFY, [this] { OnIdentify(); });
    OnClicked(IDC_ADVANCED, [this] { OnAdvanced(); });
    m_drive = new DriveWindow(this, [this] { return ReadInertiaRatio(); });
    m_drive->Guard({Item(IDC_IDENTIFY), Item(IDC_EDIT_RATIO), Item(IDC_AUTOTUNING), Item(IDC_ADVANCED)});
    // Pn103 written by any window of the program (the movement check, the identification, a put-back) is
    // what the drive holds now: shown as written.
    WrittenValues::Watch(this, 0x103, [this](uint16_t ratio) {
        m_drive->HandedRead([this, ratio] { ShowInertiaRatio(ratio); });
    });
}

void CTuningAxis2Dlg::ShowAgain(uint16_t ratio) {
    m_drive->HandedRead([this, ratio] { ShowInertiaRatio(ratio); });
    show();
}

void CTuningAxis2Dlg::ShowInertiaRatio(uint16_t ratio) {
    m_nInertiaRatio = ratio;
    SetItemText(IDC_RATIO, std::to_string(m_nInertiaRatio));
}

CTuningAxis2Dlg::~CTuningAxis2Dlg() {
    // Destroyed with the main window: the slot must not keep pointing here.
    if (!IsWindowDestroyed()) {
        OnDestroy();
        if (FrameServices* frame = GetMainFrame(); frame && frame->m_pTuningAxis2Dlg == this)
            FrameServices::SetSlot<CTuningAxis2Dlg>(frame->m_pTuningAxis2Dlg, nullptr);
    }
}

bool CTuningAxis2Dlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD))
        return false;
    SetCheck(IDC_POSITION_REFERENCE, false);
    SetCheck(IDC_NO_REFERENCE, true);
    CreateDefaultDlgFont(&m_font);
    for (int id : {IDC_IDENTIFY, IDC_AUTOTUNING}) {
        Button(id)->setFont(m_font);
        TuningPictures::SetBitmap(Button(id), id == IDC_IDENTIFY ? 320 : 321);
    }
    // Shown not read until it is: a ratio the opening could not read is read once the link is back.
    SetItemText(IDC_RATIO, Tr("未读取", "not read"));
    m_drive->ReadOnOpening();
    return true;
}

bool CTuningAxis2Dlg::ReadInertiaRatio() {
    uint16_t ratio = 0;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!ex.Read(0x103, ratio, 0x20D0)) {
            // Only a lost link leaves the ratio shown old; one the drive answered without is shown not read
            // (the pop-up writes what is typed).
            if (!m_drive->OnItsDrive())
                return false;
            SetItemText(IDC_RATIO, Tr("未读取", "not read"));
            return true;
        }
    }
    ShowInertiaRatio(ratio);
    return true;
}

void CTuningAxis2Dlg::OnPaint(QPainter& painter) {
    // The reference diagram scales with the dialog font, measured on the Precaution button (81 x 23 pixels at
    // the design resolution).
    const QWidget* precaution = Item(IDC_PRECAUTION);
    const float sx = precaution->width() / 81.0f;
    const float sy = precaution->height() / 23.0f;
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_ARROW, 317);
    const int diagram = m_nReferenceMode == 1 ? 318 : 319;
    const QSize size = TuningPictures::BitmapSize(diagram);
    TuningPictures::DrawBitmap(
        painter, Item(IDC_DIAGRAM)->geometry().topLeft(), diagram,
        QSize(static_cast<int>(size.width() * sx), static_cast<int>(size.height() * sy)));
}

void CTuningAxis2Dlg::OnPositionReference() {
    m_nReferenceMode = 1;
    update();
}

void CTuningAxis2Dlg::OnNoReference() {
    m_nReferenceMode = 0;
    update();
}

void CTuningAxis2Dlg::OnEditInertiaRatio() {
    // The pop-up starts from the ratio shown, which must be this drive's of this session; with no link up
    // that is said before a ratio is typed.
    // The ratio is one of the gains a running function keeps to put back (the autotuning run this window
    // opened is modeless): written meanwhile, it would be overwritten by that put-back without a word. While
    // another feature holds or is owed the drive's function the edit is refused before the pop-up, and
    // before a read of the ratio again could ask for a second click.
    if (!RatioLinkUp() || !DriveOwner::FunctionFreeOrRefuse() || !m_drive->MayAct())
        return;
    CKorvexParaManger* paras = CKorvexParaManger::GetInstance();
    if (!paras) {
        ShowMessage("参数管理器指针为空!", MsgIcon::Error);
        return;
    }
    CUpdatePara2Dlg dlg;
    dlg.m_para = paras->FindParaConst("Pn103");
    dlg.m_nValue = m_nInertiaRatio;
    if (TemplateDialog::RunModal(dlg) != QDialog::Accepted)
        return;
    // A link lost while the ratio was typed: the ratio typed is not dropped without a word.
    if (!RatioLinkUp())
        return;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning,
                          .testConnected = false,
                          .more = Tr("Pn103未写入。", "Pn103 was not written.")});
        if (!ex.Write(0x103, dlg.m_nValue, 0x1161))
            return;
    }
    ShowInertiaRatio(dlg.m_nValue);
}

bool CTuningAxis2Dlg::RatioLinkUp() {
    return LinkUpOrSaid("Pn103未写入", "Pn103 was not written", "按编辑", "press Edit");
}

void CTuningAxis2Dlg::OnIdentify() {
    // The wizard starts from what it reads of the drive: with no link up that is said before anything.
    if (!LinkUpOrSaid("惯量辨识未启动", "the inertia identification was not started", "按执行", "press Execute"))
        return;
    // The wizard keeps the drive in its function and programs the trace block for its captures; both are
    // held until it has closed and left them.
    DriveHold function(DriveResource::Function, DriveUsers::Identification);
    if (!function.ok())
        return;
    DriveHold traceBlock(DriveResource::TraceBlock, DriveUsers::Identification);
    // Until the wizard runs nothing has entered the drive's function: a road out before it owes nothing.
    struct NotEnteredYet {
        DriveHold& function;
        bool armed = true;
        ~NotEnteredYet() {
            if (armed)
                function.ConfirmLeave();
        }
    } notEntered{function};
    if (!traceBlock.ok())
        return;
    uint16_t p100 = 0, p101 = 0, p102 = 0, p103 = 0, p109 = 0, p324 = 0, f0c = 0, f18 = 0, c01c = 0, c01d = 0,
             c01e = 0, c01f = 0, c021 = 0, r2104 = 0, scaleB = 0, scaleA = 0;
    uint32_t p520 = 0, scale = 0;
    uint16_t e705[2] = {};
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        const bool ok =
            ex.Read(0x100, p100, 0x20F2) && ex.Read(0x101, p101, 0x20F3) && ex.Read(0x102, p102, 0x20F4) &&
            ex.Read(0x103, p103, 0x20F5) && ex.Read(0x109, p109, 0x20F6) && ex.Read(0x324, p324, 0x20F7) &&
            ex.Read32(0x520, p520, 0x20F8) && ex.Read(0xF0C, f0c, 0x20F9) && ex.Read(0xF18, f18, 0x20FA) &&
            ex.Read(0xC01C, c01c, 0x20FB) && ex.Read(0xC01D, c01d, 0x20FC) && ex.Read(0xC01E, c01e, 0x20FD) &&
            ex.Read(0xC01F, c01f, 0x20FE) && ex.Read(0xC021, c021, 0x2100);
        if (!ok)
            return;
        ex.report().icon = MsgIcon::Error;
        if (!ex.Read(0xE705, 2, e705, 0x209C))
            return;
        ex.report().icon = MsgIcon::Warning;
        const int kind = (e705[0] >> 8) & 0xE;
        if (!(ex.Read32(kind == 4 ? 0xC02A : 0xC022, scale, 0x2101) && ex.Read(0x2104, r2104, 0x2102) &&
              ex.Read(0xE702, scaleB, 0x2103) && ex.Read(0xE701, scaleA, 0x2104)))
            return;
    }
    const int kind = (e705[0] >> 8) & 0xE;
    notEntered.armed = false;
    CTuningConditionSettingDlg wizard;
    wizard.m_nSavedPn100 = p100;
    wizard.m_nSavedPn101 = p101;
    wizard.m_nSavedPn102 = p102;
    wizard.m_nSavedPn103 = p103;
    wizard.m_nSavedPn109 = p109;
    wizard.m_nStartLevel = p324;
    wizard.m_nSavedPn520 = static_cast<int>(p520);
    wizard.m_dMotorInertia = IdentificationMath::MotorInertia(f0c, f18, kind);
    wizard.m_dTorqueFactor = IdentificationMath::TorqueFactor(c021, c01f, scaleA);
    wizard.m_dMaxSpeed = IdentificationMath::MaxSpeed(c01d, c01e);
    wizard.m_nEncoderScale = static_cast<int>(scale);
    wizard.m_nScaleB = scaleB;
    wizard.m_nMotorKind = kind;
    if (FrameServices* frame = GetMainFrame()) {
        FrameServices::ModalSlot<CTuningConditionSettingDlg> inSlot(frame->m_pTuningConditionDlg, &wizard);
        wizard.DoModal();
    } else {
        wizard.DoModal();
    }
    // A leave that did not reach the drive at closing (the link went) stays owed to it.
    if (wizard.m_bFunctionLeft)
        function.ConfirmLeave();
}

void CTuningAxis2Dlg::OnAutoTuning() {
    // The conditions open from what is read of the drive: with no link up that is said before anything.
    if (!LinkUpOrSaid("自动调谐未启动", "autotuning was not started", "按自动调谐", "press Autotuning"))
        return;
    // Autotuning writes from its conditions on: while another function keeps the drive it is refused here,
    // before the engineer chooses any of them.
    if (!DriveOwner::FunctionFreeOrRefuse(&DriveUsers::AutoTuning))
        return;
    if (m_nReferenceMode == 1)
        AutoTuningWithReference();
    else
        AutoTuningWithoutReference();
}

bool CTuningAxis2Dlg::ShowConditionsAgain(const AutoTuningConditions& conditions, bool hostReference) {
    FrameServices* frame = GetMainFrame();
    CAutoTuningDlg* kept = frame ? frame->m_pAutoTuningDlg : nullptr;
    if (!kept)
        return false;
    if ((kept->m_bHostReference != 0) == hostReference) {
        kept->ShowAgain(conditions, hostReference);
        return true;
    }
    if (CAutoTuningAutomaticDlg* run = frame->m_pAutoTuningAutomaticDlg) {
        // The run goes on for the other reference, with its saved set: it is ended in its own window.
        run->show();
        run->raise();
        run->activateWindow();
        ShowMessage(TrText("自动调谐正在以另一种指令方式运行。请先在其窗口中结束自动调谐，再选择自动调谐。",
                           "Autotuning is open for the other reference. End it in its window first, then "
                           "choose Autotuning again."),
                    MsgIcon::Warning);
        return true;
    }
    // Closed as with its Cancel: what it owes goes back, and its place in the main window is free.
    kept->DestroyWindow();
    return frame->m_pAutoTuningDlg != nullptr;
}

void CTuningAxis2Dlg::AutoTuningWithoutReference() {
    uint16_t prohibit = 0, p139 = 0;
    AutoTuningConditions conditions;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Question});
        if (!ex.Read(0x2020, prohibit, 0x20D1))
            return;
        if (prohibit == 1) {
            ShowMessageUnlocked("由于写保护开启，无法执行!\n请将写保护关闭！", MsgIcon::Question);
            return;
        }
        ex.report().icon = MsgIcon::Warning;
        if (!(ex.Read(0x139, p139, 0x20D2) && conditions.Read(ex, false)))
            return;
    }
    if (ShowConditionsAgain(conditions, false))
        return;
    FrameServices* frame = GetMainFrame();
    auto* dlg = new CAutoTuningDlg(this);
    if (frame)
        FrameServices::SetSlot(frame->m_pAutoTuningDlg, dlg);
    dlg->m_bHostReference = m_nReferenceMode;
    conditions.CopyTo(*dlg, false);
    dlg->CreateModeless(this);
}

void CTuningAxis2Dlg::AutoTuningWithReference() {
    uint16_t prohibit = 0, unused = 0;
    AutoTuningConditions conditions;
    {
        ExchangeHold hold;
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (!ex.Read(0x2020, prohibit, 0x20DA))
            return;
        if (prohibit == 1) {
            ShowMessageUnlocked(
                "Can not execute because the Write Prohibition Setting is ON.\nPlease change the "
                "setting to OFF.",
                MsgIcon::Warning);
            return;
        }
        // Only the last two are used; the others are read as the launch has always read them.
        static const std::pair<int, int> kReads[] = {
            {0x2003, 0x20DB}, {0x103, 0x20DC},  {0x139, 0x20DD},  {0x1000, 0x20DE}, {0x1140, 0x20DF},
            {0x2050, 0x20E0}, {0x1100, 0x20E1}, {0x1101, 0x20E2}, {0x1102, 0x20E3}, {0x1121, 0x20E4},
            {0x1123, 0x20E5}, {0x1125, 0x20E6}, {0x1160, 0x20E7}, {0x1161, 0x20E8}, {0x1163, 0x20E9},
            {0x1401, 0x20EA}, {0x1408, 0x20EB}, {0x1409, 0x20EC}, {0x140A, 0x20ED}, {0x140C, 0x20EE},
            {0x140D, 0x20EF},
        };
        for (const auto& [addr, tag] : kReads)
            if (!ex.Read(addr, unused, tag))
                return;
        if (!conditions.Read(ex, true))
            return;
    }
    if (ShowConditionsAgain(conditions, true))
        return;
    FrameServices* frame = GetMainFrame();
    auto* dlg = new CAutoTuningDlg(this);
    if (frame)
        FrameServices::SetSlot(frame->m_pAutoTuningDlg, dlg);
    dlg->m_bHostReference = 1;
    conditions.CopyTo(*dlg, true);
    dlg->CreateModeless(this);
}

void CTuningAxis2Dlg::OnAdvanced() {
    // What the adjustment opens starts from what it reads of the drive: with no link up that is said first.
    if (!LinkUpOrSaid("高级调整未打开", "the advanced adjustment was not opened", "按高级调整",
                      "press Advanced Adjustment"))
        return;
    CTuningWarning2Dlg warning;
    if (warning.DoModal() != IDOK ||
        !LinkUpOrSaid("高级调整未打开", "the advanced adjustment was not opened", "按高级调整",
                      "press Advanced Adjustment"))
        return;
    TuningLinks::RunAdvancedChooser();
}

void CTuningAxis2Dlg::OnFinish() {
    BaseOK();
    DestroyWindow();
}

void CTuningAxis2Dlg::OnDestroy() {
    // A conditions dialog this window created is owned by it and goes with it.
    for (auto* child : findChildren<CAutoTuningDlg*>(Qt::FindDirectChildrenOnly))
        if (child->IsModeless())
            child->DestroyWindow();
}

void CTuningAxis2Dlg::PostNcDestroy() {
    if (FrameServices* frame = GetMainFrame(); frame && frame->m_pTuningAxis2Dlg == this)
        FrameServices::SetSlot<CTuningAxis2Dlg>(frame->m_pTuningAxis2Dlg, nullptr);
    deleteLater();
}
