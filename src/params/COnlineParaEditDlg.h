#pragma once
// The online parameter editor: a modeless window with five panels, each showing one drive parameter (the
// numbers in g_strOnlineParaIds) as an eleven-position digit readout with an up and a down button per digit.
// Every press changes the value by one unit of that digit, keeps it within the parameter's range and its
// registers and writes it to the drive at once; a failed write puts the value back, and a value that cannot
// be brought into the range is refused with a message before anything is written. Values are read when the
// window opens and after the panel choice ends with OK. Created once by the Edit Online Parameter command;
// when it closes it clears the frame's slot under the exchange lock and deletes itself.
//
// The panels are the drive's it was opened for, read in one link session (shell/DriveWindow.h): on another
// drive no digit button or panel choice is offered and nothing is exchanged; after the link came back a step
// reads the panels again first and says so, so no step is computed from a value read before.

#include "params/OnlinePanel.h"
#include "platform/ui/DialogTemplate.h"

#include <array>
#include <set>
#include <string>
#include <vector>

class DriveWindow;
class QLabel;
class QToolButton;

class COnlineParaEditDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 406 };
    enum { IDC_SET = 2007 };
    static constexpr int kPanels = OnlinePanel::kPanels;
    static constexpr int kPositions = OnlinePanel::kPositions;

    // slot: the frame's member that holds this window; cleared under the exchange lock when it goes away.
    explicit COnlineParaEditDlg(QWidget* parent = nullptr, COnlineParaEditDlg** slot = nullptr);
    ~COnlineParaEditDlg() override;

    std::array<std::string, kPanels> m_strValueText;
    std::array<std::string, kPanels> m_strMinText;
    std::array<std::string, kPanels> m_strMaxText;
    std::array<long long, kPanels> m_nValue{}; // in the parameter's form (signed ones sign-extended)
    std::vector<std::vector<QToolButton*>> m_upButtons;
    std::vector<std::vector<QToolButton*>> m_downButtons;
    std::vector<std::vector<QLabel*>> m_digitStatics;
    std::vector<QLabel*> m_numberLabels, m_nameLabels, m_unitLabels, m_rangeLabels, m_panelFrames;

    // True when every panel in use was read.
    bool LoadPanels();
    void ShowPanelDigits(int panel);
    void ShowAllPanelDigits();
    void WatchWritten(int address);
    void StepDigit(int panel, int digit, int up);
    void FitToUsedPanels();
    void OnSetPanels();
    // The bitmap a readout position shows (tests and drawing).
    static int DigitBitmapOf(const QLabel* digit);

    void reject() override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ClearPanel(int panel);
    // Empties the frame's slot (under the exchange lock) and forgets it.
    void ReleaseSlot();
    void SetPositionBitmap(int panel, int position, int bitmap);

    COnlineParaEditDlg** m_ppSlot;
    DriveWindow* m_drive = nullptr;
    // The registers whose writes the panels hear (WatchWritten).
    std::set<int> m_watched;
};
