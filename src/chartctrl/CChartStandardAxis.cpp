#include "chartctrl/CChartStandardAxis.h"

#include "chartctrl/ChartNumber.h"

#include <cmath>

namespace {
// Loops that step a value towards a bound stop when the step no longer changes it.
constexpr int kMaxSteps = 8;
} // namespace

void CChartStandardAxis::SetTickIncrement(bool automatic, double increment) {
    m_bAutoTicks = automatic;
    if (automatic)
        return;
    m_dTickIncrement = increment;
    if (increment > 0 && std::isfinite(increment)) {
        const int p = static_cast<int>(std::floor(std::log10(increment)));
        m_iDecimals = p < 0 ? -p : 0;
    }
}

double CChartStandardAxis::GetFirstTickValue() const {
    return m_bDiscrete ? m_dFirstTickValue - m_dTickIncrement : m_dFirstTickValue;
}

bool CChartStandardAxis::GetNextTickValue(double previous, double& next) const {
    if (m_dTickIncrement == 0)
        return false;
    next = previous + m_dTickIncrement;
    // Ticks accumulate rounding errors; the last one may land a hair above the maximum.
    return next <= m_MaxValue + std::fabs(m_dTickIncrement) * 1e-9;
}

int CChartStandardAxis::GetTickPos(double value) const {
    return ValueToScreenStandard(value);
}

int CChartStandardAxis::ValueToScreenDiscrete(double value) const {
    if (m_dTickIncrement == 0)
        return ValueToScreenStandard(value);
    // The interval at or below the value, negative values included; a value a hair below a tick counts
    // as on it.
    const double k = std::floor((value + 1e-10) / m_dTickIncrement);
    return ValueToScreenStandard(k * m_dTickIncrement + m_dTickIncrement / 2);
}

std::string CChartStandardAxis::GetTickLabel(double value) const {
    return FormatFixed(value, m_iDecimals);
}

void CChartStandardAxis::RefreshTickIncrement() {
    if (!m_bAutoTicks)
        return;
    if (m_MaxValue == m_MinValue) {
        m_dTickIncrement = 0;
        return;
    }
    const int spacing = m_bIsHorizontal ? 30 : 20;
    const int n = std::abs(m_EndPos - m_StartPos) / spacing;
    if (n == 0)
        return;
    const double raw = (m_MaxValue - m_MinValue) / n;
    const int p = static_cast<int>(std::floor(std::log10(raw)));
    const double b = std::pow(10.0, p);
    const int d = p < 0 ? -p : 0;
    if (raw <= b) {
        m_dTickIncrement = b;
        m_iDecimals = d;
    } else if (raw <= 2 * b) {
        m_dTickIncrement = 2 * b;
        m_iDecimals = d;
    } else if (raw <= 5 * b) {
        m_dTickIncrement = 5 * b;
        m_iDecimals = d;
    } else {
        m_dTickIncrement = 10 * b;
        m_iDecimals = d > 0 ? d - 1 : 0;
    }
}

void CChartStandardAxis::RefreshFirstTick() {
    const double inc = m_dTickIncrement;
    const double min = m_MinValue;
    if (inc == 0 || !std::isfinite(inc)) {
        m_dFirstTickValue = min;
        return;
    }
    if (min == 0) {
        m_dFirstTickValue = 0;
        return;
    }
    double f = std::trunc(min / inc) * inc;
    if (min > 0) {
        for (int i = 0; i < kMaxSteps && f < min && f + inc != f; ++i)
            f += inc;
    } else {
        for (int i = 0; i < kMaxSteps && min < f && f - inc != f; ++i)
            f -= inc;
        if (f != min)
            f += inc;
    }
    m_dFirstTickValue = f;
}
