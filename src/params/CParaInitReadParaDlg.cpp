#include "params/CParaInitReadParaDlg.h"

#include "link/ModbusLink.h"
#include "model/CKorvexParaManger.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "uitext/DlgTexts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <chrono>

namespace {

const DlgTemplate kParaInitReadParaTemplate{
    CParaInitReadParaDlg::IDD,
    260,
    64,
    "读取伺服中参数",
    {
        {CParaInitReadParaDlg::IDC_PICTURE, CtlKind::Static, 8, 8, 24, 24, ""},
        {CParaInitReadParaDlg::IDC_TEXT, CtlKind::Static, 40, 12, 212, 10, ""},
        {CParaInitReadParaDlg::IDC_PROGRESS, CtlKind::Progress, 40, 34, 212, 14, ""},
    },
};

} // namespace

CParaInitReadParaDlg::CParaInitReadParaDlg(QWidget* parent) : TemplateDialog(kParaInitReadParaTemplate, parent) {
    m_progress = itemAs<QProgressBar>(IDC_PROGRESS);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_staticText = itemAs<QLabel>(IDC_TEXT);
    itemAs<QLabel>(IDC_PICTURE)->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
}

CParaInitReadParaDlg::~CParaInitReadParaDlg() {
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CParaInitReadParaDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager)
        return true;
    // The worker reads its own copy, so it never looks at the definitions the GUI thread owns.
    for (const CKorvexPara& p : manager->m_vecParas)
        m_targets.push_back({p.id, p.ParameterLen / 2, p.RegisterAddress()});
    m_bRunning = true;
    // The worker reads for the editor that started the initialisation: on its drive only.
    m_thread = std::thread([this, acting = DriveWindow::ThisThreadActing()] {
        DriveWindow::SetThisThreadActing(acting);
        ParaInitReadThread();
    });
    return true;
}

void CParaInitReadParaDlg::ParaInitReadThread() {
    const int n = static_cast<int>(m_targets.size());
    for (int i = 0; i < n && !m_bStop; ++i) {
        const Target& t = m_targets[i];
        char progress[160];
        std::snprintf(progress, sizeof progress, "读取进度          AXIS#00:%s        (%d/%d)", t.id.c_str(),
                      i + 1, n);
        GuiThread::postTo(this, [this, pos = (i + 1) * 100 / n, text = QString::fromUtf8(progress)] {
            m_progress->setValue(pos);
            m_staticText->setText(text);
        });

        // The loader admits only "Pn" + three hexadecimal digits; anything else ends the read-back with a
        // message rather than an exception on this thread.
        const int reg = t.address;
        if (reg < 0) {
            m_strConversionError = Tr("参数号无效: ", "Not a parameter number: ") + t.id;
            break;
        }
        uint16_t words[2] = {};
        const int regs = std::min(std::max(t.regs, 0), 2);
        int rc = 0;
        bool answered = false;
        {
            CommLock::Guard guard(*g_hCommMutex);
            rc = ReadRegisters(reg, regs, words);
            answered = DriveAnswered(rc);
            if (rc != 0 && m_nResult == 0) {
                m_nResult = rc;
                m_failure = LastExchangeFailure();
                m_strFailedId = t.id;
            }
            if (LosesLink(rc))
                NotifyLinkLost();
        }
        // A parameter the drive refused stays unread; the line works, so the others are read all the same.
        if (rc != 0 && !answered)
            break;
        if (rc != 0)
            m_vecValues.emplace_back();
        else
            m_vecValues.push_back(regs == 1 ? words[0]
                                  : regs == 2
                                      ? static_cast<int>(static_cast<uint32_t>(words[1]) << 16 | words[0])
                                      : 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    GuiThread::postTo(this, [this] { OnWorkerDone(); });
}

std::vector<std::optional<int>> CParaInitReadParaDlg::WaitForValues() {
    // The worker never waits for this thread, and the caller holds no exchange lock here, so the join ends.
    if (m_thread.joinable())
        m_thread.join();
    return m_vecValues;
}

void CParaInitReadParaDlg::OnWorkerDone() {
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = false;
    if (!m_strConversionError.empty()) {
        // The dialog stays until the user closes it, showing how far the read-back came.
        ShowMessage(m_strConversionError, MsgIcon::Error);
        return;
    }
    if (m_nResult != 0) {
        CommLock::Guard guard(*g_hCommMutex);
        const std::string digits = m_strFailedId.size() > 2 ? m_strFailedId.substr(2) : m_strFailedId;
        ReportLinkError(m_nResult, "0x20AA",
                        {.notifyLinkLost = false,
                         .timeoutText = "读取参数Pn" + digits + "时Modbus通讯中断(0x20AA)!",
                         .failure = &m_failure});
    }
    done(Accepted);
}

void CParaInitReadParaDlg::reject() {
    if (m_bRunning)
        m_bStop = true;
    else
        TemplateDialog::reject();
}

void CParaInitReadParaDlg::closeEvent(QCloseEvent* event) {
    if (m_bRunning) {
        m_bStop = true;
        event->ignore();
        return;
    }
    TemplateDialog::closeEvent(event);
}
