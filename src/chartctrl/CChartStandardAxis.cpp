#include "chartctrl/CChartStandardAxis.h"

#include "chartctrl/ChartNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    // Ticks accumulate rounding errors; the last one may land a hair above the maximum (which, at the
    // largest doubles, is the maximum itself).
    const double slack = m_MaxValue + std::fabs(m_dTickIncrement) * 1e-9;
    return std::isfinite(next) && next <= (std::isfinite(slack) ? slack : m_MaxValue);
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
    double raw = (m_MaxValue - m_MinValue) / n;
    // A range wider than the largest double: its step in halves, at most the largest double.
    if (!std::isfinite(raw))
        raw = std::min((m_MaxValue / 2 - m_MinValue / 2) / n * 2, std::numeric_limits<double>::max());
    if (!(raw > 0) || !std::isfinite(raw))
        return;
    const int p = static_cast<int>(std::floor(std::log10(raw)));
    const double b = std::pow(10.0, p);
    const int d = p < 0 ? -p : 0;
    // 2, 5 and 10 times the decade stay finite: at the top decade the step is the largest double.
    const auto step = [](double v) { return std::min(v, std::numeric_limits<double>::max()); };
    if (raw <= b) {
        m_dTickIncrement = b;
        m_iDecimals = d;
    } else if (raw <= 2 * b) {
        m_dTickIncrement = step(2 * b);
        m_iDecimals = d;
    } else if (raw <= 5 * b) {
        m_dTickIncrement = step(5 * b);
        m_iDecimals = d;
    } else {
        m_dTickIncrement = step(10 * b);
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
        for (int i = 0; i < kMaxSteps && f < min && f + inc != f; ++i) {
            if (!std::isfinite(f + inc)) { // no tick above the minimum is a double
                f = min;
                break;
            }
            f += inc;
        }
    } else {
        for (int i = 0; i < kMaxSteps && min < f && f - inc != f; ++i) {
            // The tick below would lie beyond every double, so below the minimum: f is the first.
            if (!std::isfinite(f - inc)) {
                m_dFirstTickValue = f;
                return;
            }
            f -= inc;
        }
        if (f != min)
            f += inc;
    }
    m_dFirstTickValue = f;
}
