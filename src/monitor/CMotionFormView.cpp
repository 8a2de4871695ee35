#include "monitor/CMotionFormView.h"

namespace {
const MonitorViewSpec kMotionSpec{
    CMotionFormView::IDD,
    235,
    183,
    1062,
    7,
    1,
    86,
    8,
    "Motion Monitor",
    1085,
    7,
    13,
    221,
    163,
    MonitorItemSet::Motion,
    MonitorViewSpec::SecondColumn::Unit,
    MonitorHexForm::Motion,
};
} // namespace

CMotionFormView::CMotionFormView(QWidget* parent) : CMonitorFormView(kMotionSpec, parent) {}
