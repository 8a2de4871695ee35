#pragma once
// The family of safety warnings in front of the functions that move the motor or change the drive's position
// data or state. Each shows the caution picture, a title and fixed warning texts, and ends with OK
// (QDialog::Accepted, the program's IDOK) or Cancel; Esc and the close box cancel. None of them touches the
// drive. What sets the members apart is their template and a few set-up choices (SafetyWarningStyle).

#include "platform/MessageSink.h"
#include "platform/ui/DialogTemplate.h"

#include <QFont>

struct SafetyWarningStyle {
    int pictureId; // the invisible static that marks where the caution picture goes
    int titleId;
    int okId;
    int cancelId;
    bool caption;      // the caption comes from the interface file
    bool holdsLock;    // the set-up is bracketed by the exchange lock
    MsgIcon textsIcon; // icon of a failed caption or text step
    MsgIcon fontsIcon; // icon of a failed font step
};

class SafetyWarningDlg : public TemplateDialog {
    Q_OBJECT
public:
    SafetyWarningDlg(const DlgTemplate& tpl, const SafetyWarningStyle& style, QWidget* parent);

    QFont m_font; // the last font the Special file set on a control of this dialog

protected:
    // Caption (where the style says so), control texts, then fonts; the first failure is shown and ends it.
    bool OnInitDialog() override;
    // Runs after a successful set-up.
    virtual void OnSetupDone() {}
    // The caution picture at its own size at the top left of the picture static; its white leaves the
    // dialog's background as it is.
    void paintEvent(QPaintEvent* event) override;

    const SafetyWarningStyle m_style;
};
