#include "monitor/COutSignalFormView.h"

namespace {
const MonitorViewSpec kOutSignalSpec{
    COutSignalFormView::IDD,
    226,
    155,
    1065,
    7,
    1,
    109,
    8,
    "Output Signal Monitor",
    1083,
    7,
    14,
    212,
    134,
    MonitorItemSet::Output,
    MonitorViewSpec::SecondColumn::SignalName,
    MonitorHexForm::Plain,
};
} // namespace

COutSignalFormView::COutSignalFormView(QWidget* parent) : CMonitorFormView(kOutSignalSpec, parent) {}
