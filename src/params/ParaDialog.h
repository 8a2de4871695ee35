#pragma once
// A dialog of parameter editing: built from its template, initialised once (OnInitDialog) before it is
// first shown, run modally through DialogRunner so that tests can script it.

#include "platform/ui/DialogTemplate.h"

class ParaDialog : public TemplateDialog {
    Q_OBJECT
public:
    using TemplateDialog::TemplateDialog;

    // Runs OnInitDialog the first time; its result is what OnInitDialog answered that time.
    bool EnsureInit();
    int exec() override;

    // Initialises and runs the dialog modally; the result is QDialog::Accepted (1) for OK.
    static int RunModal(ParaDialog& dialog);

protected:
    virtual bool OnInitDialog() = 0;

private:
    bool m_bInitDone = false;
    bool m_bInitResult = false;
};
