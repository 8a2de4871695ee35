#include "trace/CSubDataDlg.h"

namespace {
constexpr CSubChannelPage::Ids kSubDataIds{
    CSubDataDlg::IDD,
    {{1407, {1410, 1411}, 1266, 1387, 1389, 1522, 1390, 1523},
     {1408, {1413, 1414}, 1267, 1388, 1392, 1524, 1393, 1525},
     {1409, {1415, 1416}, 1391, 1394, 1395, 1526, 1396, 1527}},
    0,
    {{"CH1", "Data1"}, {"CH2", "Data2"}, {"CH3", "Data3"}},
};
} // namespace

CSubDataDlg::CSubDataDlg() : CSubChannelPage(kSubDataIds, {0x0000FF, 0x00FF00, 0xC08000}) {}
