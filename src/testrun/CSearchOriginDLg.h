#pragma once
// The origin search: switches the servo on in the drive's origin search function (0x1003); while FORWARD or
// REVERSE is held the keep-alive poll sends the direction every second until the drive reports the search
// finished (0x2030 = 1) or failed (2). Modal; the opener keeps it in the frame's origin search slot for the
// length of its modal loop, and the scheduler calls PollSearchStatus every 500 ms and PollJogKeepAlive every
// second while that slot and g_bPollSearchOrigin are set. Closing leaves the function (0 to 0x2000).
// The hold itself (press, release and every road that ends it) is the shell's HoldToRun, and what the search
// shares with JOG (the servo button, the direction buttons, the keep-alive) is HoldToRunDialog's. The dialog
// belongs to the drive it was opened for (DriveWindow): on another drive it writes nothing. It shows nothing
// read from the drive that a write is computed from, so it has nothing to read again after the link came
// back.

#include "testrun/HoldToRunDialog.h"

class QLabel;

class CSearchOriginDLg : public HoldToRunDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 258;
    explicit CSearchOriginDLg(QWidget* parent = nullptr);

    void OnServoOnOff() override;

    // The scheduler's poll, with the exchange lock held (the keep-alive is the shared one).
    void PollSearchStatus();

    QLabel* m_stcSearchState;
    QString m_strSearchState;

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void OnPress(int direction) override;
    void ShowSearchState(const QString& text);
};
