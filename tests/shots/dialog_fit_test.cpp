// Every dialog, page and tab of the program, opened offline in each language as the picture tool opens
// them: each text shows whole inside its control, and no two shown controls overlap. The lines at a window's
// foot are measured as its controls are: JOG, origin search and the narrowest window bound to a drive are
// visited once more ("-footlines") with the lines they show on another drive with a stop kept for theirs.
#include "common/LayoutCheck.h"
#include "common/TestPaths.h"
#include "platform/MessageSink.h"
#include "shell/DriveWindow.h"
#include "shell/FootLine.h"
#include "shots/DialogCatalog.h"

#include <QLabel>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Offline, a command's reads fail: every question is answered with Cancel so nothing is retried.
class CancellingSink : public MessageSink {
public:
    int show(const Message&) override { return IDCANCEL; }
};

// The windows the catalog opens, by picture name, in the order it opens them.
const std::vector<std::string> kWindows = {
    "307-CLoginDlg",
    "000-CMainFrame",
    "100-CAboutDlg",
    "311-CAdvancedUserDlg",
    "174-CLanguageSettingDLg",
    "192-CAlarmDiagonosisDlg",
    "191-CAlarmDisplayDlg",
    "193-CAlarmHistoryDlg",
    "178-CMonitorDlg",
    "199-CProductInfoDlg",
    "428-CMotorInstallGuideDlg",
    "103-CMotorInstallSub1Dlg",
    "429-CMotorInstallSub2Dlg",
    "430-CMotorInstallSub3Dlg",
    "431-CMotorInstallSub4Dlg",
    "434-CMotorInstallSub7Dlg",
    "433-CMotorInstallSub5Dlg",
    "436-CMotorInstallSub6Dlg",
    "421-CMotorParaSettingDlg",
    "426-CPolarityDetctDlg",
    "172-CEditParaDlg",
    "172-CEditParaDlg-tab1",
    "172-CEditParaDlg-tab2",
    "172-CEditParaDlg-tab3",
    "172-CEditParaDlg-tab4",
    "172-CEditParaDlg-tab5",
    "172-CEditParaDlg-tab6",
    "172-CEditParaDlg-tab7",
    "172-CEditParaDlg-tab8",
    "172-CEditParaDlg-tab9",
    "406-COnlineParaEditDlg",
    "408-COnlineParaSelDlg",
    "407-COnlineParaSetDlg",
    "420-CParaInitCautionDlg",
    "416-CParaInitProgressDlg",
    "417-CParaInitReadParaDlg",
    "414-CParaInitSettingDlg",
    "413-CParaInitWarningDlg",
    "176-CParaVisDlg",
    "177-CUpdatePara2Dlg",
    "286-CRealtimeTraceDlg",
    "301-CRealTimeCursorDlg",
    "175-CUpdateParaDlg",
    "287-CRealtimeTraceSettingDlg",
    "287-CRealtimeTraceSettingDlg-longfolder",
    "286-CRealtimeTraceDlg-longfolder",
    "287-CRealtimeTraceSettingDlg-longname",
    "286-CRealtimeTraceDlg-longname",
    "226-CAbsEncoderSetupDlg",
    "227-CAbsEncoderVerifyDlg",
    "225-CAbsoluteEncoderWarningDlg",
    "218-CAxisNameSetUp",
    "220-CAxisNameUpdDlg",
    "265-CJogOperationWarningDlg",
    "290-CJogPragramWarningDlg",
    "435-CMotorEeromAccessDlg",
    "222-CResetDlg",
    "259-CSearchOrigWarningDlg",
    "221-CWarningDlg",
    "202-CWireCheckDlg",
    "229-CWriteProtectDlg",
    "274-CEditAxisDlg",
    "264-CJogOperationDlg",
    "264-CJogOperationDlg-footlines",
    "258-CSearchOriginDLg-footlines",
    "250-CTuningLessDlg-footlines",
    "291-CJogPragramDlg",
    "293-CJogProgramRunDlg",
    "258-CSearchOriginDLg",
    "278-CTraceDlg",
    "278-CTraceDlg-tab1",
    "278-CTraceDlg-tab2",
    "278-CTraceDlg-tab3",
    "424-CTraceHistoryDlg",
    "302-CTraceMeasureDlg",
    "302-CTraceMeasureDlg-tab1",
    "302-CTraceMeasureDlg-tab2",
    "285-CTraceSettingDlg",
    "324-CAutoTuningAutomaticDlg",
    "322-CAutoTuningDlg",
    "323-CAutoTuningWarningDlg",
    "326-CAutotuningMovementWarningDlg",
    "316-CTuningAxis2Dlg",
    "313-CTuningAxisDlg",
    "327-CTuningConditionSettingDlg",
    "329-CTuningConditionSub1Dlg",
    "333-CTuningConditionSub2Dlg",
    "335-CTuningConditionSub3Dlg",
    "340-CTuningConditionSub4Dlg",
    "331-CReferenceConfirmDlg",
    "422-CTuningConditionSub3WarningDlg",
    "250-CTuningLessDlg",
    "314-CTuningPowerDlg",
    "350-CTuningWarning2Dlg",
    "312-CTuningWarningDlg",
    "377-CAntiResonanceDlg",
    "355-CCuntomTuningModeDlg",
    "356-CCustomTuningDlg",
    "270-CEasyFFT2Dlg",
    "263-CEasyFFTDlg-step1",
    "263-CEasyFFTDlg-step2",
    "262-CEasyFFTWarningDlg",
    "276-CEasyFFTPreviewDlg",
    "353-CGainSwitchDlg",
    "351-CTuningCustomDlg",
    "385-CVibSuppressionDlg",
};

class DialogFit : public testing::TestWithParam<const char*> {};

// The window's lines at its foot, and how many of them are shown.
std::vector<const QWidget*> FootLabels(const QWidget& window, int* shown) {
    std::vector<const QWidget*> labels;
    *shown = 0;
    for (FootLine* line : window.findChildren<FootLine*>(Qt::FindDirectChildrenOnly)) {
        labels.push_back(line->Label());
        *shown += line->Label()->isVisibleTo(&window) ? 1 : 0;
    }
    return labels;
}

// A window visited with a long value ("-long..." after its name) has the size it has with a short one: a value
// is cut in its field, never given room.
TEST_P(DialogFit, EveryTextFitsItsControlAndNoControlsOverlap) {
    CancellingSink sink;
    ScopedMessageSink scoped(sink);
    LayoutCheck check;
    std::vector<std::string> seen, failures;
    std::map<std::string, QSize> sizes;
    // The narrowest window of its own binding to a drive, and the windows visited with their foot lines.
    std::pair<int, std::string> narrowest{1 << 30, ""};
    std::vector<std::string> withLines;
    ASSERT_TRUE(VisitEveryDialog(
        BinDir(), GetParam(),
        [&](QWidget& window, const QString& name) {
            const std::string n = name.toStdString();
            seen.push_back(n);
            int shown = 0;
            CheckLayout(window, name, check, FootLabels(window, &shown));
            if (n.find("-footlines") != std::string::npos) {
                // Every line of the window is shown: that it is another drive's, and the stop kept for its
                // own.
                EXPECT_EQ(shown,
                          static_cast<int>(window.findChildren<FootLine*>(Qt::FindDirectChildrenOnly).size()))
                    << n;
                EXPECT_GE(shown, 1) << n;
                withLines.push_back(n.substr(0, n.find("-footlines")));
            } else if (window.findChild<DriveWindow*>(QString(), Qt::FindDirectChildrenOnly) &&
                       window.width() < narrowest.first) {
                narrowest = {window.width(), n};
            }
            const std::string plain = n.substr(0, n.find("-long"));
            if (plain == n)
                sizes[n] = window.size();
            else if (!sizes.count(plain))
                check.faults.push_back(n + ": visited before " + plain);
            else if (window.size() != sizes[plain])
                check.faults.push_back(n + ": " + std::to_string(window.width()) + "x" +
                                       std::to_string(window.height()) + " where " + plain + " is " +
                                       std::to_string(sizes[plain].width()) + "x" +
                                       std::to_string(sizes[plain].height()));
        },
        &failures));
    std::printf("%s: %d windows, %d controls measured, %zu faults\n", GetParam(), check.windows, check.controls,
                check.faults.size());
    // Every window of the catalog was reached, each once, in either language.
    EXPECT_EQ(seen, kWindows);
    EXPECT_EQ(withLines.size(), 3u);
    EXPECT_NE(std::find(withLines.begin(), withLines.end(), narrowest.second), withLines.end())
        << "the narrowest bound window, " << narrowest.second << ", is not visited with its foot lines";
    EXPECT_EQ(check.windows, static_cast<int>(kWindows.size()));
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    std::string all;
    for (const std::string& f : check.faults)
        all += f + "\n";
    EXPECT_TRUE(check.faults.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogFit, testing::Values("Chinese", "English"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
