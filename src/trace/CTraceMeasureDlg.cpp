#include "trace/CTraceMeasureDlg.h"

#include "platform/MessageSink.h"
#include "trace/CTraceMeasureHDlg.h"
#include "trace/CTraceMeasureVDlg.h"
#include "trace/CTracePicture.h"
#include "uitext/DlgTexts.h"

#include <QCloseEvent>
#include <QTabWidget>

namespace {
const DlgTemplate kTraceMeasureTemplate{CTraceMeasureDlg::IDD,
                            235,
                            115,
                            "Measure",
                            {{CTraceMeasureDlg::IDC_TAB_FRAME, CtlKind::Static, 2, 2, 231, 111, ""}}};
} // namespace

CTraceMeasureDlg::CTraceMeasureDlg(QWidget* parent) : TemplateDialog(kTraceMeasureTemplate, parent) {
    setModal(false);
    QWidget* frame = item(IDC_TAB_FRAME);
    frame->hide();
    m_pTabWnd = new QTabWidget(this);
    SetControlId(m_pTabWnd, IDC_TAB);
    m_pTabWnd->setGeometry(frame->geometry());
    m_pTimePage = new CTraceMeasureHDlg;
    m_pLevelPage = new CTraceMeasureVDlg;
    m_pTabWnd->addTab(m_pTimePage, QString());
    m_pTabWnd->addTab(m_pLevelPage, QString());
    m_pTabWnd->setCurrentIndex(0);
    connect(m_pTabWnd, &QTabWidget::currentChanged, this, &CTraceMeasureDlg::OnChangeActiveTab);
}

bool CTraceMeasureDlg::OnInitDialog() {
    m_pTimePage->OnInitDialog();
    m_pLevelPage->OnInitDialog();
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    return true;
}

int CTraceMeasureDlg::OnChangeActiveTab(int page) {
    const bool time = page == 0;
    m_bTimeFlag = time ? 1 : 0;
    m_bLevelFlag = time ? 0 : 1;
    if (m_pPicture) {
        m_pPicture->SetTimeCursors(time);
        m_pPicture->update();
    }
    return 0;
}

void CTraceMeasureDlg::OnClose() {
    if (!m_pPicture)
        return;
    m_pPicture->m_nMode = TracePictureModel::kModeNone;
    m_pPicture->update(); // the window is hidden now, so the cursors go with this paint
    emit closed();
}

void CTraceMeasureDlg::closeEvent(QCloseEvent* event) {
    // Closing hides the window; it lives as long as the trace dialog.
    event->accept();
    hide();
    OnClose();
}

void CTraceMeasureDlg::reject() {
    close();
}

void CTraceMeasureDlg::ShowTimeReadouts(double a, double b) {
    for (int row = 1; row <= 3; ++row)
        m_pTimePage->ShowReadouts(row, a, b);
}

void CTraceMeasureDlg::ShowLevelReadouts(int channel, double a, double b, const std::string& unit) {
    m_pLevelPage->ShowReadouts(channel, a, b);
    m_pLevelPage->SetUnit(channel, unit);
}
