#include "params/ParaDialog.h"

#include "platform/ui/DialogRunner.h"

bool ParaDialog::EnsureInit() {
    if (!m_bInitDone) {
        m_bInitDone = true;
        m_bInitResult = OnInitDialog();
    }
    return m_bInitResult;
}

int ParaDialog::exec() {
    EnsureInit();
    return TemplateDialog::exec();
}

int ParaDialog::RunModal(ParaDialog& dialog) {
    dialog.EnsureInit();
    return DialogRunner::run(dialog);
}
