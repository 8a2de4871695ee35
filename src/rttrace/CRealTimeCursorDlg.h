#pragma once
// The small tool window of the realtime dialog that chooses the cursor pair: two time cursors (vertical
// lines, radio 1537) or two value cursors (horizontal lines, radio 1538), and fills the realtime dialog's
// readouts for the pair chosen. Closing it only hides it and switches the cursors off.

#include "platform/ui/DialogTemplate.h"

class CRealtimeTraceDlg;

class CRealTimeCursorDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 301 };
    enum { IDC_TIME_CURSORS = 1537, IDC_VALUE_CURSORS = 1538 };

    CRealTimeCursorDlg(CRealtimeTraceDlg* owner, QWidget* parent);

    // Texts from the interface file and radio 1537 set; false (after the message) when the texts failed.
    bool OnInitDialog();
    void OnBnClickedTimeCursors();
    void OnBnClickedValueCursors();
    void OnClose();

    CRealtimeTraceDlg* m_pOwner;
    int m_nMode = 1; // 1 time cursors, 0 value cursors

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void switchMode(int mode);
};
