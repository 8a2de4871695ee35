#include "rttrace/CRealTimeCursorDlg.h"

#include "platform/MessageSink.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "uitext/DlgTexts.h"

#include <QCloseEvent>
#include <QRadioButton>

namespace {
const DlgTemplate kRealTimeCursorTemplate{
    CRealTimeCursorDlg::IDD,
    143,
    41,
    "Cursor",
    {
        {0, CtlKind::GroupBox, 7, 7, 129, 27, ""},
        {CRealTimeCursorDlg::IDC_TIME_CURSORS, CtlKind::Radio, 20, 16, 48, 10, "水平"},
        {CRealTimeCursorDlg::IDC_VALUE_CURSORS, CtlKind::Radio, 82, 16, 47, 10, "垂直"},
    }};
} // namespace

CRealTimeCursorDlg::CRealTimeCursorDlg(CRealtimeTraceDlg* owner, QWidget* parent)
    : TemplateDialog(kRealTimeCursorTemplate, parent), m_pOwner(owner) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    connect(itemAs<QRadioButton>(IDC_TIME_CURSORS), &QRadioButton::clicked, this,
            &CRealTimeCursorDlg::OnBnClickedTimeCursors);
    connect(itemAs<QRadioButton>(IDC_VALUE_CURSORS), &QRadioButton::clicked, this,
            &CRealTimeCursorDlg::OnBnClickedValueCursors);
}

bool CRealTimeCursorDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    itemAs<QRadioButton>(IDC_TIME_CURSORS)->setChecked(true);
    return true;
}

void CRealTimeCursorDlg::switchMode(int mode) {
    if (m_nMode == mode)
        return;
    m_nMode = mode;
    RealtimePictureModel& model = m_pOwner->Picture()->Model();
    model.SetCursors(model.CursorsShown(), mode == 1);
    m_pOwner->Picture()->update();
    // The other kind's readouts go empty; this kind's are read from the normal axes.
    RtReadouts r = mode == 1 ? model.TimeReadouts() : model.ValueReadouts();
    const int emptyFrom = mode == 1 ? 3 : 0;
    const int emptyTo = mode == 1 ? 9 : 3;
    for (int i = emptyFrom; i < emptyTo; ++i)
        r[i] = std::string();
    m_pOwner->ShowReadouts(r);
}

void CRealTimeCursorDlg::OnBnClickedTimeCursors() {
    switchMode(1);
}

void CRealTimeCursorDlg::OnBnClickedValueCursors() {
    switchMode(0);
}

void CRealTimeCursorDlg::OnClose() {
    RealtimePictureModel& model = m_pOwner->Picture()->Model();
    model.SetCursors(false, m_nMode == 1);
    m_pOwner->Picture()->update();
    RtReadouts empty;
    empty.fill(std::string());
    m_pOwner->ShowReadouts(empty);
    hide();
}

void CRealTimeCursorDlg::closeEvent(QCloseEvent* event) {
    OnClose();
    event->ignore(); // hidden, not destroyed: the mode stays
}

void CRealTimeCursorDlg::reject() {
    OnClose();
}
