#pragma once
// How a benchmark reports a figure for scripts/bench, and the floors of the exchanges on the line.
//
// A figure is a value in milliseconds against either a floor (the least the hardware allows: line time and
// the program's fixed pauses; goal ratio <= 1.10) or a budget (what the figure may take at most; goal
// ratio <= 1.00). It is reported through Google Benchmark counters named
//     <figure>value_ms    the value; for the unnamed figure ("") the time per iteration when absent
//     <figure>floor_ms    or <figure>budget_ms
//     <figure>ratio       value / floor or value / budget (scripts/bench computes it when absent)
// where <figure> is "" or a name ending in "_" (e.g. "read_tick_"), so one benchmark can report several.
// Other counters are shown by Google Benchmark but not put in the table.

#include <benchmark/benchmark.h>
#include <string>

namespace bench {

// One frame at 60 Hz: a paint that fits keeps a moving cursor or a scrolling curve smooth.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// What a user waits for after a click before the program feels slow.
constexpr double kResponseBudgetMs = 100.0;
// The pause before every read (link layer).
constexpr double kPauseBeforeReadMs = 10.0;

// Time of n bytes on the line at 10 bits each; 0 when the line is not paced (baud 0).
inline double LineMs(double bytes, int baud) {
    return baud > 0 ? bytes * 10.0 * 1000.0 / baud : 0.0;
}
// The floors count the frames' bytes only: the simulated drive paces bytes, not the 3.5-character silences
// between frames (which libmodbus does not wait for either), so a floor with them would not be one.
// One read of `registers` holding registers (function 3): the pause, 8 request bytes, 5 + 2n reply bytes.
inline double ReadFloorMs(int registers, int baud) {
    return kPauseBeforeReadMs + LineMs(8 + 5 + 2.0 * registers, baud);
}
// One write of `registers` registers (function 16): 9 + 2n request bytes, 8 reply bytes, no pause.
inline double WriteFloorMs(int registers, int baud) {
    return LineMs(9 + 2.0 * registers + 8, baud);
}

inline void ReportFloor(benchmark::State& state, const std::string& figure, double valueMs, double floorMs) {
    state.counters[figure + "value_ms"] = valueMs;
    state.counters[figure + "floor_ms"] = floorMs;
    state.counters[figure + "ratio"] = floorMs > 0 ? valueMs / floorMs : 0;
}
inline void ReportBudget(benchmark::State& state, const std::string& figure, double valueMs,
                         double budgetMs) {
    state.counters[figure + "value_ms"] = valueMs;
    state.counters[figure + "budget_ms"] = budgetMs;
    state.counters[figure + "ratio"] = budgetMs > 0 ? valueMs / budgetMs : 0;
}

} // namespace bench
