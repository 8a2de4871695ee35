#pragma once
// The program's link to a simulated drive at slave 1, for the benchmarks that time what goes over the line.

#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "shell/Globals.h"

#include <benchmark/benchmark.h>
#include <string>

namespace bench {

// Starts a KD2-01A drive and opens the link to it at baud (the rate the line is named with); false, with the
// benchmark skipped for the reason, when either fails. The monitor rows the benchmarks load
// (BenchMonitorItems.h) read registers that exist, so every read is answered, not refused.
inline bool OpenLinkToSim(DriveSim& sim, benchmark::State& state, int baud) {
    std::string err;
    SimSlave* drive = sim.addSlave(1, "kd2-01a", err);
    if (drive)
        drive->mapReadable(0xE000, 0x400);
    if (!drive || !sim.start(err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    g_strComPort = sim.portPath();
    g_nBaudRate = baud;
    g_nSlaveAddr = 1;
    g_bOnlineMode = 1;
    if (!OpenModbusLink(err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    return true;
}

} // namespace bench
