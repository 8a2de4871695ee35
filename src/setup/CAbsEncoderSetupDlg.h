#pragma once
// The absolute encoder setup: shows the drive's current alarm and, after a second confirmation, resets the
// multiturn count of the serial absolute encoder and clears its alarms through the drive's setup function.
// The exchange lock is held over the whole setup, the wait for the drive included. The dialog belongs to the
// drive it was opened for (shell/DriveWindow.h): on another drive it offers no setup, and after the link came
// back it reads the alarm again before the setup may run.

#include "platform/ui/DialogTemplate.h"
#include "setup/AbsEncoderSetup.h"

#include <chrono>

#include <QFont>
#include <QString>

class DriveWindow;
class QLineEdit;
class QPushButton;

class CAbsEncoderSetupDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 226;
    explicit CAbsEncoderSetupDlg(QWidget* parent = nullptr);

    // The execute button.
    void OnExecute();
    // How long the drive may take to end the setup (tests shorten it).
    std::chrono::milliseconds m_finishLimit = AbsEncoderSetup::kFinishLimit;

    QString m_strAlarm;
    QPushButton* m_btnExecute;
    QLineEdit* m_editAlarm;
    QFont m_font;

protected:
    bool OnInitDialog() override;

private:
    // The drive's current alarm read and shown (takes the exchange lock); false after a failure that has
    // been reported. At opening, and again after the link came back.
    bool ReadAlarm();

    DriveWindow* m_drive = nullptr;
};
