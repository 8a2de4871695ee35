#include "chartctrl/CChartLogarithmicAxis.h"

#include "chartctrl/ChartNumber.h"

#include <algorithm>
#include <cmath>

namespace {
// Logarithms of exact powers of ten may come out a hair off the whole number.
int WholeLog10(double value) {
    const double q = std::log10(value);
    const double r = std::round(q);
    return static_cast<int>(std::fabs(q - r) < 1e-9 ? r : std::trunc(q));
}

constexpr int kChartLogarithmicAxisMaxScrollSteps = 1 << 24;
} // namespace

double CChartLogarithmicAxis::ScreenToValue(int pixel) const {
    const int length = GetAxisLength();
    if (m_MaxValue == m_MinValue || length == 0)
        return m_MinValue;
    const int d = PixelFromMinimum(pixel);
    const double logMin = std::log10(m_MinValue);
    const double logMax = std::log10(m_MaxValue);
    return std::pow(10.0, logMin + (logMax - logMin) * d / length);
}

int CChartLogarithmicAxis::ValueToScreenStandard(double value) const {
    const double logMin = std::log10(m_MinValue);
    const double logMax = std::log10(m_MaxValue);
    if (logMax == logMin)
        return OffsetToPixel(0);
    return OffsetToPixel(std::floor(GetAxisLength() * (std::log10(value) - logMin) / (logMax - logMin)));
}

int CChartLogarithmicAxis::ValueToScreenDiscrete(double value) const {
    const double lo = std::pow(10.0, std::floor(std::log10(value)));
    const double hi = std::pow(10.0, std::floor(std::log10(10 * value)));
    const int p1 = ValueToScreenStandard(lo);
    const int p2 = ValueToScreenStandard(hi);
    return p1 + (p2 - p1) / 2;
}

double CChartLogarithmicAxis::GetFirstTickValue() const {
    return m_bDiscrete ? m_dFirstTickValue / 10 : m_dFirstTickValue;
}

bool CChartLogarithmicAxis::GetNextTickValue(double previous, double& next) const {
    next = previous * 10;
    return next <= m_MaxValue * (1 + 1e-9);
}

int CChartLogarithmicAxis::GetTickPos(double value) const {
    return ValueToScreenStandard(value);
}

std::string CChartLogarithmicAxis::GetTickLabel(double value) const {
    const double q = std::log10(value);
    const int decimals = q >= 0 || !std::isfinite(q) ? 0 : -WholeLog10(value);
    return FormatFixed(value, decimals);
}

void CChartLogarithmicAxis::RefreshTickIncrement() {}

void CChartLogarithmicAxis::RefreshFirstTick() {
    if (m_MinValue > 0 && std::isfinite(m_MinValue))
        m_dFirstTickValue = std::pow(10.0, WholeLog10(m_MinValue));
    else
        m_dFirstTickValue = m_MinValue;
}

double CChartLogarithmicAxis::ScrollFactor() const {
    return std::pow(m_MaxValue / m_MinValue, 0.1);
}

void CChartLogarithmicAxis::GetScrollbarSteps(int& steps, int& position) const {
    double seriesMin = 0;
    double seriesMax = 0;
    GetSeriesMinMax(seriesMin, seriesMax);
    if (m_MaxValue - m_MinValue == 0 || seriesMax - seriesMin == 0 || seriesMin <= 0 || m_MinValue <= 0) {
        steps = 1;
        position = 1;
        return;
    }
    const double logF = std::log(ScrollFactor());
    const double s = std::ceil(std::log(seriesMax / seriesMin) / logF - 1e-9);
    steps = s >= 1 ? static_cast<int>(std::min(s, double(kChartLogarithmicAxisMaxScrollSteps))) : 1;
    position = static_cast<int>(std::clamp(std::log(m_MinValue / seriesMin) / logF,
                                           -double(kChartLogarithmicAxisMaxScrollSteps),
                                           double(kChartLogarithmicAxisMaxScrollSteps)));
}

void CChartLogarithmicAxis::SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) {
    if (m_MinValue <= 0 || m_MaxValue <= 0)
        return;
    const double g = std::pow(ScrollFactor(), currentStep - previousStep);
    if (scrollInverted)
        SetZoomMinMax(m_MinValue / g, m_MaxValue / g);
    else
        SetZoomMinMax(m_MinValue * g, m_MaxValue * g);
}

void CChartLogarithmicAxis::PanAxis(int fromPixel, int toPixel) {
    const double r = ScreenToValue(fromPixel) / ScreenToValue(toPixel);
    if (!(r > 0) || !std::isfinite(r))
        return;
    SetZoomMinMax(m_MinValue * r, m_MaxValue * r);
}
