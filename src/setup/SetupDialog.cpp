#include "setup/SetupDialog.h"

#include "platform/ui/DialogRunner.h"

bool SetupDialog::EnsureInit() {
    if (!m_bInitDone) {
        m_bInitDone = true;
        m_bInitResult = OnInitDialog();
    }
    return m_bInitResult;
}

int SetupDialog::exec() {
    EnsureInit();
    return TemplateDialog::exec();
}

int SetupDialog::RunModal(SetupDialog& dialog) {
    dialog.EnsureInit();
    return DialogRunner::run(dialog);
}
