#pragma once
// The main tuning window (dialog 316): modeless, kept in the main frame's slot and deleting itself when its
// window is destroyed. It shows and edits the moment of inertia ratio Pn103, chooses whether autotuning runs
// with a position reference from the host controller, and launches the identification wizard (modal), the
// autotuning conditions (modeless, owned by this window) and the advanced adjustment (modal).

#include "tuning/TuningDialog.h"

#include <cstdint>

struct AutoTuningConditions;
class DriveWindow;

class CTuningAxis2Dlg : public TuningDialog {
    Q_OBJECT
public:
    // The drive the window was opened for.
    DriveWindow* Drive() const { return m_drive; }
    enum { IDD = 316 };
    enum {
        IDC_PRECAUTION = 1642,
        IDC_IDENTIFY = 1646,
        IDC_EDIT_RATIO = 1647,
        IDC_RATIO = 1648,
        IDC_ARROW = 1649,
        IDC_POSITION_REFERENCE = 1651,
        IDC_NO_REFERENCE = 1652,
        IDC_DIAGRAM = 1653,
        IDC_AUTOTUNING = 1654,
        IDC_ADVANCED = 1655,
        IDC_FINISH = 1656,
    };

    explicit CTuningAxis2Dlg(QWidget* parent = nullptr);
    ~CTuningAxis2Dlg() override;

    int m_nReferenceMode = 0; // 1 position reference input, 0 none
    int m_nInertiaRatio = 0;
    QFont m_font;

    void OnPositionReference();
    void OnNoReference();
    void OnEditInertiaRatio();
    void OnIdentify();
    void OnAutoTuning();
    void OnAdvanced();
    void OnFinish();
    // Shown again by the tuning command, with Pn103 as the command has just read it from the drive connected:
    // on the window's drive that is what it shows, and what it works from, in this session.
    void ShowAgain(uint16_t ratio);

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint(QPainter& painter) override;

private:
    void AutoTuningWithoutReference();
    void AutoTuningWithReference();
    // The autotuning conditions kept hidden in the main window, for the reference chosen: shown again when
    // they were opened for it; for the other reference closed (what they owe goes back) so that they open
    // afresh, or refused with a box while a run of that reference goes on. False: none to show, open them.
    bool ShowConditionsAgain(const AutoTuningConditions& conditions, bool hostReference);
    // Reads Pn103 and shows it; true when the read went through.
    bool ReadInertiaRatio();
    void ShowInertiaRatio(uint16_t ratio);
    // Pn103 is written to the drive: false, said, with no link up.
    bool RatioLinkUp();
    // The drive the window was opened for; Pn103 is what it shows of it.
    DriveWindow* m_drive = nullptr;
};
