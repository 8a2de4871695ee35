#include "monitor/CMonitorFormView.h"

CMonitorFormView::CMonitorFormView(int dialogId, MonitorItemSet set, QWidget* parent)
    : QWidget(parent), m_dialogId(dialogId), m_set(set) {}

CMonitorFormView::~CMonitorFormView() = default;

void CMonitorFormView::OnInitialUpdate() {}

void CMonitorFormView::PollValues() {}
