#pragma once
// The wiring check of the CN1 connector: eight inputs (0xE006, bits 0..7) and six outputs (0xE007, bits
// 0..5) as Hi/Lo indicators beside their pin labels, refreshed by the scheduler's poll every 500 ms, and the
// drive's model text. The opener keeps the dialog in the frame's wiring check slot for the length of its
// modal loop; the poll runs while that slot and g_bPollWireCheck are set.

#include "platform/ui/DialogTemplate.h"
#include "shell/PollReads.h"

#include <array>
#include <string>

class DriveWindow;
class QLineEdit;

class CWireCheckDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 202;

    struct Signal {
        int reg;
        int bit;
        int indicator; // control id
        const char* pin;
    };
    static const std::array<Signal, 14> kSignals;

    explicit CWireCheckDlg(QWidget* parent = nullptr);

    // The scheduler's poll, with the exchange lock held: inputs, then (when they were read) outputs.
    void PollSignals();
    // Each reads its register and shows its bits; 0, or the register operation's result with the message to
    // show in errText (left empty for the drive's answer said at an earlier period, shell/PollReads.h).
    int ReadInputs(std::string& errText);
    int ReadOutputs(std::string& errText);

    QLineEdit* m_editModel;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    // Esc, the close box and the end of the dialog all stop the polling.
    void done(int result) override;

private:
    // The window's reload: the model text (not read: said so in the field); once read, the poll runs.
    bool ReadModel();
    int ReadSignals(int reg, const char* tag, const char* timeoutText, std::string& errText);
    // The line at the foot while the link is down; empty while it is up.
    QString LinkDownText() const;

    DriveWindow* m_drive = nullptr;
    // Some signal was shown (GUI thread).
    bool m_bLampsShown = false;

    // The poll's reads (poll thread).
    PollReads m_pollReads;
};
