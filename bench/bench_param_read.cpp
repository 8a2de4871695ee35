// Reading every parameter of the shipped parameter set (the one every shipped drive type uses) the way the
// parameter editor reads it when it opens online: merged blocks, each in requests of at most 125 registers,
// every value turned into its value text. Against the simulated drive paced at the line rate, compared with
// the floor: every request and reply byte at 10 bits. The block reading makes no pauses and no retries, so
// the link mandates no pause beyond the bytes themselves.
#include "BenchFigures.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "model/CKorvexParaManger.h"
#include "model/DefinitionLoaders.h"
#include "params/ParaBlocks.h"
#include "params/ParaValueText.h"
#include "shell/Globals.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <sstream>

namespace {

bool LoadDefinitions(std::string& err) {
    std::ifstream f(std::string(LUMETO_SOURCE_DIR) + "/data/Database/src/KD_Parameter_EN.xml",
                    std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return model::LoadParameterText(ss.str(), err) == 1;
}

void BM_ReadAllParameters(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    std::string err;
    if (!LoadDefinitions(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    static CommLock lock;
    g_hCommMutex = &lock;
    DriveSim sim(DriveSim::Options{{}, baud});
    // The largest drive of the shipped types; every shipped type uses the same parameter set.
    if (!sim.addSlave(1, "kd4-10d", err) || !sim.start(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    g_strComPort = sim.portPath();
    g_nBaudRate = baud > 0 ? baud : 19200;
    if (!OpenModbusLink(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    std::vector<CKorvexPara>& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    // The highest user level: every parameter is shown and read.
    std::vector<ParaBlock> blocks;
    if (!BuildParaBlocks(paras, 2, blocks, err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    double floorMs = 0;
    int requests = 0, registers = 0;
    for (const ParaBlock& b : blocks) {
        for (const CKorvexRequest& r : SplitBlock(b.request)) {
            const double bytes = 8 + 5 + 2.0 * r.Count;
            floorMs += baud > 0 ? bytes * 10 * 1000 / baud : 0;
            ++requests;
            registers += r.Count;
        }
    }
    std::vector<uint16_t> words;
    int failures = 0;
    // Time beyond its bytes of every block read, to tell a typical turnaround from the stalls of a busy
    // machine, which a mean over whole readings cannot.
    std::vector<double> excessUs;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const ParaBlock& block : blocks) {
            int failedStart = 0;
            bool ok = false;
            const auto t0 = std::chrono::steady_clock::now();
            {
                CommLock::Guard guard(*g_hCommMutex);
                ok = ReadParaBlock(block.request, words, failedStart) == 0;
            }
            if (baud > 0) {
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                excessUs.push_back(us -
                                   (13.0 * SplitBlock(block.request).size() + 2.0 * block.request.Count) *
                                       10 * 1e6 / baud);
            }
            failures += !ok;
            int offset = 0;
            for (size_t index : block.paras) {
                CKorvexPara& p = paras[index];
                if (ok)
                    p.InputValue = ParaText::FromRegisters(p, words.data() + offset);
                offset += p.ParameterLen / 2;
            }
        }
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double meanMs = elapsedMs / static_cast<double>(state.iterations());
    state.counters["parameters"] = static_cast<double>(paras.size());
    state.counters["requests"] = requests;
    state.counters["registers"] = registers;
    state.counters["mean_ms"] = meanMs;
    if (floorMs > 0) {
        bench::ReportFloor(state, "", meanMs, floorMs);
        // What each request costs beyond its bytes: the turnaround of both ends of the line.
        state.counters["turnaround_us"] = (meanMs - floorMs) * 1000 / requests;
    }
    if (!excessUs.empty()) {
        std::sort(excessUs.begin(), excessUs.end());
        const double median = excessUs[excessUs.size() / 2];
        state.counters["excess_median_us"] = median;
        state.counters["excess_p99_us"] = excessUs[excessUs.size() * 99 / 100];
        // The ratio a reading has when every request takes the median turnaround.
        state.counters["ratio_typical"] = (floorMs + requests * median / 1000) / floorMs;
    }
    state.counters["failures"] = failures;
    CloseModbusContext();
    g_bConnected = 0;
    CKorvexParaManger::DeleteInstance();
}

} // namespace

BENCHMARK(BM_ReadAllParameters)
    ->ArgNames({"baud"})
    ->Arg(0)
    ->Arg(19200)
    ->Arg(115200)
    ->UseRealTime()
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
