// The poll tick's rhythm: mean period and 99th percentile over a 10 s run (an idle callback).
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
        state.counters["mean_ms"] = sum / static_cast<double>(periods.size());
        state.counters["p99_ms"] = periods[periods.size() * 99 / 100];
        state.counters["max_ms"] = periods.back();
    }
}
BENCHMARK(BM_PollTimerPeriod)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
