// The poll rhythm under load: the simulated drive paced at 115200 baud, the four monitor views polling ten
// ticked rows each (ten addresses per view), the real PollTimer, CommLock and scheduler.
//   tick_period: start-to-start interval after a tick that made no read (goal: mean 10.0 ms, p99 < 11 ms);
//                compare with bench_polltimer on the same machine, which shows the host's own wake-up jitter
//   quiet_tick_length: what such a tick costs inside the lock
//   read_tick:   length of a tick that reads all 40 addresses, against its floor
//                40 x (10 ms pause + line time)
#include "BenchFigures.h"
#include "BenchLink.h"
#include "BenchMain.h"
#include "BenchMonitorItems.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "model/CMainSampleDataManager.h"
#include "monitor/CInputSignalFormView.h"
#include "monitor/CMotionFormView.h"
#include "monitor/COutSignalFormView.h"
#include "monitor/CStatusFormView.h"
#include "platform/PollTimer.h"
#include "shell/Globals.h"
#include "shell/PollScheduler.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <mutex>

namespace {
constexpr int kBaud = 115200;
constexpr int kViews = 4;

struct Stats {
    double mean = 0, p99 = 0, max = 0;
    size_t count = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    s.count = v.size();
    s.mean = sum / static_cast<double>(v.size());
    s.p99 = v[v.size() * 99 / 100];
    s.max = v.back();
    return s;
}

} // namespace

static void BM_SchedulerUnderViewLoad(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        DriveSim sim(DriveSim::Options{"", kBaud});
        CommLock lock;
        g_hCommMutex = &lock;
        if (!bench::OpenLinkToSim(sim, state, kBaud))
            return;
        RecordingMessageSink messages; // the views have no interface texts here
        ScopedMessageSink scopedMessages(messages);
        CreateBenchMonitorItems();

        CStatusFormView status;
        CMotionFormView motion;
        CInputSignalFormView input;
        COutSignalFormView output;
        CMonitorFormView* views[kViews] = {&status, &motion, &input, &output};
        for (CMonitorFormView* v : views) {
            v->OnInitialUpdate();
            for (int row = 0; row < kBenchRowsPerView; ++row)
                v->list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
        }

        PollScheduler scheduler{{[] { return g_bOnlineMode != 0; }, [] { return g_bConnected != 0; }}};
        for (int i = 0; i < kViews; ++i)
            scheduler.setRow(kRowStatusView + i, {nullptr, [v = views[i]] { v->PollValues(); }});

        std::mutex m;
        std::vector<double> quietPeriods;
        std::vector<double> readTicks;
        std::vector<double>
            quietLengths; // what the scheduler itself costs, free of the host's wake-up jitter
        clock::time_point lastStart{};
        bool lastQuiet = false;
        g_nPollTick = 1; // start between two read ticks
        PollTimer timer;
        timer.start([&] {
            const long long tick = g_nPollTick.load();
            const auto start = clock::now();
            scheduler.TickUnderLock(lock);
            const auto end = clock::now();
            const bool quiet = tick % 50 != 0;
            std::lock_guard lk(m);
            if (lastStart != clock::time_point{} && lastQuiet)
                quietPeriods.push_back(std::chrono::duration<double, std::milli>(start - lastStart).count());
            const double length = std::chrono::duration<double, std::milli>(end - start).count();
            (quiet ? quietLengths : readTicks).push_back(length);
            lastStart = start;
            lastQuiet = quiet;
        });
        // The GUI thread waits in its event loop, as in the program, to take the views' updates.
        QEventLoop loop;
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        timer.stop();
        scheduler.Halt([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
        timer.shutdown();

        const Stats quiet = stats(quietPeriods);
        const Stats reads = stats(readTicks);
        const Stats quietLength = stats(quietLengths);
        // Every address of the four views read once, one register each.
        const double floor = kBenchRowsPerView * kViews * bench::ReadFloorMs(1, kBaud);
        state.counters["quiet_ticks"] = static_cast<double>(quiet.count);
        bench::ReportFloor(state, "tick_period_", quiet.mean, 10.0);
        bench::ReportBudget(state, "tick_period_p99_", quiet.p99, 11.0);
        state.counters["tick_period_max_ms"] = quiet.max;
        state.counters["quiet_tick_length_mean_us"] = quietLength.mean * 1000.0;
        state.counters["quiet_tick_length_p99_us"] = quietLength.p99 * 1000.0;
        state.counters["read_ticks"] = static_cast<double>(reads.count);
        bench::ReportFloor(state, "read_tick_", reads.mean, floor);
        state.counters["read_tick_max_ms"] = reads.max;

        CloseModbusContext();
        g_bConnected = 0;
        g_hCommMutex = nullptr;
        CMainSampleDataManager::DeleteInstance();
    }
}
BENCHMARK(BM_SchedulerUnderViewLoad)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    return bench::RunWithApplication(argc, argv);
}
