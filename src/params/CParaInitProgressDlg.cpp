#include "params/CParaInitProgressDlg.h"

#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <chrono>

namespace {

const DlgTemplate kParaInitProgressTemplate{
    CParaInitProgressDlg::IDD,
    220,
    50,
    "初始化",
    {
        {CParaInitProgressDlg::IDC_TEXT, CtlKind::Static, 10, 8, 200, 10, "初始化..."},
        {CParaInitProgressDlg::IDC_PROGRESS, CtlKind::Progress, 10, 24, 200, 14, ""},
    },
};

} // namespace

CParaInitProgressDlg::CParaInitProgressDlg(QWidget* parent) : TemplateDialog(kParaInitProgressTemplate, parent) {
    m_progress = itemAs<QProgressBar>(IDC_PROGRESS);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
}

CParaInitProgressDlg::~CParaInitProgressDlg() {
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CParaInitProgressDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    m_bRunning = true;
    m_thread = std::thread(&CParaInitProgressDlg::ParaInitProgressThread, this);
    return true;
}

void CParaInitProgressDlg::ParaInitProgressThread() {
    for (int i = 1; i <= 100 && !m_bStop; ++i) {
        GuiThread::postTo(this, [this, i] { m_progress->setValue(i); });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    GuiThread::postTo(this, [this] { OnWorkerDone(); });
}

void CParaInitProgressDlg::OnWorkerDone() {
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = false;
    done(Accepted);
}

void CParaInitProgressDlg::reject() {
    // The second is the drive's time to reset its parameters: Escape cannot shorten it, or the read-back
    // would meet a drive still at work. The worker closes the dialog when the time is up.
    if (!m_bRunning)
        TemplateDialog::reject();
}

void CParaInitProgressDlg::closeEvent(QCloseEvent* event) {
    if (m_bRunning) {
        event->ignore();
        return;
    }
    TemplateDialog::closeEvent(event);
}
