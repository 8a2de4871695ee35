#pragma once
// The set-up every test against the simulated drive begins with: a drive at slave 1 with its moving
// registers still, the simulator started on its pseudo-terminal, and the program's link opened on it.
// Steps with ASSERTs: follow each with StopIfSetUpFailed() in a fixture's set-up.

#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A drive of the profile at slave 1, its monitor values frozen.
inline void AddStillDrive(DriveSim& sim, SimSlave*& drive, const std::string& profile = "kd2-01a") {
    std::string err;
    drive = sim.addSlave(1, profile, err);
    ASSERT_NE(drive, nullptr) << err;
    drive->freezeAll();
}

// Starts the simulator and opens the link on its port at slave 1 (connected afterwards).
inline void OpenLinkOnSim(DriveSim& sim) {
    std::string err;
    ASSERT_TRUE(sim.start(err)) << err;
    g_strComPort = sim.portPath();
    g_nSlaveAddr = 1;
    ASSERT_EQ(OpenModbusLink(err), 1) << err;
}

// Both: a still drive at slave 1 and the link open on it.
inline void ConnectToStillDrive(DriveSim& sim, SimSlave*& drive, const std::string& profile = "kd2-01a") {
    AddStillDrive(sim, drive, profile);
    if (::testing::Test::HasFatalFailure())
        return;
    OpenLinkOnSim(sim);
}

// The link waits for an answer as long as a loaded machine may take to give one: for a test that counts the
// requests the drive saw, where an answer later than the program's own response timeout would make the link
// send a request again, or a few in a row take the link for lost. Tests of a silent drive keep the program's
// timeout.
inline void WaitLongForAnswers() {
    modbus_set_response_timeout(GetModbusContext(), 2, 0);
}

// The requests of one function code (3 read, 6 write, 16 write several) the simulator received, oldest first.
inline std::vector<SimRequest> RequestsOf(const DriveSim& sim, int function) {
    std::vector<SimRequest> out;
    for (const SimRequest& r : sim.log())
        if (r.function == function)
            out.push_back(r);
    return out;
}

// A test with the link open on a still drive at slave 1 for its whole length.
class StillDriveLinkTest : public ::testing::Test {
protected:
    void SetUp() override { ConnectToStillDrive(m_sim, m_drive); }
    void TearDown() override {
        CloseModbusContext();
        g_bConnected = 0;
    }

    DriveSim m_sim;
    SimSlave* m_drive = nullptr;
};
