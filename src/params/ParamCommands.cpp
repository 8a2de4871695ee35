#include "params/ParamCommands.h"

#include "link/ModbusLink.h"
#include "params/CEditParaDlg.h"
#include "params/COnlineParaEditDlg.h"

void OnEditParameter() {
    CEditParaDlg dlg;
    TemplateDialog::RunModal(dlg);
}

void OnEditOnlineParameter(QWidget* frame, COnlineParaEditDlg*& slot) {
    if (slot)
        return;
    auto* dlg = new COnlineParaEditDlg(frame, &slot);
    dlg->setWindowFlag(Qt::Dialog);
    {
        CommLock::Guard guard(*g_hCommMutex);
        slot = dlg;
    }
    dlg->EnsureInit();
    dlg->show();
    if (frame)
        dlg->move(frame->geometry().center() - dlg->rect().center());
}
