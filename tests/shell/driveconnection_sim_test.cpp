// The one way into a connection against the simulated drive over its pseudo-terminal: what the drive is taken
// for (model code, model text, serial number) and from which requests; a drive that does not say what it is
// leaves the link down, another type is refused; and nothing kept for a drive goes out before the drive has
// said what it is, nor to a drive that says it is another one.
#include "common/SimLink.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "platform/CommLock.h"
#include "shell/DriveConnection.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const std::string kFirst = "257|KD2-01A|KD2A24060117";
const std::string kTwin = "257|KD2-01A|KD2A99999999";

class DriveConnectionSim : public testing::Test {
protected:
    void SetUp() override {
        g_hCommMutex = &m_lock;
        PendingStops::Reset();
        DriveOwner::Reset();
        DriveConnection::Reset();
        g_nServoId = 0;
        ConnectToStillDrive(m_sim, m_drive);
        m_sim.clearLog();
    }
    void TearDown() override {
        PendingStops::Reset();
        DriveOwner::Reset();
        CloseModbusContext();
        g_bConnected = 0;
        g_nServoId = 0;
        g_hCommMutex = nullptr;
    }
    // The requests as (function, register, count).
    std::vector<std::tuple<int, int, int>> Requests() const {
        std::vector<std::tuple<int, int, int>> out;
        for (const SimRequest& r : m_sim.log())
            out.emplace_back(r.function, r.address, r.count);
        return out;
    }
    // The port opened again, as every road opens it before the drive is asked what it is.
    void Reopen() {
        std::string err;
        CloseModbusContext();
        ASSERT_EQ(OpenModbusLink(err), 1) << err;
    }

    CommLock m_lock;
    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
};

TEST_F(DriveConnectionSim, TheDriveIsTakenForWhatItSaysItIs) {
    const std::vector<std::tuple<int, int, int>> everything = {
        {3, 0xC000, 1}, {3, 0xC800, 8}, {3, 0xC808, 8}};
    const struct {
        const char* name;
        std::function<void(DriveSim&)> fault;
        int servoId; // the type the program loaded (0: none yet)
        DriveConnection::Result result;
        std::string identity; // the connected one afterwards
        std::vector<std::tuple<int, int, int>> requests;
    } cases[] = {
        {"answers everything", {}, 0, DriveConnection::Result::Connected, kFirst, everything},
        {"of the type loaded", {}, 0x0101, DriveConnection::Result::Connected, kFirst, everything},
        // A drive that keeps its serial number to itself is known by its model code and text.
        {"refuses its serial number",
         [](DriveSim& s) { s.setRegisterFault(1, 3, 0xC808, SimFault::exception(2)); }, 0,
         DriveConnection::Result::Connected, "257|KD2-01A|", everything},
        {"refuses its serial number with a code of its own",
         [](DriveSim& s) { s.setRegisterFault(1, 3, 0xC808, SimFault::exception(0x0C)); }, 0,
         DriveConnection::Result::Connected, "257|KD2-01A|", everything},
        // One garbled answer is asked once more; a second one leaves the link down.
        {"garbles its model code once",
         [](DriveSim& s) { s.queueRegisterFaults(1, 3, 0xC000, {SimFault::badCrc()}); },
         0,
         DriveConnection::Result::Connected,
         kFirst,
         {{3, 0xC000, 1}, {3, 0xC000, 1}, {3, 0xC800, 8}, {3, 0xC808, 8}}},
        {"garbles its model text once",
         [](DriveSim& s) { s.queueRegisterFaults(1, 3, 0xC800, {SimFault::badCrc()}); },
         0,
         DriveConnection::Result::Connected,
         kFirst,
         {{3, 0xC000, 1}, {3, 0xC800, 8}, {3, 0xC800, 8}, {3, 0xC808, 8}}},
        {"garbles its serial number once",
         [](DriveSim& s) { s.queueRegisterFaults(1, 3, 0xC808, {SimFault::badCrc()}); },
         0,
         DriveConnection::Result::Connected,
         kFirst,
         {{3, 0xC000, 1}, {3, 0xC800, 8}, {3, 0xC808, 8}, {3, 0xC808, 8}}},
        {"garbles its model code twice",
         [](DriveSim& s) {
             s.queueRegisterFaults(1, 3, 0xC000, {SimFault::badCrc(), SimFault::badCrc()});
         },
         0,
         DriveConnection::Result::Silent,
         "",
         {{3, 0xC000, 1}, {3, 0xC000, 1}}},
        {"garbles its serial number every time",
         [](DriveSim& s) { s.setRegisterFault(1, 3, 0xC808, SimFault::badCrc()); },
         0,
         DriveConnection::Result::Silent,
         "",
         {{3, 0xC000, 1}, {3, 0xC800, 8}, {3, 0xC808, 8}, {3, 0xC808, 8}}},
        // A refusal is the drive's answer: it is not asked again.
        {"refuses its model text once and would answer",
         [](DriveSim& s) { s.queueRegisterFaults(1, 3, 0xC800, {SimFault::exception(4)}); },
         0,
         DriveConnection::Result::Silent,
         "",
         {{3, 0xC000, 1}, {3, 0xC800, 8}}},
        {"refuses its model text",
         [](DriveSim& s) { s.setRegisterFault(1, 3, 0xC800, SimFault::exception(2)); },
         0,
         DriveConnection::Result::Silent,
         "",
         {{3, 0xC000, 1}, {3, 0xC800, 8}}},
        {"refuses its model code",
         [](DriveSim& s) { s.setRegisterFault(1, 3, 0xC000, SimFault::exception(2)); },
         0,
         DriveConnection::Result::Silent,
         "",
         {{3, 0xC000, 1}}},
        {"is silent",
         [](DriveSim& s) { s.setFault(1, SimFault::noReply()); },
         0,
         DriveConnection::Result::Silent,
         "",
         {{3, 0xC000, 1}, {3, 0xC000, 1}, {3, 0xC000, 1}}},
        {"is of another type", {}, 0x0204, DriveConnection::Result::TypeChanged, "", everything},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingStops::SetConnectedIdentity({});
        DriveConnection::Reset();
        g_nServoId = c.servoId;
        m_sim.clearRegisterFaults(1);
        m_sim.clearFault(1);
        ASSERT_NO_FATAL_FAILURE(Reopen());
        if (c.fault)
            c.fault(m_sim);
        m_sim.clearLog();
        int rc = -1;
        const DriveConnection::Result result = DriveConnection::Take(&rc);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(PendingStops::ConnectedIdentity(), c.identity);
        const bool connected = result == DriveConnection::Result::Connected;
        EXPECT_EQ(g_bConnected.load(), connected ? 1 : 0) << "the link counts as up only for a drive taken";
        EXPECT_EQ(rc != 0, result == DriveConnection::Result::Silent);
        EXPECT_EQ(g_nServoId, connected ? 0x0101 : c.servoId);
    }
}

// A stop kept for the drive the program was on. The cable moved to a twin meanwhile (same model, another
// serial number): nothing kept goes to it, neither while it is asked what it is nor after, and the hold taken
// on the first drive ends with its leave kept for that drive. The cable back on the first drive: the stop
// goes there, once it has said what it is, and no sooner.
TEST_F(DriveConnectionSim, WhatIsKeptGoesOnlyToTheDriveItsIdentityNames) {
    ASSERT_EQ(DriveConnection::Take(), DriveConnection::Result::Connected);
    ASSERT_EQ(PendingStops::ConnectedIdentity(), kFirst);
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
    PendingStops::Add(&m_lock, 0x2001, 0, 1, {}, kFirst);

    m_drive->setText(0xC808, 8, "KD2A99999999");
    ASSERT_NO_FATAL_FAILURE(Reopen());
    m_sim.clearLog();
    ASSERT_EQ(DriveConnection::Take(), DriveConnection::Result::Connected);
    EXPECT_EQ(PendingStops::ConnectedIdentity(), kTwin);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the hold went on on the twin";
    {
        CommLock::Guard hold(m_lock);
        PendingStops::Flush();
    }
    EXPECT_TRUE(RequestsOf(m_sim, 6).empty()) << "what was kept for the first drive went to its twin";
    EXPECT_TRUE(PendingStops::PendingFor(1, kFirst));

    m_drive->setText(0xC808, 8, "KD2A24060117");
    ASSERT_NO_FATAL_FAILURE(Reopen());
    m_sim.clearLog();
    ASSERT_EQ(DriveConnection::Take(), DriveConnection::Result::Connected);
    EXPECT_TRUE(RequestsOf(m_sim, 6).empty()) << "written before the drive said what it is";
    {
        CommLock::Guard hold(m_lock);
        EXPECT_TRUE(PendingStops::Flush());
    }
    // Another drive than the twin the main window named: its motor model and axis name are read to name it.
    const std::vector<std::tuple<int, int, int>> expected = {
        {3, 0xC000, 1}, {3, 0xC800, 8}, {3, 0xC808, 8}, {3, 0xC811, 11}, {3, 0x3000, 16}, {6, 0x2001, 1},
        {6, 0x2000, 1}};
    EXPECT_EQ(Requests(), expected) << "the stop, then the hold's leave, once the drive said what it is";
    EXPECT_FALSE(PendingStops::Any());
}

} // namespace

// A road that opens the link again for one drive only (a modal window's way back to its own drive) finds the
// cable on a twin, then on a drive of another model: it takes nothing of either. The link stays down, the
// program is still the first drive's (its identity, its link session) and nothing kept for that drive goes
// out. The cable back on the first drive: taken, and what was kept goes there.
TEST_F(DriveConnectionSim, ARoadForOneDriveTakesNothingOfAnother) {
    ASSERT_EQ(DriveConnection::Take(), DriveConnection::Result::Connected);
    PendingStops::Add(&m_lock, 0x2001, 0, 1, {}, kFirst);
    const uint64_t session = DriveOwner::Session();
    for (const auto& [reg, text] : {std::pair{0xC808, "KD2A99999999"}, std::pair{0xC800, "KD2-02A"}}) {
        SCOPED_TRACE(text);
        const std::string before = m_drive->text(reg, 8);
        m_drive->setText(reg, 8, text);
        ASSERT_NO_FATAL_FAILURE(Reopen());
        m_sim.clearLog();
        EXPECT_EQ(DriveConnection::Take(nullptr, kFirst), DriveConnection::Result::AnotherDrive);
        EXPECT_EQ(g_bConnected.load(), 0);
        EXPECT_EQ(PendingStops::ConnectedIdentity(), kFirst);
        EXPECT_EQ(DriveOwner::Session(), session);
        {
            CommLock::Guard hold(m_lock);
            PendingStops::Flush();
        }
        EXPECT_TRUE(RequestsOf(m_sim, 6).empty()) << "what was kept for the first drive went to another";
        m_drive->setText(reg, 8, before);
    }
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(DriveConnection::Take(nullptr, kFirst), DriveConnection::Result::Connected);
    {
        CommLock::Guard hold(m_lock);
        EXPECT_TRUE(PendingStops::Flush());
    }
    EXPECT_EQ(RequestsOf(m_sim, 6).size(), 1u);
    EXPECT_FALSE(PendingStops::Any());
}
