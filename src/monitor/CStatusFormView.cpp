#include "monitor/CStatusFormView.h"

CStatusFormView::CStatusFormView(QWidget* parent) : CMonitorFormView(IDD, MonitorItemSet::Status, parent) {}
