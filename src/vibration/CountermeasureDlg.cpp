#include "vibration/CountermeasureDlg.h"

#include "link/ModbusLink.h"
#include "shell/Globals.h"
#include "tuning/TuningHandOver.h"

CountermeasureDlg::CountermeasureDlg(const DlgTemplate& tpl, const DriveUser& user, std::atomic<int>& pollFlag,
                                     CancelSteps cancel, QWidget* parent)
    : TuningDialog(tpl, parent), m_user(user), m_pollFlag(pollFlag), m_cancel(cancel) {}

CountermeasureDlg::~CountermeasureDlg() = default;

void CountermeasureDlg::WatchHold() {
    DriveOwner::SetEndNotice(DriveResource::Function, m_user, this, [this] { OnHoldEnded(); });
}

void CountermeasureDlg::OnHoldEnded() {
    {
        ExchangeHold hold;
        m_pollFlag = 0;
    }
    if (!IsWindowDestroyed())
        BaseCancel();
}

bool CountermeasureDlg::Leave(DriveExchange& ex, int tag) {
    return ex.Write(0x2004, 0, tag);
}

void CountermeasureDlg::HandBack(DriveExchange& ex, const HandBackSteps& steps) {
    // The hold stays through the hand-back: its leave, 0x2004 := 0, also leaves custom tuning's mode.
    m_bHandedBack = 0;
    if (!m_bCustomTuningActive || !ex.ok()) {
        DriveOwner::ConfirmLeave(DriveResource::Function, m_user);
        m_bHandedBack = ex.ok() ? 1 : 0;
        return;
    }
    auto pause = [&] { return steps.pause == 0 || ex.Wait(steps.pause); };
    if (!(ex.Write(0x2050, m_nTuningMode, steps.modeTag) && pause() &&
          ex.Write(0x2095, m_nMechanism, steps.mechanismTag) && pause())) {
        DriveOwner::ConfirmLeave(DriveResource::Function, m_user);
        return;
    }
    // The entry is judged before its report: after a time-out the drive may have taken it, and the mode's
    // leave stays owed to the drive; a drive that answered did not enter, and nothing is owed.
    const int rc = WriteRegister(0x2004, 0x1203);
    if (rc != 0) {
        DriveOwner::EntryFailed(DriveResource::Function, m_user, rc);
        DriveExchange::Report(rc, Tag(steps.entryTag), ex.report(), DriveExchange::LinkRule::Common);
        return;
    }
    DriveOwner::ConfirmLeave(DriveResource::Function, m_user);
    m_bHandedBack = 1;
}

void CountermeasureDlg::OnCancel() {
    bool left = false;
    {
        ExchangeHold hold;
        HeldExchanges pen(DriveResource::Function, m_user);
        DriveExchange ex({.icon = MsgIcon::Warning});
        if (Leave(ex, m_cancel.leaveTag)) {
            left = true;
            ex.Wait(m_bCustomTuningActive ? m_cancel.pauseBeforeHandBack : m_cancel.pauseAlone);
            HandBack(ex, m_cancel.handBack);
        }
    }
    // A leave the drive refused keeps the window open (its box said why); with the link gone, or the hold
    // ended by the owner (another drive), the window closes and the leave is kept for the drive.
    if (left || !g_bConnected || !DriveOwner::Holds(DriveResource::Function, m_user))
        BaseCancel();
}
