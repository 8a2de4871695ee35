// How long the identification holds the drive: the capture fetch of one run (42 reads, made by the 2-tick
// poll with the exchange lock held) and the reference table download (171 block writes with their 5 ms
// pauses, made by page 2's Start), against the simulated drive paced at the line rate, each against its
// floor (line time and the program's pauses).
#include "BenchFigures.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "tuning/DriveExchange.h"
#include "tuning/IdentificationMath.h"
#include <chrono>

#include <benchmark/benchmark.h>

namespace IM = IdentificationMath;

namespace {

bool Open(DriveSim& sim, int baud, benchmark::State& state) {
    std::string err;
    if (!sim.addSlave(1, "kd2-01a", err) || !sim.start(err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    g_strComPort = sim.portPath();
    g_nBaudRate = baud > 0 ? baud : 19200;
    if (!OpenModbusLink(err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    return true;
}

void Close() {
    CloseModbusContext();
    g_bConnected = 0;
}

void BM_IdentificationFetch(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    DriveSim sim(DriveSim::Options{{}, baud});
    if (!Open(sim, baud, state))
        return;
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<int32_t> torque, speed;
        for (int block = 0; block < IM::kFetchBlocks; ++block) {
            uint16_t regs[100];
            const int count = IM::FetchCount(block);
            failures += ReadRegisters(IM::kTorqueRing + 100 * block, count, regs) != 0;
            IM::AppendSamples(regs, count, torque);
            failures += ReadRegisters(IM::kSpeedRing + 100 * block, count, regs) != 0;
            IM::AppendSamples(regs, count, speed);
        }
        benchmark::DoNotOptimize(IM::EstimateRatio(torque, speed, 50, 16384, 0, 52.0, 3.4e-5));
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double floorMs = 0;
    for (int block = 0; block < IM::kFetchBlocks; ++block)
        floorMs += 2 * bench::ReadFloorMs(IM::FetchCount(block), baud);
    bench::ReportFloor(state, "", elapsedMs / static_cast<double>(state.iterations()), floorMs);
    state.counters["failures"] = failures;
    Close();
}
BENCHMARK(BM_IdentificationFetch)
    ->ArgNames({"baud"})
    ->Arg(0)
    ->Arg(19200)
    ->Arg(115200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReferenceDownload(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    DriveSim sim(DriveSim::Options{{}, baud});
    if (!Open(sim, baud, state))
        return;
    const IM::Reference ref = IM::BuildReference(10000, 500, 16777216, 0);
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int block = 0; block < IM::kTableBlocks; ++block) {
            const std::vector<uint16_t> regs = IM::TableBlock(ref.values, block);
            failures +=
                WriteRegisters(IM::BlockAddress(block), static_cast<int>(regs.size()), regs.data()) != 0;
            TuningSleep(5);
        }
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double floorMs = 0;
    for (int block = 0; block < IM::kTableBlocks; ++block)
        floorMs += bench::WriteFloorMs(static_cast<int>(IM::TableBlock(ref.values, block).size()), baud) + 5;
    bench::ReportFloor(state, "", elapsedMs / static_cast<double>(state.iterations()), floorMs);
    state.counters["failures"] = failures;
    Close();
}
BENCHMARK(BM_ReferenceDownload)
    ->ArgNames({"baud"})
    ->Arg(0)
    ->Arg(19200)
    ->Arg(115200)
    ->UseRealTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
