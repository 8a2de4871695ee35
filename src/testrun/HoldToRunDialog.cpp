#include "testrun/HoldToRunDialog.h"

#include "platform/ui/Lamp.h"
#include "setup/SetupBitmaps.h"
#include "shell/CMyButton.h"
#include "shell/DialogTexts.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/KeptLeaveWatch.h"
#include "shell/LinkBack.h"
#include "testrun/TestRunTexts.h"
#include "uitext/DlgTexts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <optional>

QWidget* HoldToRunDialog::HoldButton(QWidget* parent) {
    return new CMyButton(parent);
}

HoldToRunDialog::HoldToRunDialog(const DlgTemplate& tpl, QWidget* parent, Setup setup)
    : TemplateDialog(tpl, parent), m_btnServoLamp(itemAs<QPushButton>(setup.controls.lamp)),
      m_btnServo(itemAs<QPushButton>(setup.controls.servo)),
      m_btnForward(itemAs<CMyButton>(setup.controls.forward)),
      m_btnReverse(itemAs<CMyButton>(setup.controls.reverse)),
      m_stcServoState(itemAs<QLabel>(setup.controls.servoState)), m_user(setup.user),
      m_keepAlive(std::move(setup.keepAlive)) {
    MakeLamp(m_btnServoLamp);
    m_stcServoState->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    connect(m_btnServo, &QPushButton::clicked, this, [this] { OnServoOnOff(); });
    HoldToRun::Actions actions;
    actions.press = [this](int direction) {
        if (!m_bServoOn) {
            m_hold->SetDirection(0);
            ShowStartServoWarning();
            return;
        }
        OnPress(direction);
    };
    actions.stopOwed = [this] { return m_bServoOn != 0; };
    actions.releasedIdle = [] { ShowStartServoWarning(); };
    actions.stopTag = std::move(setup.stopTag);
    actions.stopReport = std::move(setup.stopReport);
    m_hold = new HoldToRun(this, {m_btnForward, m_btnReverse}, std::move(actions));
    // A leave the owner keeps for the drive is kept under the feature's name.
    m_hold->ShowPendingOf(&m_user);
    m_drive = setup.reload ? new DriveWindow(this, std::move(setup.reload))
                           : new DriveWindow(this, DriveWindow::Reads::Nothing);
    std::vector<QWidget*> writers{m_btnServo};
    for (int id : setup.writers)
        writers.push_back(item(id));
    writers.insert(writers.end(), {m_btnForward, m_btnReverse});
    m_drive->Guard(writers);
    m_leave = new KeptLeaveWatch(this, m_user, [this](bool off) { ShowServoLeft(off); });
}

bool HoldToRunDialog::InitControls() {
    if (!LoadDialogTexts(this, dialogId()))
        return false;
    CreateDefaultDlgFont(&m_font);
    for (QPushButton* b : std::initializer_list<QPushButton*>{m_btnServo, m_btnForward, m_btnReverse})
        b->setFont(m_font);
    SetBitmap(m_btnServo, Bmp::kMotorOff);
    SetBitmap(m_btnServoLamp, Bmp::kLampGrey);
    SetBitmap(m_btnForward, Bmp::kForward);
    SetBitmap(m_btnReverse, Bmp::kReverse);
    return true;
}

void HoldToRunDialog::ArmDirections() {
    m_btnForward->m_pTarget = m_hold;
    m_btnForward->m_nPayload = 1;
    m_btnReverse->m_pTarget = m_hold;
    m_btnReverse->m_nPayload = 2;
}

void HoldToRunDialog::OnDirectionDown(int direction) {
    m_hold->Press(direction);
}

void HoldToRunDialog::OnDirectionUp(int) {
    m_hold->Release();
}

void HoldToRunDialog::PollJogKeepAlive() {
    std::optional<HeldExchanges> pen;
    if (m_bServoOn)
        pen.emplace(DriveResource::Function, m_user);
    m_hold->KeepAlive(m_keepAlive);
}

void HoldToRunDialog::WatchHold() {
    DriveOwner::SetEndNotice(DriveResource::Function, m_user, this, [this] { OnHoldEnded(); });
}

void HoldToRunDialog::OnHoldEnded() {
    // A held button ends with the hold; the owner keeps the leave for the drive.
    m_hold->End();
    ShowServoOff();
}

void HoldToRunDialog::ShowServoOn(const char* offCaption) {
    m_leave->Stop();
    m_bServoOn = 1;
    m_strServoState = "Servo On";
    m_stcServoState->setText(m_strServoState);
    m_btnServo->setText(offCaption);
    SetBitmap(m_btnServo, Bmp::kMotorOff);
    SetBitmap(m_btnServoLamp, Bmp::kLampGreen);
}

void HoldToRunDialog::ShowServoOff() {
    m_bServoOn = 0;
    m_btnServo->setText("Serve On");
    SetBitmap(m_btnServo, Bmp::kMotorOn);
    m_leave->Follow();
}

void HoldToRunDialog::ShowServoLeft(bool off) {
    m_strServoState = off ? QStringLiteral("Servo OFF") : QString::fromUtf8(KeptLeaveWatch::UnknownText());
    m_stcServoState->setText(m_strServoState);
    // No lamp for a state the window does not know.
    SetBitmap(m_btnServoLamp, off ? Bmp::kLampGrey : 0);
}

bool HoldToRunDialog::LinkUpForServoOn() {
    return LinkBack::UpOrRefused(*m_drive, {"伺服未打开", "the servo was not switched on", "按伺服按钮",
                                            "press the servo button"});
}

void HoldToRunDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    TemplateDialog::keyPressEvent(e);
}
