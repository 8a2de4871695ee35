// The trace settings dialog offscreen: the signal lists by precision and user level, the sampling-time and
// pre-trigger arrows, the condition and target rules, the presets of Special.xml, and what OK hands back.
#include "common/WindowInput.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "shell/Globals.h"
#include "shell/UpDownButtons.h"
#include "trace/CTraceSettingDlg.h"
#include "trace/TraceDefinitions.h"
#include "trace/TraceFixture.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void Choose(QComboBox* combo, const char* text) {
    const int i = combo->findText(QString::fromUtf8(text));
    ASSERT_GE(i, 0) << text;
    combo->setCurrentIndex(i);
}

// The trace fixture's texts, definitions and recorded messages; no drive.
class TraceSettingsTest : public TraceFixture {
protected:
    // A dialog opened with cycle 1 and the given adjustments, as the trace dialog hands it its settings.
    std::unique_ptr<CTraceSettingDlg> Open(const std::function<void(CTraceSettingDlg&)>& preset = {}) {
        auto dlg = std::make_unique<CTraceSettingDlg>();
        dlg->m_nCycle = 1;
        if (preset)
            preset(*dlg);
        EXPECT_TRUE(dlg->EnsureInit());
        return dlg;
    }
};

} // namespace

TEST_F(TraceSettingsTest, ListsOfferTheSignalsOfThePrecisionAndTheUserLevel) {
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), "Trace Setting");
    const QStringList data = Items(dlg->m_cmbData[0]);
    EXPECT_EQ(data.front(), "None");
    EXPECT_TRUE(data.contains("Main Circuit DC Voltage"));
    EXPECT_FALSE(data.contains("Speed Feedforward")) << "user level 1 only";
    EXPECT_FALSE(data.contains("Motor Speed (High Precision)")) << "high precision only";
    EXPECT_EQ(dlg->m_editSamplingTime->text(), "125");
    EXPECT_EQ(dlg->m_stcTotalTime->text(), "125.000ms");
    EXPECT_EQ(Items(dlg->m_cmbTargetA), QStringList{"No Trigger"});
    EXPECT_FALSE(dlg->m_editLevelA->isEnabled());

    Choose(dlg->m_cmbData[1], "Motor Speed");
    dlg->OnSelChangeData(1);
    dlg->m_chkHighPrecision->click();
    EXPECT_EQ(dlg->m_stcTotalTime->text(), "62.500ms");
    EXPECT_EQ(Items(dlg->m_cmbData[1]),
              (QStringList{"None", "Motor Speed (High Precision)", "Torque Reference (High Precision)",
                           "Position Deviation (High Precision)"}));
    EXPECT_EQ(dlg->m_cmbData[1]->currentIndex(), 0)
        << "a name the new list lacks falls back to its first entry";
    EXPECT_EQ(dlg->m_nDataAddr, (std::array<int, 3>{0, 0, 0}));

    g_nUserLevel = 2;
    auto expert = Open([](CTraceSettingDlg& d) { d.m_nDataAddr[0] = 0x0D; });
    EXPECT_EQ(expert->m_cmbData[0]->currentText(), "Regenerative Load Ratio");
    g_nUserLevel = 0;
    auto plain = Open([](CTraceSettingDlg& d) { d.m_nDataAddr[0] = 0x0D; });
    EXPECT_EQ(plain->m_cmbData[0]->currentIndex(), 0) << "a stored signal the level does not offer";
}

TEST_F(TraceSettingsTest, SamplingTimeAndPreTriggerArrowsKeepTheirSteps) {
    auto dlg = Open([](CTraceSettingDlg& d) { d.m_nCycle = 8; });
    EXPECT_EQ(dlg->m_editSamplingTime->text(), "1000");
    EXPECT_EQ(dlg->m_stcTotalTime->text(), "1000.000ms");
    dlg->m_editSamplingTime->setText("300");
    dlg->OnDeltaPosSamplingTime(-1);
    EXPECT_EQ(dlg->m_editSamplingTime->text(), "375");
    dlg->m_editSamplingTime->setText("125");
    dlg->OnDeltaPosSamplingTime(+1);
    EXPECT_EQ(dlg->m_editSamplingTime->text(), "125");

    dlg->m_editPreTrigger->setText("100");
    dlg->OnDeltaPosPreTrigger(-1);
    EXPECT_EQ(dlg->m_editPreTrigger->text(), "100");
    dlg->m_editPreTrigger->setText("0");
    dlg->OnDeltaPosPreTrigger(+1);
    EXPECT_EQ(dlg->m_editPreTrigger->text(), "0");
    dlg->m_editLevelA->setText("-3");
    dlg->OnDeltaPosLevelA(+1);
    EXPECT_EQ(dlg->m_editLevelA->text(), "-4");

    dlg->m_editSamplingTime->setText("300");
    dlg->OnClickedOk();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_nCycle, 2);
}

TEST_F(TraceSettingsTest, OkRefusesSamplingTimesAndPreTriggersTheDriveCannotTake) {
    auto dlg = Open();
    dlg->m_editSamplingTime->setText("100");
    dlg->OnClickedOk();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    // One microsecond above the largest is above it too, though its cycle would fit the register.
    dlg->m_editSamplingTime->setText("8191876");
    dlg->OnClickedOk();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    dlg->m_editSamplingTime->setText("250");
    dlg->m_editPreTrigger->setText("150");
    dlg->OnClickedOk();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"The sampling time must be from 125 to 8191875 us.",
                                        "The sampling time must be from 125 to 8191875 us.",
                                        "The pre-trigger must be from 0 to 100 %."}));
    EXPECT_EQ(dlg->m_nCycle, 1) << "nothing was handed back";
}

TEST_F(TraceSettingsTest, OkBuildsTriggerWordsFromTheTargetsFirstAndLastMatch) {
    auto dlg = Open([](CTraceSettingDlg& d) { d.m_nCondition = 1; });
    for (int k : {0, 1}) {
        Choose(dlg->m_cmbData[k], "Motor Speed");
        dlg->OnSelChangeData(k);
    }
    Choose(dlg->m_cmbIO[2], "/COIN Positioning Completed");
    dlg->OnSelChangeIO(2);
    EXPECT_EQ(Items(dlg->m_cmbTargetA),
              (QStringList{"No Trigger", "Motor Speed", "Motor Speed", "/COIN Positioning Completed"}));
    dlg->m_cmbTargetA->setCurrentIndex(1);
    dlg->OnSelChangeTargetA();
    dlg->m_cmbTargetB->setCurrentIndex(2);
    dlg->OnSelChangeTargetB();
    EXPECT_TRUE(dlg->m_editLevelB->isEnabled());
    dlg->m_cmbEdgeA->setCurrentIndex(3);
    dlg->m_cmbEdgeB->setCurrentIndex(1);
    dlg->m_editLevelA->setText("250");
    dlg->m_editLevelB->setText("-12");
    dlg->m_editPreTrigger->setText("25");
    dlg->OnClickedOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_nTriggerA, 0x004F);
    EXPECT_EQ(dlg->m_nEdgeA, 0x4F);
    EXPECT_EQ(dlg->m_nTriggerB, 0x012F) << "the same signal on Data1 and Data2: trigger B takes Data2";
    EXPECT_EQ(dlg->m_nLevelA, 250);
    EXPECT_EQ(dlg->m_nLevelB, -12);
    EXPECT_EQ(dlg->m_nPreTrigger, 25);
    EXPECT_EQ(dlg->m_nCondition, 1);
    EXPECT_EQ(dlg->m_nDataAddr, (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(dlg->m_nIOAddr, (std::array<int, 3>{0, 0, 0x29}));
    EXPECT_EQ(dlg->m_strIOName[2], "/COIN Positioning Completed");
    EXPECT_EQ(dlg->m_strAxisA, "AXIS#00");
}

TEST_F(TraceSettingsTest, OpeningWithConditionAOrBClearsTriggerB) {
    auto dlg = Open([](CTraceSettingDlg& d) {
        d.m_nCondition = 2;
        d.m_nDataAddr = {1, 3, 0};
        d.m_nTriggerA = 0x001F;
        d.m_nTriggerB = 0x012F;
        d.m_nEdgeB = 0x2F;
    });
    EXPECT_EQ(dlg->m_cmbTargetA->currentText(), "Motor Speed");
    EXPECT_EQ(dlg->m_cmbTargetB->currentIndex(), 0);
    EXPECT_EQ(dlg->m_cmbEdgeB->currentIndex(), 1);
    dlg->OnClickedOk();
    EXPECT_EQ(dlg->m_nTriggerB, 0);
    EXPECT_EQ(dlg->m_nTriggerA, 0x001F);
}

TEST_F(TraceSettingsTest, PresetsFromSpecialXmlFillTheListsAndLeaveTriggerBOffForNull) {
    auto dlg = Open();
    EXPECT_EQ(Items(dlg->m_cmbPreset).size(), 4);
    ASSERT_EQ(dlg->m_mapPresets.size(), 4u);
    dlg->m_cmbPreset->setCurrentIndex(0);
    dlg->OnClickedSetPreset();
    EXPECT_EQ(dlg->m_cmbData[0]->currentText(), "Motor Speed");
    EXPECT_EQ(dlg->m_cmbData[2]->currentText(), "Torque Reference");
    EXPECT_EQ(dlg->m_cmbIO[0]->currentText(), "/COIN Positioning Completed");
    EXPECT_EQ(dlg->m_cmbIO[1]->currentText(), "Position Reference Input");
    EXPECT_EQ(dlg->m_cmbTargetA->currentText(), "Motor Speed");
    EXPECT_EQ(dlg->m_editLevelA->text(), "100");
    EXPECT_EQ(dlg->m_editPreTrigger->text(), "10");
    EXPECT_EQ(dlg->m_cmbTargetB->currentIndex(), 0);
    EXPECT_FALSE(dlg->m_cmbTargetB->isEnabled());
    EXPECT_EQ(dlg->m_editLevelB->text(), "0");
    EXPECT_FALSE(dlg->m_editLevelB->isEnabled());
    EXPECT_FALSE(dlg->m_cmbEdgeB->isEnabled());
    dlg->OnClickedOk();
    EXPECT_EQ(dlg->m_nDataAddr, (std::array<int, 3>{0x01, 0x02, 0x03}));
    EXPECT_EQ(dlg->m_nIOAddr, (std::array<int, 3>{0x29, 0x46, 0}));
    EXPECT_EQ(dlg->m_nTriggerA, 0x001F);
    EXPECT_EQ(dlg->m_nTriggerB, 0);

    auto positioning = Open();
    positioning->m_cmbPreset->setCurrentIndex(1);
    positioning->OnClickedSetPreset();
    EXPECT_EQ(positioning->m_cmbCondition->currentIndex(), 2);
    EXPECT_EQ(positioning->m_cmbTargetA->currentText(), "/COIN Positioning Completed");
    EXPECT_EQ(positioning->m_cmbTargetB->currentText(), "Position Reference Input");
    EXPECT_TRUE(positioning->m_cmbTargetB->isEnabled());
    positioning->OnClickedOk();
    EXPECT_EQ(positioning->m_nTriggerA, 0x101F);
    EXPECT_EQ(positioning->m_nTriggerB, 0x112F);
    EXPECT_EQ(positioning->m_nCondition, 2);

    // A preset position without a list does nothing.
    auto none = Open();
    none->m_mapPresets.erase(2);
    none->m_cmbPreset->setCurrentIndex(2);
    none->OnClickedSetPreset();
    EXPECT_EQ(none->m_cmbData[0]->currentIndex(), 0);
}

TEST_F(TraceSettingsTest, NoTriggerReadsChineseInTheChineseInterface) {
    g_strLanguage = "Chinese";
    ShippedDocuments chinese;
    std::string err;
    ASSERT_TRUE(LoadShippedDocuments("Chinese", chinese, err)) << err;
    ScopedUiDocuments scope(chinese.interfaceDoc, chinese.specialDoc);
    auto dlg = Open();
    EXPECT_EQ(dlg->m_cmbTargetA->itemText(0), QString::fromUtf8("无触发"));
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("跟踪设置"));
}

// The trigger level's arrows, clicked through the window once a trigger target is chosen, step the level the
// trace is armed with: the upper arrow up, the lower one down.
TEST_F(TraceSettingsTest, TheTriggerLevelArrowsStepTheLevelWhenClicked) {
    auto dlg = Open([](CTraceSettingDlg& d) {
        d.m_nCondition = 1;
        d.m_nDataAddr = {1, 3, 0};
        d.m_nTriggerA = 0x001F;
    });
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    ASSERT_EQ(dlg->m_cmbTargetA->currentText(), "Motor Speed");
    ASSERT_TRUE(dlg->m_spinLevelA->isEnabled());
    TypeThroughWindow(dlg->m_editLevelA, "-3");
    ClickArrowThroughWindow(dlg->m_spinLevelA, Qt::UpArrow);
    EXPECT_EQ(dlg->m_editLevelA->text(), "-2");
    ClickArrowThroughWindow(dlg->m_spinLevelA, Qt::DownArrow);
    ClickArrowThroughWindow(dlg->m_spinLevelA, Qt::DownArrow);
    EXPECT_EQ(dlg->m_editLevelA->text(), "-4");
}
