#include "tuning/AutoTuningHold.h"

#include "shell/DriveOwner.h"
#include "shell/FrameServices.h"

DriveHold& AutoTuningHold::Hold() {
    // Never destroyed: a hold still taken at exit is ended by the owner, not by a static's destructor.
    static DriveHold* hold = new DriveHold;
    return *hold;
}

bool AutoTuningHold::Take() {
    DriveHold& hold = Hold();
    if (hold.Current())
        return true;
    // Ended by the owner since (the link went): taken afresh, with nothing owed of the old one.
    hold.ConfirmLeave();
    hold = DriveHold(DriveResource::Function, DriveUsers::AutoTuning);
    if (!hold.ok())
        return false;
    // Conditions and gains are no function: until the run enters one, the hold owes the drive nothing.
    DriveOwner::SetLeave(DriveResource::Function, DriveUsers::AutoTuning, {});
    return true;
}

void AutoTuningHold::GiveBackUnlessRun() {
    if (FrameServices* frame = GetMainFrame(); frame && frame->m_pAutoTuningAutomaticDlg)
        return;
    Hold().ConfirmLeave();
}
