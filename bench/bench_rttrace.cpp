// Figures of the realtime trace:
//   BM_DecodeAndStore: what a poll does between its reads: 50 words of each ring decoded, scaled and added
//                      to the picture's store (items = samples per channel; the drive makes 100 a second per
//                      channel at the shortest period of the arrows, 10 ms)
//   BM_PollAgainstSim: one whole poll against the simulated drive over a pseudo-terminal: the write index and
//                      two 50-word ring reads, decoded and stored; against the floor of the three reads, and
//                      against the 40 ms between polls
//   BM_PaintWindow:    one paint of a full visible window into an offscreen image while sampling (value axes
//                      fitted, curves mapped, drawn); the argument is the window in seconds at 10 ms a
//                      sample. Goal: the two-hour window (7200) in 5 ms at most.
//   BM_AppendWhilePainting: the sampler's side appending one poll's samples while another thread paints the
//                      two-hour window without pause: the time of an append, and the longest the appending
//                      thread ever waited for the model (poll_wait_max_us; goal: it never waits for a paint)
#include "BenchFigures.h"
#include "BenchMain.h"
#include "drivesim/DriveSim.h"
#include "drivesim/RealtimeBehaviours.h"
#include "link/ModbusLink.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/RealtimeGlobals.h"
#include "rttrace/RealtimePictureModel.h"
#include "rttrace/RealtimeSampler.h"
#include "rttrace/RtRing.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr int kPeriodMs = 10;

// Ring words as a drive would give them: a sine with the IO bit of a square wave.
std::vector<uint16_t> RingWords(int count, double cycles) {
    std::vector<uint16_t> words(count);
    for (int i = 0; i < count; ++i) {
        const int v = static_cast<int>(std::lround(3000 * std::sin(2 * 3.14159265 * cycles * i / count)));
        words[i] = static_cast<uint16_t>((v & 0x7FFF) | ((i / 37) % 2 << 15));
    }
    return words;
}

void BM_DecodeAndStore(benchmark::State& state) {
    RealtimePictureModel model;
    model.ResetData();
    const std::vector<uint16_t> ring0 = RingWords(RtRing::kLength, 3), ring1 = RingWords(RtRing::kLength, 5);
    float d1[RtRing::kMaxTake], d2[RtRing::kMaxTake];
    uint8_t io1[RtRing::kMaxTake], io2[RtRing::kMaxTake];
    const float factor = 0.5f;
    long long count = 0;
    int read = 0;
    for (auto _ : state) {
        for (int i = 0; i < RtRing::kMaxTake; ++i) {
            const RtRing::PackedSample a = RtRing::Decode(ring0[(read + i) % RtRing::kLength]);
            const RtRing::PackedSample b = RtRing::Decode(ring1[(read + i) % RtRing::kLength]);
            d1[i] = static_cast<float>(a.value) * factor;
            d2[i] = static_cast<float>(b.value) * factor;
            io1[i] = static_cast<uint8_t>(a.bit);
            io2[i] = static_cast<uint8_t>(b.bit);
        }
        model.AppendSamples(d1, io1, d2, io2, RtRing::kMaxTake, count, kPeriodMs);
        count += RtRing::kMaxTake;
        read = (read + RtRing::kMaxTake) % RtRing::kLength;
        if (count % RealtimePictureModel::kReservedSamples == 0)
            model.EmptyStore(count * kPeriodMs); // as the two-hourly emptying does
    }
    state.SetItemsProcessed(state.iterations() * RtRing::kMaxTake);
}
BENCHMARK(BM_DecodeAndStore);

void BM_PollAgainstSim(benchmark::State& state) {
    static CommLock lock;
    g_hCommMutex = &lock;
    DriveSim sim;
    std::string err;
    if (!sim.addSlave(1, "kd2-01a", err) || !sim.start(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    auto capture = InstallRealtimeBehaviours(*sim.slave(1));
    capture->setManualClock(true);
    g_strComPort = sim.portPath();
    if (!OpenModbusLink(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    RealtimePictureModel model;
    model.ResetData();
    RealtimeSampler sampler(model);
    sampler.m_nData1Addr = 0x01;
    sampler.m_nData2Addr = 0x03;
    sampler.m_nIO1Addr = 0x01;
    sampler.m_nIO2Addr = 0x22;
    if (sampler.Start() != 0) {
        state.SkipWithError("start failed");
        return;
    }
    double pollMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        capture->advance(*sim.slave(1), RtRing::kMaxTake);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        CommLock::Guard hold(lock);
        sampler.PollRealtimeSamples();
        pollMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(state.iterations() * RtRing::kMaxTake);
    pollMs /= static_cast<double>(state.iterations());
    // The simulated line is not paced: the floor is the three pauses before the reads.
    bench::ReportFloor(state, "", pollMs,
                       bench::ReadFloorMs(1, 0) + 2 * bench::ReadFloorMs(RtRing::kMaxTake, 0));
    bench::ReportBudget(state, "period_", pollMs, 40.0);
    sampler.Stop();
    CloseModbusContext();
    g_bConnected = 0;
    g_bPollRealtimeTrace = 0;
    ResetRealtimeCounters();
}
BENCHMARK(BM_PollAgainstSim)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PaintWindow(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    CRealtimeTracePicture picture;
    picture.resize(541, 466); // the dialog's picture at the default dialog font
    picture.CalcLayout();
    picture.m_nIO1Addr = picture.m_nIO2Addr = 1;
    RealtimePictureModel& model = picture.Model();
    model.ResetData();
    model.SetRunning(true);
    const long long samples = seconds * 1000LL / kPeriodMs;
    std::vector<float> d1(RtRing::kMaxTake), d2(RtRing::kMaxTake);
    std::vector<uint8_t> io(RtRing::kMaxTake);
    for (long long n = 0; n < samples; n += RtRing::kMaxTake) {
        for (int i = 0; i < RtRing::kMaxTake; ++i) {
            const double t = (n + i) * kPeriodMs / 1000.0;
            d1[i] = static_cast<float>(1500 * std::sin(t * 2.1) + 40 * std::sin(t * 97));
            d2[i] = static_cast<float>(80 * std::cos(t * 0.7));
            io[i] = static_cast<uint8_t>(static_cast<long long>(t * 3) % 2);
        }
        model.AppendSamples(d1.data(), io.data(), d2.data(), io.data(), RtRing::kMaxTake, n, kPeriodMs);
    }
    model.SetTimeScale(seconds * 100); // ten divisions: the whole recording is the visible window
    model.ScrollTo(0);
    QImage image(picture.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        picture.Paint(p);
    }
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["visible_samples"] = static_cast<double>(samples);
    state.counters["budget_ms"] = 5.0; // the goal of the two-hour window, held for every window
}
BENCHMARK(BM_PaintWindow)->Arg(10)->Arg(600)->Arg(7200)->Unit(benchmark::kMillisecond);

void BM_AppendWhilePainting(benchmark::State& state) {
    constexpr int kSeconds = 7200;
    CRealtimeTracePicture picture;
    picture.resize(541, 466);
    picture.CalcLayout();
    picture.m_nIO1Addr = picture.m_nIO2Addr = 1;
    RealtimePictureModel& model = picture.Model();
    model.ResetData();
    model.SetRunning(true);
    const long long samples = kSeconds * 1000LL / kPeriodMs;
    std::vector<float> d1(RtRing::kMaxTake), d2(RtRing::kMaxTake);
    std::vector<uint8_t> io(RtRing::kMaxTake);
    auto fill = [&](long long n) {
        for (int i = 0; i < RtRing::kMaxTake; ++i) {
            const double t = (n + i) * kPeriodMs / 1000.0;
            d1[i] = static_cast<float>(1500 * std::sin(t * 2.1));
            d2[i] = static_cast<float>(80 * std::cos(t * 0.7));
            io[i] = static_cast<uint8_t>(static_cast<long long>(t * 3) % 2);
        }
    };
    long long n = 0;
    for (; n < samples; n += RtRing::kMaxTake) {
        fill(n);
        model.AppendSamples(d1.data(), io.data(), d2.data(), io.data(), RtRing::kMaxTake, n, kPeriodMs);
    }
    model.SetTimeScale(kSeconds * 100);
    model.ScrollTo(0);
    std::atomic<bool> stop{false};
    std::atomic<long long> paints{0};
    std::thread painter([&] {
        // Painting an image off the GUI thread: the frame is built under the model's mutex as a paint does.
        QImage image(picture.size(), QImage::Format_RGB32);
        while (!stop) {
            QPainter p(&image);
            picture.Paint(p);
            ++paints;
        }
    });
    fill(0);
    for (auto _ : state) {
        model.AppendSamples(d1.data(), io.data(), d2.data(), io.data(), RtRing::kMaxTake, n, kPeriodMs);
        n += RtRing::kMaxTake;
        // Polls come every 40 ms; a millisecond apart still meets hundreds of paints.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
    stop = true;
    painter.join();
    state.counters["poll_wait_max_us"] = model.LongestSamplerWaitUs();
    state.counters["paints"] = static_cast<double>(paints);
}
BENCHMARK(BM_AppendWhilePainting)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithApplication(argc, argv);
}
