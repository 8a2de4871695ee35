#include "trace/CSubIODlg.h"

namespace {
constexpr CSubChannelPage::Ids kSubIOIds{
    CSubIODlg::IDD,
    {{1417, {1422, 0}, 1266, 1397, 1398, 1528, 1399, 1529},
     {1418, {1420, 0}, 1267, 1400, 1401, 1530, 1402, 1531},
     {1419, {1421, 0}, 1403, 1404, 1405, 1532, 1406, 1533}},
    3,
    {{"IO1", ""}, {"IO2", ""}, {"IO3", ""}},
};
} // namespace

CSubIODlg::CSubIODlg() : CSubChannelPage(kSubIOIds, {0x00FFFF, 0xFFFF00, 0xFF00FF}) {}
