#include "trace/CTraceMeasureHDlg.h"

namespace {
constexpr CTraceMeasurePage::Ids kTraceMeasureHIds{
    CTraceMeasureHDlg::IDD, 1560, 1561, 1562, {{1559, 1563, 1564}, {1566, 1567, 1568}, {1569, 1570, 1571}},
    {1565, 1572, 1573},     305,
};
} // namespace

CTraceMeasureHDlg::CTraceMeasureHDlg() : CTraceMeasurePage(kTraceMeasureHIds, "ms") {}
