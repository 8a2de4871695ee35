#pragma once
// A chart of a fixed size with a bottom and a left standard axis, drawn offscreen, and mouse helpers.

#include "chartctrl/CChartAxis.h"
#include "chartctrl/CChartCtrl.h"
#include "chartctrl/CChartStandardAxis.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

inline QRgb Rgb(COLORREF c) {
    return qRgb(ChartGetR(c), ChartGetG(c), ChartGetB(c));
}

inline void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint p,
                      Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent event(type, QPointF(p), w.mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// Press, moves in steps and release: the way a real drag arrives.
inline void Drag(QWidget& w, Qt::MouseButton button, QPoint from, QPoint to) {
    SendMouse(w, QEvent::MouseButtonPress, button, from, button);
    for (int i = 1; i <= 4; ++i)
        SendMouse(w, QEvent::MouseMove, Qt::NoButton, from + (to - from) * i / 4, button);
    SendMouse(w, QEvent::MouseButtonRelease, button, to);
}

class ChartFixture : public testing::Test {
protected:
    void SetUp() override {
        chart.resize(600, 400);
        bottom = chart.CreateStandardAxis(BottomAxis);
        left = chart.CreateStandardAxis(LeftAxis);
        bottom->SetMinMax(0, 100);
        left->SetMinMax(0, 100);
    }
    QImage Image() { return *chart.GetMemoryDC(); }
    QPoint Pixel(double x, double y) const {
        return QPoint(bottom->ValueToScreen(x), left->ValueToScreen(y));
    }
    QPoint PlotCentre() const {
        const ChartRect r = chart.GetPlottingRect();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Range(CChartAxis* axis, double& min, double& max) const { axis->GetMinMax(min, max); }

    CChartCtrl chart;
    CChartStandardAxis* bottom = nullptr;
    CChartStandardAxis* left = nullptr;
};
