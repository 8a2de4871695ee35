#pragma once
// A dialog of the test run and setup functions: built from its template, initialised once (OnInitDialog)
// before it is first shown, and run modally through DialogRunner so that tests can script it.

#include "platform/ui/DialogTemplate.h"

class SetupDialog : public TemplateDialog {
    Q_OBJECT
public:
    using TemplateDialog::TemplateDialog;

    // Runs OnInitDialog the first time; answers what it answered then.
    bool EnsureInit();
    int exec() override;

    // Initialises the dialog and runs it modally; QDialog::Accepted (1, the program's IDOK) for OK.
    static int RunModal(SetupDialog& dialog);

protected:
    // True when every set-up step succeeded; the dialog is shown either way.
    virtual bool OnInitDialog() = 0;

private:
    bool m_bInitDone = false;
    bool m_bInitResult = false;
};
