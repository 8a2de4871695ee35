// How long the identification holds the drive: the capture fetch of one run (42 reads, made by the 2-tick
// poll with the exchange lock held) and the reference table download (171 block writes with their 5 ms
// pauses, made by page 2's Start), against the simulated drive paced at the line rate, each against its
// floor (line time and the program's pauses). The fetch reads the capture of a forward run the drive has
// made, so every read is answered and the estimate is a real one; a read refused or an estimate without a
// ratio counts as a failure.
#include "BenchFigures.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "tuning/DriveExchange.h"
#include "tuning/IdentificationMath.h"
#include <chrono>
#include <cmath>

#include <benchmark/benchmark.h>

namespace IM = IdentificationMath;

namespace {

// The acceleration time of the reference below (10000 pulses per step per step up to 500 per step).
constexpr int kAccelTimeMs = 50;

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

// The drive holds the capture of a forward run once it has the reference table, the identification
// function, the servo on and the run command, as the wizard's page 2 and page 3 give them.
bool CaptureForwardRun(const IM::Reference& ref, benchmark::State& state) {
    for (int block = 0; block < IM::kTableBlocks; ++block) {
        const std::vector<uint16_t> regs = IM::TableBlock(ref.values, block);
        if (WriteRegisters(IM::BlockAddress(block), static_cast<int>(regs.size()), regs.data()) != 0) {
            state.SkipWithError("the reference table was refused");
            return false;
        }
    }
    if (WriteRegister(0x2000, 0x2007) != 0 || WriteRegister(0x2001, 4) != 0 || WriteRegister(0x2001, 18) != 0) {
        state.SkipWithError("the identification run was refused");
        return false;
    }
    uint16_t status = 0;
    for (int i = 0; i < 100 && status != 2; ++i) {
        if (ReadRegisters(0x2302, 1, &status) != 0) {
            state.SkipWithError("the capture status was refused");
            return false;
        }
    }
    if (status != 2) {
        state.SkipWithError("the capture did not complete");
        return false;
    }
    return true;
}

void BM_IdentificationFetch(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    DriveSim sim(DriveSim::Options{{}, baud});
    if (!Open(sim, baud, state))
        return;
    // The motor data the wizard reads before the run: the speed scale (0xE702), the torque factor
    // (0xC021, 0xC01F, 0xE701) and the motor's inertia (0xF18, 0xF0C) of the simulated rotary motor.
    SimSlave& drive = *sim.slave(1);
    const int scaleB = drive.get(0xE702);
    const double torqueFactor =
        std::pow(10.0, static_cast<int16_t>(drive.get(0xC021))) * drive.get(0xC01F) * drive.get(0xE701) / 100.0;
    const double motorInertia =
        std::pow(10.0, static_cast<int8_t>(drive.get(0xF18) >> 8)) * drive.get(0xF0C) * 0.000001;
    const IM::Reference ref = IM::BuildReference(10000, 500, 16777216, 0);
    if (!CaptureForwardRun(ref, state)) {
        Close();
        return;
    }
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
        const IM::RatioEstimate estimate =
            IM::EstimateRatio(torque, speed, kAccelTimeMs, scaleB, 0, torqueFactor, motorInertia);
        failures += !estimate.valid;
        benchmark::DoNotOptimize(estimate);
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
