#pragma once
// A page of the motor installation wizard: a child window built from its dialog template, placed in the
// wizard's page area. Controls are reached by their ids.

#include "platform/ui/DialogTemplate.h"

#include <QString>
#include <QWidget>
#include <string>

class MotorWizardPage : public QWidget {
    Q_OBJECT
public:
    // The page takes the template's size (cx, cy in dialog units) until the wizard places it.
    MotorWizardPage(const DlgTemplate& tpl, QWidget* parent);
    int dialogId() const { return m_id; }

    QWidget* item(int id) const { return GetDlgItem(this, id); }
    template <class T> T* itemAs(int id) const { return GetDlgItemAs<T>(this, id); }

    // Texts of labels, edits, buttons and group boxes by id (UTF-8).
    void SetItemText(int id, const std::string& text);
    std::string ItemText(int id) const;
    void ShowItem(int id, bool show);
    void EnableItem(int id, bool enable);

private:
    int m_id;
};

// A step of the motor installation wizard that needs its drive, from the wizard or one of its pages: true
// while the link is up. With the link down the wizard opens it again to its own drive, reads again what it
// shows and says what came of it (shell/LinkBack.h); its pages stay as they are. False: the step goes no
// further, and goes on when the engineer asks again.
bool WizardLinkUp(const QWidget* inWizard);

// The same helpers for any window built from a template.
void SetWindowItemText(QWidget* w, const std::string& text);
std::string WindowItemText(const QWidget* w);

// A button's face colour (0x00BBGGRR, as the step panel and the curve swatches give them), drawn at once.
void SetFaceColour(QWidget* button, unsigned colorref);
// The face colour last set, or 0xFFFFFFFF when none was.
unsigned FaceColour(const QWidget* button);
