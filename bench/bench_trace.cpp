// One full paint of the trace picture into an offscreen image: three data channels and three IO channels of
// a full 16-bit capture (1000 samples each), at the size the trace dialog gives the picture; once unzoomed
// and once zoomed in with the measurement cursors' window closed. Budget: a frame at 60 Hz (16.7 ms).
//
// BM_TraceCaptureFetch: the fetch of a completed capture (status, three rings in eleven reads each, the
// trigger index) from the simulated drive paced at the line rate, against its floor: every request and
// reply byte at 10 bits, plus the link's 10 ms pause before each read. Goal: ratio <= 1.10.
#include "BenchFigures.h"
#include "BenchMain.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "model/DefinitionLoaders.h"
#include "trace/CTracePicture.h"
#include "trace/TraceBlock.h"
#include "trace/TraceCapture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

void FillCapture(CTracePicture& pic) {
    pic.resize(914, 406);
    pic.InitLayout();
    pic.RebuildTimeAxis();
    for (int k = 0; k < 3; ++k) {
        pic.m_nAddress[k] = k + 1;
        pic.m_nAddress[3 + k] = 0x21 + k;
        pic.m_strName[k] = "Data signal " + std::to_string(k + 1);
        pic.m_strName[3 + k] = "IO signal " + std::to_string(k + 1);
        pic.m_vecRaw[k].clear();
        pic.m_vecIO[k].clear();
        for (int i = 0; i < 1000; ++i) {
            pic.m_vecRaw[k].push_back(
                static_cast<int>(1500 * std::sin(i / (60.0 + 20 * k)) + 30 * std::sin(i * 1.7)));
            pic.m_vecIO[k].push_back((i / (40 + 30 * k)) % 2);
        }
    }
    pic.RecalcCurves();
}

void Paint(benchmark::State& state, CTracePicture& pic) {
    QImage image(pic.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        pic.Render(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["budget_ms"] = bench::kFrameBudgetMs;
}

void BM_TracePictureFullPaint(benchmark::State& state) {
    CTracePicture pic;
    FillCapture(pic);
    Paint(state, pic);
}
BENCHMARK(BM_TracePictureFullPaint)->Unit(benchmark::kMillisecond);

void BM_TracePictureZoomedPaint(benchmark::State& state) {
    CTracePicture pic;
    FillCapture(pic);
    pic.m_bZoom = 1;
    pic.ApplyZoom({400, 80}, {700, 250});
    Paint(state, pic);
}
BENCHMARK(BM_TracePictureZoomedPaint)->Unit(benchmark::kMillisecond);

void BM_TraceCaptureFetch(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    static CommLock lock;
    g_hCommMutex = &lock;
    std::ifstream f(LUMETO_TRACE_DEFINITIONS, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    std::string err;
    CDataFeedbackManager::DeleteInstance();
    if (model::LoadTraceText(text.str(), err) != 1) {
        state.SkipWithError(err.c_str());
        return;
    }
    DriveSim sim(DriveSim::Options{{}, baud});
    SimSlave* drive = sim.addSlave(1, "kd2-01a", err);
    if (!drive || !sim.start(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    g_strComPort = sim.portPath();
    g_nBaudRate = baud;
    g_nSlaveAddr = 1;
    if (!OpenModbusLink(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    // Motor speed and torque reference on Data1 and Data2, two IO bits: three rings to fetch.
    TraceSettings s;
    s.TraceData1 = 0x01;
    s.TraceData2 = 0x03;
    s.TraceIO1 = 0x29;
    s.TraceIO2 = 0x22;
    s.TriggerA = 0x001F;
    s.PriTrigger = 10;
    {
        CommLock::Guard hold(lock);
        if (WriteTraceSequence(TraceArmSequence(s, 0, 0, TraceArmKind::Start)) != 0) {
            state.SkipWithError("arming failed");
            return;
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (drive->readFromBus(TraceReg::kCaptureStatus, 1)[0] != TraceReg::kStatusComplete &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TraceCaptureData capture;
        CommLock::Guard hold(lock);
        failures += FetchTraceCapture(s, capture) != TraceFetch::Complete;
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Reads: the status (1 register), 3 rings x (10 x 100 + 24 registers), the trigger index (1 register).
    double bytes = 0;
    int reads = 0;
    auto read = [&](int registers) {
        bytes += 8 + 5 + 2.0 * registers;
        ++reads;
    };
    read(1);
    for (int ring = 0; ring < 3; ++ring) {
        for (int b = 0; b < 10; ++b)
            read(100);
        read(24);
    }
    read(1);
    const double floorMs = bytes * 10 * 1000 / baud + reads * 10.0;
    const double meanMs = elapsedMs / static_cast<double>(state.iterations());
    bench::ReportFloor(state, "", meanMs, floorMs);
    state.counters["failures"] = failures;
    CloseModbusContext();
    g_bConnected = 0;
}
BENCHMARK(BM_TraceCaptureFetch)
    ->ArgNames({"baud"})
    ->Arg(19200)
    ->Arg(115200)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithApplication(argc, argv);
}
