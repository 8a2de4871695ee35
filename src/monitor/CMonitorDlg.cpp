#include "monitor/CMonitorDlg.h"

#include <QCloseEvent>

std::atomic<int> g_bMonitorCheck{1};

namespace {
const DlgTemplate kTemplate{CMonitorDlg::IDD, 242, 137, "", {}};
}

CMonitorDlg::CMonitorDlg(QWidget* owner) : TemplateDialog(kTemplate, owner) {}

CMonitorDlg::~CMonitorDlg() = default;

bool CMonitorDlg::OnInitDialog() {
    return true;
}

void CMonitorDlg::ShowAlarm(int) {}
void CMonitorDlg::ShowDriveStatus(int) {}
void CMonitorDlg::ShowControlMode(int) {}
void CMonitorDlg::ShowStatusBits(uint16_t, uint16_t) {}
void CMonitorDlg::ShowReferenceBits(uint16_t, uint16_t) {}
void CMonitorDlg::ShowLinkLost() {}

void CMonitorDlg::ShowPanel() {
    show();
    m_bShown = true;
}

void CMonitorDlg::closeEvent(QCloseEvent* event) {
    m_bShown = false;
    hide();
    event->ignore();
}
