#include "monitor/CStatusFormView.h"

namespace {
const MonitorViewSpec kStatusSpec{
    CStatusFormView::IDD,
    262,
    159,
    1059,
    7,
    1,
    64,
    8,
    "Status Monitor",
    1082,
    7,
    14,
    248,
    138,
    MonitorItemSet::Status,
    MonitorViewSpec::SecondColumn::None,
    MonitorHexForm::Plain,
};
} // namespace

CStatusFormView::CStatusFormView(QWidget* parent) : CMonitorFormView(kStatusSpec, parent) {}
