// One full drawing of a chart with a 100,000-point line series into the control's chart image
// (offscreen), as a redraw after a zoom, a pan or a new curve makes it: within a response to a click. And the
// paint of the kept image alone, within a frame.
#include "BenchFigures.h"
#include "BenchMain.h"
#include "chartctrl/CChartAxis.h"
#include "chartctrl/CChartCtrl.h"
#include "chartctrl/CChartLegend.h"
#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartStandardAxis.h"
#include "chartctrl/CChartTitle.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr unsigned kPoints = 100000;

// A noisy sine, the shape of a recorded signal.
void Fill(CChartLineSerie* line) {
    std::vector<double> xs(kPoints), ys(kPoints);
    unsigned noise = 12345;
    for (unsigned i = 0; i < kPoints; ++i) {
        noise = noise * 1103515245u + 12345u;
        xs[i] = i;
        ys[i] = 1000 * std::sin(i * 2e-4) + static_cast<double>((noise >> 16) % 200) - 100;
    }
    line->AddPoints(xs.data(), ys.data(), kPoints);
}

// range(0): line width; range(1): 1 with shadow; range(2): visible part in per mille of the points.
void BM_FullRedraw100kLine(benchmark::State& state) {
    CChartCtrl chart;
    chart.resize(800, 600);
    chart.GetTitle()->AddString("100,000 points");
    chart.GetLegend()->SetVisible(true);
    CChartStandardAxis* bottom = chart.CreateStandardAxis(BottomAxis);
    CChartStandardAxis* left = chart.CreateStandardAxis(LeftAxis);
    bottom->SetAutomatic(true);
    left->SetAutomatic(true);
    CChartLineSerie* line = chart.CreateLineSerie();
    line->SetName("signal");
    line->SetWidth(static_cast<int>(state.range(0)));
    line->EnableShadow(state.range(1) != 0);
    Fill(line);
    bottom->SetZoomMinMax(0, kPoints * state.range(2) / 1000.0);
    for (auto _ : state) {
        chart.RefreshCtrl();
        benchmark::DoNotOptimize(chart.GetMemoryDC());
    }
    state.counters["points"] = kPoints;
    state.counters["budget_ms"] = bench::kResponseBudgetMs;
}
BENCHMARK(BM_FullRedraw100kLine)
    ->ArgNames({"width", "shadow", "visible_permille"})
    ->Args({1, 0, 1000})
    ->Args({2, 1, 1000})
    ->Args({1, 0, 10})
    ->Unit(benchmark::kMillisecond);

// The paint a moving cursor or rubber band causes: the chart image copied, nothing redrawn.
void BM_PaintFromImage(benchmark::State& state) {
    CChartCtrl chart;
    chart.resize(800, 600);
    chart.CreateStandardAxis(BottomAxis)->SetAutomatic(true);
    chart.CreateStandardAxis(LeftAxis)->SetAutomatic(true);
    Fill(chart.CreateLineSerie());
    QImage screen(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        chart.render(&screen);
        benchmark::DoNotOptimize(screen.bits());
    }
    state.counters["budget_ms"] = bench::kFrameBudgetMs;
}
BENCHMARK(BM_PaintFromImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithApplication(argc, argv);
}
