#include "trace/CTraceMeasureVDlg.h"

namespace {
constexpr CTraceMeasurePage::Ids kTraceMeasureVIds{
    CTraceMeasureVDlg::IDD, 1575, 1577, 1579, {{1574, 1576, 1578}, {1580, 1581, 1582}, {1583, 1584, 1585}},
    {1586, 1587, 1588},     306,
};
} // namespace

CTraceMeasureVDlg::CTraceMeasureVDlg() : CTraceMeasurePage(kTraceMeasureVIds, "") {}
