#include "monitor/CInputSignalFormView.h"

namespace {
const MonitorViewSpec kInputSignalSpec{
    CInputSignalFormView::IDD,
    225,
    158,
    1063,
    7,
    1,
    109,
    8,
    "Input Signal Monitor",
    1084,
    7,
    13,
    211,
    138,
    MonitorItemSet::Input,
    MonitorViewSpec::SecondColumn::SignalName,
    MonitorHexForm::Plain,
};
} // namespace

CInputSignalFormView::CInputSignalFormView(QWidget* parent) : CMonitorFormView(kInputSignalSpec, parent) {}
