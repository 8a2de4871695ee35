#include "monitor/CMotionFormView.h"

CMotionFormView::CMotionFormView(QWidget* parent) : CMonitorFormView(IDD, MonitorItemSet::Motion, parent) {}
