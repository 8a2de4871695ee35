// Every dialog, page and tab of the program, opened offline in each language as the picture tool opens
// them: each text shows whole inside its control, and no two shown controls overlap.
#include "common/LayoutCheck.h"
#include "common/TestPaths.h"
#include "platform/MessageSink.h"
#include "shots/DialogCatalog.h"

#include <QSize>
#include <QWidget>
#include <cstdio>
#include <map>
#include <gtest/gtest.h>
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

// A window visited with a long value ("-long..." after its name) has the size it has with a short one: a value
// is cut in its field, never given room.
TEST_P(DialogFit, EveryTextFitsItsControlAndNoControlsOverlap) {
    CancellingSink sink;
    ScopedMessageSink scoped(sink);
    LayoutCheck check;
    std::vector<std::string> seen, failures;
    std::map<std::string, QSize> sizes;
    ASSERT_TRUE(VisitEveryDialog(
        BinDir(), GetParam(),
        [&](QWidget& window, const QString& name) {
            const std::string n = name.toStdString();
            seen.push_back(n);
            CheckLayout(window, name, check);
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
