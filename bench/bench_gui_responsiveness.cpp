// How long the GUI thread's event loop is kept from running while the main frame polls: the real frame
// with its status panel and the four views, ten ticked rows each, against the simulated drive paced at
// 115200 baud. A 1 ms timer on the GUI thread measures the gaps between its runs; everything beyond the
// 1 ms is time the loop was blocked (goal: under 5 ms). The gaps include the host preempting the thread,
// which the idle run shows alone; so every function the poll thread hands over to the GUI thread (window
// updates of the panel and the views) is also timed where it runs (handover_*): that is the time polling
// itself takes from the loop.
//   polling: the poll timer runs (view ticks, the panel's reads, their window updates)
//   idle:    the same window with the poll timer stopped, for the host's own jitter
#include "BenchFigures.h"
#include "BenchLink.h"
#include "BenchMain.h"
#include "BenchMonitorItems.h"
#include "app/CMainFrame.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"
#include "model/CMainSampleDataManager.h"
#include "monitor/CMonitorFormView.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <utility>

namespace {
constexpr int kBaud = 115200;
constexpr auto kRun = std::chrono::seconds(20);
// The longest the GUI thread's loop may be kept from running.
constexpr double kBlockedBudgetMs = 5.0;

// Times the hand-overs from other threads: they arrive as queued meta-calls.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::MetaCall || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        const auto start = std::chrono::steady_clock::now();
        const bool result = QApplication::notify(receiver, event);
        m_handovers.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        --m_depth;
        return result;
    }
    std::vector<double> takeHandovers() { return std::exchange(m_handovers, {}); }

private:
    int m_depth = 0;
    std::vector<double> m_handovers;
};

void measure(benchmark::State& state, bool polling) {
    using clock = std::chrono::steady_clock;
    DriveSim sim(DriveSim::Options{"", kBaud});
    if (!bench::OpenLinkToSim(sim, state, kBaud))
        return;
    g_hCommMutex = new CommLock;
    RecordingMessageSink messages; // no interface files here: their messages go nowhere
    ScopedMessageSink scopedMessages(messages);
    CreateBenchMonitorItems();
    {
        CMainFrame frame;
        frame.resize(1200, 800);
        frame.show();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                if (auto* view = qobject_cast<CMonitorFormView*>(frame.Pane(r, c)))
                    for (int row = 0; row < kBenchRowsPerView; ++row)
                        view->list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
        if (!polling)
            frame.StopPollTimer();
        // The first layout and paint of the window, and the first ticks, are not what is measured.
        {
            QEventLoop warmUp;
            QTimer::singleShot(2000, &warmUp, &QEventLoop::quit);
            warmUp.exec();
        }

        std::vector<double> gaps;
        clock::time_point last = clock::now();
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const auto now = clock::now();
            gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        const long long firstTick = g_nPollTick.load();
        auto* app = static_cast<TimingApplication*>(QCoreApplication::instance());
        app->takeHandovers();
        for (auto _ : state) {
            last = clock::now();
            probe.start(1);
            QEventLoop loop;
            QTimer::singleShot(kRun, &loop, &QEventLoop::quit);
            loop.exec();
            probe.stop();
        }
        std::vector<double> handovers = app->takeHandovers();
        std::sort(gaps.begin(), gaps.end());
        std::sort(handovers.begin(), handovers.end());
        double sum = 0;
        for (double g : gaps)
            sum += g;
        state.counters["probes"] = static_cast<double>(gaps.size());
        state.counters["gap_mean_ms"] = gaps.empty() ? 0 : sum / static_cast<double>(gaps.size());
        bench::ReportBudget(state, "blocked_p99_", gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100] - 1.0,
                            kBlockedBudgetMs);
        state.counters["blocked_p999_ms"] = gaps.empty() ? 0 : gaps[gaps.size() * 999 / 1000] - 1.0;
        state.counters["blocked_max_ms"] = gaps.empty() ? 0 : gaps.back() - 1.0;
        state.counters["handovers"] = static_cast<double>(handovers.size());
        bench::ReportBudget(state, "handover_p99_",
                            handovers.empty() ? 0 : handovers[handovers.size() * 99 / 100], kBlockedBudgetMs);
        state.counters["handover_max_ms"] = handovers.empty() ? 0 : handovers.back();
        state.counters["ticks"] = static_cast<double>(g_nPollTick.load() - firstTick);
        state.counters["requests"] = static_cast<double>(sim.log().size());
    }
    CloseModbusContext();
    g_bConnected = 0;
    g_bOnlineMode = 0;
    delete g_hCommMutex;
    g_hCommMutex = nullptr;
    CMainSampleDataManager::DeleteInstance();
}
} // namespace

static void BM_GuiLoopWhilePolling(benchmark::State& state) {
    measure(state, true);
}
static void BM_GuiLoopIdle(benchmark::State& state) {
    measure(state, false);
}
BENCHMARK(BM_GuiLoopWhilePolling)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GuiLoopIdle)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    return bench::RunWithApplication<TimingApplication>(argc, argv);
}
