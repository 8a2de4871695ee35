#include "monitor/COutSignalFormView.h"

COutSignalFormView::COutSignalFormView(QWidget* parent)
    : CMonitorFormView(IDD, MonitorItemSet::Output, parent) {}
