#include "monitor/CInputSignalFormView.h"

CInputSignalFormView::CInputSignalFormView(QWidget* parent)
    : CMonitorFormView(IDD, MonitorItemSet::Input, parent) {}
