// One register read through the link against the simulated drive paced at the line rate, compared with the
// physical floor: request and reply bytes at 10 bits each, plus the 10 ms pause before every read.
#include "BenchFigures.h"
#include "BenchLink.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"

#include <benchmark/benchmark.h>
#include <chrono>

static void BM_ReadRegisters(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    DriveSim sim(DriveSim::Options{{}, baud});
    // Unpaced (0): the rate only names the line.
    if (!bench::OpenLinkToSim(sim, state, baud > 0 ? baud : 19200))
        return;
    // A drive's block of 125 registers that exist.
    sim.slave(1)->mapReadable(0x000, 125);

    uint16_t regs[125];
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        failures += ReadRegisters(0x000, count, regs) != 0;
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    bench::ReportFloor(state, "", elapsedMs / static_cast<double>(state.iterations()),
                       bench::ReadFloorMs(count, baud));
    state.counters["failures"] = failures;
    CloseModbusContext();
    g_bConnected = 0;
}
BENCHMARK(BM_ReadRegisters)
    ->ArgNames({"baud", "regs"})
    ->Args({0, 1})
    ->Args({19200, 1})
    ->Args({19200, 125})
    ->Args({115200, 1})
    ->Args({115200, 125})
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
