// One full paint of the trace picture into an offscreen image: three data channels and three IO channels of
// a full 16-bit capture (1000 samples each), at the size the trace dialog gives the picture; once unzoomed
// and once zoomed in with the measurement cursors' window closed. A frame at 60 Hz is 16.7 ms.
#include "trace/CTracePicture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
