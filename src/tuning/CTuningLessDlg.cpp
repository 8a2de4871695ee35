#include "tuning/CTuningLessDlg.h"

#include "shell/DriveWindow.h"
#include "shell/HoldToRun.h"
#include "tuning/DigitCells.h"
#include "tuning/DriveExchange.h"
#include "tuning/HoldEndedLine.h"
#include "tuning/TuningHandOver.h"
#include "tuning/TuningPictures.h"

#include <QAbstractButton>
#include <QPainter>

namespace {

const DlgTemplate kTuningLessTemplate{
    CTuningLessDlg::IDD,
    195,
    226,
    "",
    {
        {CTuningLessDlg::IDC_GROUP, CtlKind::GroupBox, 7, 7, 181, 189, "Static"},
        {-1, CtlKind::Static, 13, 23, 105, 8, "Set the turningless level."},
        {-1, CtlKind::Static, 13, 34, 169, 8, "Lower the level until the vibration stops."},
        {CTuningLessDlg::IDC_PICTURE, CtlKind::Picture, 26, 48, 71, 140},
        {CTuningLessDlg::IDC_UP, CtlKind::Button, 114, 61, 18, 18},
        {CTuningLessDlg::IDC_DOWN, CtlKind::Button, 114, 80, 18, 18},
        {CTuningLessDlg::IDC_FINISH, CtlKind::Button, 84, 199, 50, 14},
        {CTuningLessDlg::IDC_CANCEL, CtlKind::Button, 138, 199, 50, 14},
    },
};

} // namespace

CTuningLessDlg::CTuningLessDlg(QWidget* parent) : TuningDialog(kTuningLessTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    OnClicked(IDC_UP, [this] { OnLevelUp(); });
    OnClicked(IDC_DOWN, [this] { OnLevelDown(); });
    OnClicked(IDC_FINISH, [this] { OnFinish(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelButton(); });
    // The level it shows is read before it opens; after the owner ended its hold it writes nothing more, so
    // it never writes a level of an ended session.
    m_drive = new DriveWindow(this, DriveWindow::Reads::AsItOpens);
    m_drive->Guard({Item(IDC_UP), Item(IDC_DOWN), Item(IDC_FINISH)});
    m_pendingLine = new PendingStopLine(this, &DriveUsers::TuningLess);
    m_endedLine = new HoldEndedLine(this);
}

int CTuningLessDlg::GetLevelBitmapId(int level) {
    return level >= 1 && level <= 7 ? 250 + level : 0;
}

bool CTuningLessDlg::MayRun() {
    // The checks, the level it shows and the mode's entry come before the window: a refusal, said once,
    // opens no window, and a window that never entered the mode writes nothing of it. The command holds the
    // drive's function for this window; its exchanges go to that drive only, in the session the hold was
    // taken in.
    m_pen = DriveOwner::Pen(DriveResource::Function, DriveUsers::TuningLess);
    DriveOwner::SetEndNotice(DriveResource::Function, DriveUsers::TuningLess, this,
                             [this] { OnHoldEnded(); });
    ExchangeHold hold;
    HeldExchanges pen(m_pen);
    DriveExchange ex({.icon = MsgIcon::Error});
    uint16_t prohibit = 0, pn170 = 0, level = 0, mode = 0;
    if (!ex.Read(0x2020, prohibit, 0x211D))
        return false;
    if (prohibit == 1) {
        ShowMessageUnlocked("无法进行设置，伺服处于写保护状态，请将其关闭!", MsgIcon::Error);
        return false;
    }
    if (!ex.Read(0x170, pn170, 0x211E))
        return false;
    if ((pn170 & 0xF) == 0) {
        ShowMessageUnlocked("This function cannot be excuted with the following parameter setting.\r\n1. The "
                            "tuning-less level setting has been disabled. (Pn170.0digit)",
                            MsgIcon::Error);
        return false;
    }
    if (!ex.Read(0x20E0, level, 0x211F))
        return false;
    m_nLevel = level;
    if (!ex.Write(0x2004, 0x1200, 0x118A)) {
        // A garbled answer may hide an entry the drive took: the owner keeps the leave then.
        DriveOwner::EntryFailed(DriveResource::Function, DriveUsers::TuningLess, ex.result());
        return false;
    }
    // From here on the mode's leave is owed: the command leaves it to the owner when the window does not
    // open.
    m_bModeEntered = true;
    if (!ex.Read(0x2004, mode, 0x2120))
        return false;
    if (mode != 0x1200) {
        ShowMessageUnlocked("寄存器写入失败(0x2121)", MsgIcon::Error);
        return false;
    }
    return true;
}

bool CTuningLessDlg::OnInitDialog() {
    TuningPictures::SetBitmap(Item(IDC_UP), 249);
    TuningPictures::SetBitmap(Item(IDC_DOWN), 247);
    if (!LoadXmlTexts(IDD)) {
        m_bReady = 0;
        return false;
    }
    return true;
}

void CTuningLessDlg::OnPaint(QPainter& painter) {
    if (const int id = GetLevelBitmapId(m_nLevel))
        TuningPictures::DrawBitmap(painter, Item(IDC_PICTURE)->geometry().topLeft(), id);
}

void CTuningLessDlg::StepLevel(bool up) {
    if (!m_bReady) {
        ShowMessage("初始化错误!", MsgIcon::Error);
        return;
    }
    const int level = up ? DigitCells::StepUp(m_nLevel, 1, 1, 7) : DigitCells::StepDown(m_nLevel, 1, 1, 7);
    {
        ExchangeHold hold;
        HeldExchanges pen(m_pen);
        DriveExchange ex({.icon = MsgIcon::Error});
        // The picture shows a level the drive has taken, never one it refused or never heard.
        if (!(ex.Write(0x20E0, level, up ? 0x118B : 0x118D) && ex.Write(0x2005, 1, up ? 0x118C : 0x118E)))
            return;
    }
    m_nLevel = level;
    repaint();
}

void CTuningLessDlg::OnLevelUp() {
    StepLevel(true);
}

void CTuningLessDlg::OnLevelDown() {
    StepLevel(false);
}

void CTuningLessDlg::OnFinish() {
    {
        ExchangeHold hold;
        HeldExchanges pen(m_pen);
        DriveExchange ex({.icon = MsgIcon::Error});
        if (!(ex.Write(0x2005, 7, 0x118F) && ex.Wait(1000)))
            return;
        if (!LeaveMode(0x1190))
            return;
    }
    BaseOK();
}

bool CTuningLessDlg::LeaveMode(int tag) {
    // Once the owner ended the hold, or a leave of this window failed, the owner keeps the mode's leave for
    // the drive: nothing is written here; nor for a mode this window never entered.
    if (m_bHoldEnded || !m_bModeEntered)
        return true;
    ExchangeHold hold;
    DriveExchange ex({.icon = MsgIcon::Error});
    // Through the hold: written, or kept for the drive and said once. The hold is over either way.
    const bool left = ex.Leave(DriveUsers::TuningLess, tag);
    m_bModeEntered = false;
    if (!left)
        ShowLeaveKept();
    return left;
}

void CTuningLessDlg::OnCancelButton() {
    if (LeaveMode(0x1191))
        BaseCancel();
}

void CTuningLessDlg::OnOK() {
    // Enter, Escape and the close box leave the mode as the cancel button does, rather than leaving the drive
    // in the tuning-less level mode with nobody to end it.
    OnCancel();
}

void CTuningLessDlg::OnCancel() {
    // The window closes even when the drive cannot be reached; the failure has been said.
    if (m_bModeEntered)
        LeaveMode(0x1191);
    BaseCancel();
}

void CTuningLessDlg::ShowLeaveKept() {
    // The window's hold is over: it writes nothing more, and its pending line tells while the leave waits.
    m_bHoldEnded = true;
    m_bModeEntered = false;
    m_bReady = 0;
    if (IsWindowDestroyed())
        return;
    for (int id : {IDC_UP, IDC_DOWN, IDC_FINISH})
        EnableItem(id, false);
    m_pendingLine->Update();
}

void CTuningLessDlg::OnHoldEnded() {
    // The owner keeps the mode's leave for the drive the mode was entered on; nothing here writes it, and
    // nothing starts again without a new command.
    ShowLeaveKept();
    if (!IsWindowDestroyed())
        m_endedLine->Show(DriveUsers::TuningLess);
}
