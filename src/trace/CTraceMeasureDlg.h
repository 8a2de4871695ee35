#pragma once
// The measurement window: a small top-level window with a time page and a level page. While it is shown the
// trace picture carries the active page's two cursors, and dragging one (in measure mode) writes the
// readouts here. Created hidden with the trace dialog and kept until the trace dialog goes; closing only
// hides it, and the cursors, the active page and the readouts stay for the next showing.

#include "platform/ui/DialogTemplate.h"

#include <string>

class CTraceMeasureHDlg;
class CTraceMeasureVDlg;
class CTracePicture;
class QTabWidget;

class CTraceMeasureDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 302, IDC_TAB_FRAME = 1558, IDC_TAB = 501 };

    explicit CTraceMeasureDlg(QWidget* parent = nullptr);

    // Texts from the interface file; false (after its message) when they cannot be applied.
    bool OnInitDialog();
    // Page 0 is the time page.
    int OnChangeActiveTab(int page);
    void OnClose();

    void ShowTimeReadouts(double a, double b);
    void ShowLevelReadouts(int channel, double a, double b, const std::string& unit);

    CTracePicture* m_pPicture = nullptr; // the owner's picture; null until the owner sets it
    int m_bTimeFlag = 1;
    int m_bLevelFlag = 0;
    QTabWidget* m_pTabWnd = nullptr;
    CTraceMeasureHDlg* m_pTimePage = nullptr;
    CTraceMeasureVDlg* m_pLevelPage = nullptr;

signals:
    // The window was closed: the owner enables its zoom buttons again.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
