#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "model/CVemraAlarmManager.h"
#include "monitor/MonitorPanelModel.h"

#include <gtest/gtest.h>

namespace {
using Changes = std::vector<PanelChange>;

// A panel model whose changes are recorded; the link is down, so a read the model must not make would
// fail (and show) instead of passing unnoticed.
class PanelModelTest : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &lock;
        g_bConnected = 0;
        MessageSink::install(&messages);
        std::string err;
        auto* alarms = CVemraAlarmManager::CreateInstance();
        alarms->ClearAlarms();
        CVemraAlarm overload;
        overload.ID = 0x710;
        overload.Des = "Overload (instantaneous)";
        alarms->AddAlarm(0x710, overload, err);
    }
    void TearDown() override {
        MessageSink::install(nullptr);
        CVemraAlarmManager::DeleteInstance();
        g_hCommMutex = nullptr;
        g_strLanguage = "Chinese";
    }

    CommLock lock;
    RecordingMessageSink messages;
    std::vector<Changes> applied;
    MonitorPanelModel model{[this](const Changes& c) { applied.push_back(c); }};
};

PanelChange face(int id, uint32_t colour) {
    return {id, std::nullopt, colour};
}
PanelChange text(int id, const char* t) {
    return {id, t, std::nullopt};
}
} // namespace

TEST_F(PanelModelTest, AlarmCodeShowsItsTextInRed) {
    g_strLanguage = "English";
    model.ShowAlarm(0);
    EXPECT_TRUE(applied.empty()) << "code 0 leaves the status button alone";
    model.ShowAlarm(0x710);
    model.ShowAlarm(0xA1F);
    g_strLanguage = "Chinese";
    model.ShowAlarm(0xA1F);
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied[0],
              (Changes{{kPanelStatusButton, "A.710:Overload (instantaneous)", kPanelAlarmCodeFace}}));
    EXPECT_EQ(applied[1], (Changes{{kPanelStatusButton, "A.A1F:Unknown Alarm", kPanelAlarmCodeFace}}));
    EXPECT_EQ(applied[2], (Changes{{kPanelStatusButton, "A.A1F:未知报警", kPanelAlarmCodeFace}}));
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(PanelModelTest, AlarmWithoutManagerSaysSo) {
    CVemraAlarmManager::DeleteInstance();
    model.ShowAlarm(0x710);
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"报警管理器为空!"});
}

TEST_F(PanelModelTest, DriveStatesWithTextsAndTheOthers) {
    const struct {
        int status;
        const char* text;
    } withText[] = {
        {3, "Fwd.And Rev.run prohibited(PTNT)"},
        {4, "Forward run prohibited(P-OT)"},
        {5, "Reverse run prohibited(N-OT)"},
        {6, "Motor base blocked(BB)"},
        {7, "Motor running(RUN)"},
        {8, "Detecting polarity(PDET)"},
        {10, "Forced Stop(FSTP)"},
    };
    for (const auto& c : withText) {
        applied.clear();
        model.ShowDriveStatus(c.status);
        EXPECT_EQ(applied, (std::vector<Changes>{{{kPanelStatusButton, c.text, kPanelAlarmFace}}}))
            << c.status;
    }
    applied.clear();
    for (int status : {0, 2, 9, 11, 0x7FFF})
        model.ShowDriveStatus(status);
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(PanelModelTest, LampsFollowTheirBitsAndTheControlMode) {
    // Torque mode reads nothing: the coincidence lamp is off whatever 0xE130 holds.
    g_strLanguage = "English";
    model.ShowControlMode(2);
    EXPECT_EQ(model.controlMode(), 2);
    EXPECT_EQ(applied.back(), (Changes{text(kPanelCoincidenceLamp, "Torque Coincidence"),
                                       text(kPanelReferenceLamp, "Torque Reference"),
                                       face(kPanelCoincidenceLamp, kPanelOffFace)}));
    EXPECT_TRUE(messages.texts().empty()) << "no exchange in torque mode";

    const uint32_t on = kPanelOnFace;
    const uint32_t off = kPanelOffFace;
    // The reference lamp's bit by mode: 6 speed, 8 position, 7 torque, none otherwise.
    const struct {
        int mode;
        uint16_t first, second;
        uint32_t reference, ready, servoOn;
    } cases[] = {
        {0, 0x0040, 0x0000, on, off, off}, {0, 0x0180, 0x0000, off, off, off},
        {1, 0x0100, 0x0001, on, off, on},  {1, 0x0040, 0x0000, off, off, off},
        {2, 0x0081, 0x0000, on, on, off},  {3, 0x01C1, 0x0001, off, on, on},
    };
    for (const auto& c : cases) {
        model = MonitorPanelModel([this](const Changes& ch) { applied.push_back(ch); });
        // Only the mode matters here; for 0 and 1 the failed read leaves the lamps as they are.
        model.ShowControlMode(c.mode);
        applied.clear();
        model.ShowStatusBits(c.first, c.second);
        EXPECT_EQ(applied, (std::vector<Changes>{{face(kPanelReferenceLamp, c.reference),
                                                  face(kPanelReadyLamp, c.ready),
                                                  face(kPanelServoOnLamp, c.servoOn)}}))
            << "mode " << c.mode << " " << c.first << " " << c.second;
    }
    applied.clear();
    model.ShowReferenceBits(0x0008, 0);
    model.ShowReferenceBits(0xFFF7, 0xFFFF);
    EXPECT_EQ(applied, (std::vector<Changes>{{face(kPanelE130Lamp, on)}, {face(kPanelE130Lamp, off)}}));
}

TEST_F(PanelModelTest, LinkLostClearsTheFlagBeforeTheLockIsLetGo) {
    g_bConnected = 1;
    int connectedSeen = -1;
    int holdsSeen = -1;
    MonitorPanelModel m([&](const Changes& c) {
        connectedSeen = g_bConnected;
        holdsSeen = lock.holdCount();
        applied.push_back(c);
    });
    CommLock::Guard guard(lock);
    m.ShowLinkLost();
    EXPECT_EQ(connectedSeen, 0);
    EXPECT_EQ(holdsSeen, 1) << "the sink gets the caller's holds and releases them itself";
    // The lamps go out with the timeout's text: a lamp lit before it is not the drive's state any more.
    EXPECT_EQ(applied.back(),
              (Changes{{kPanelStatusButton, "TimeOut Error(Communication Error)", kPanelAlarmFace},
                       face(kPanelServoOnLamp, kPanelOffFace),
                       face(kPanelReferenceLamp, kPanelOffFace),
                       face(kPanelReadyLamp, kPanelOffFace),
                       face(kPanelE130Lamp, kPanelOffFace),
                       face(kPanelCoincidenceLamp, kPanelOffFace)}));
    EXPECT_EQ(lock.holdCount(), 1);
}
