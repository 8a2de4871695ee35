// The poll tick's rhythm: mean period against the 10 ms period, and the 99th percentile against 11 ms, over a
// 10 s run (an idle callback).
#include "BenchFigures.h"
#include "platform/PollTimer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <mutex>
#include <vector>

static void BM_PollTimerPeriod(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::vector<double> periods;
        periods.reserve(1200);
        std::mutex m;
        clock::time_point last{};
        PollTimer timer;
        timer.start([&] {
            const auto now = clock::now();
            std::lock_guard lk(m);
            if (last != clock::time_point{})
                periods.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        std::this_thread::sleep_for(std::chrono::seconds(10));
        timer.shutdown();
        std::sort(periods.begin(), periods.end());
        double sum = 0;
        for (double p : periods)
            sum += p;
        state.counters["ticks"] = static_cast<double>(periods.size());
        bench::ReportFloor(state, "", sum / static_cast<double>(periods.size()), 10.0);
        bench::ReportBudget(state, "p99_", periods[periods.size() * 99 / 100], 11.0);
        state.counters["max_ms"] = periods.back();
    }
}
BENCHMARK(BM_PollTimerPeriod)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
