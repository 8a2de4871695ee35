#include "chartctrl/CChartXYSerie.h"

CChartXYSerie::CChartXYSerie(CChartCtrl* parent) : CChartSerieBase<SChartXYPoint>(parent) {}

void CChartXYSerie::AddPoint(double x, double y) {
    CChartSerieBase<SChartXYPoint>::AddPoint(SChartXYPoint(x, y));
}

void CChartXYSerie::AddPoints(const double* xValues, const double* yValues, unsigned count) {
    std::vector<SChartXYPoint> points(count);
    for (unsigned i = 0; i < count; ++i)
        points[i] = SChartXYPoint(xValues[i], yValues[i]);
    CChartSerieBase<SChartXYPoint>::AddPoints(points.data(), count);
}

void CChartXYSerie::AddWordPoints(const unsigned short* xValues, const unsigned short* yValues,
                                  unsigned count) {
    std::vector<SChartXYPoint> points(count);
    for (unsigned i = 0; i < count; ++i)
        points[i] = SChartXYPoint(xValues[i], yValues[i]);
    CChartSerieBase<SChartXYPoint>::AddPoints(points.data(), count);
}

void CChartXYSerie::SetPoints(const double* xValues, const double* yValues, unsigned count) {
    std::vector<SChartXYPoint> points(count);
    for (unsigned i = 0; i < count; ++i)
        points[i] = SChartXYPoint(xValues[i], yValues[i]);
    CChartSerieBase<SChartXYPoint>::SetPoints(points.data(), count);
}

double CChartXYSerie::GetXPointValue(unsigned index) const {
    return m_vPoints.GetAt(index).X;
}

double CChartXYSerie::GetYPointValue(unsigned index) const {
    return m_vPoints.GetAt(index).Y;
}

void CChartXYSerie::AfterPointChanged() {
    m_vPoints.SortPoints();
    m_vPoints.RefreshMinMax();
    RefreshAutoAxes(true);
}

void CChartXYSerie::SetXPointValue(unsigned index, double x) {
    if (index >= GetPointsCount())
        return;
    m_vPoints.ElementAt(index).X = x;
    AfterPointChanged();
}

void CChartXYSerie::SetYPointValue(unsigned index, double y) {
    if (index >= GetPointsCount())
        return;
    m_vPoints.ElementAt(index).Y = y;
    AfterPointChanged();
}

void CChartXYSerie::SetPointTag(unsigned index, std::uint32_t tag) {
    if (index >= GetPointsCount())
        return;
    m_vPoints.ElementAt(index).Tag = tag;
}

std::uint32_t CChartXYSerie::GetPointTag(unsigned index) const {
    return m_vPoints.GetAt(index).Tag;
}

void CChartXYSerie::GetBezierControlPoints(unsigned first, unsigned end, std::vector<SChartXYPoint>& knots,
                                           std::vector<SChartXYPoint>& firstControl,
                                           std::vector<SChartXYPoint>& secondControl) const {
    knots.clear();
    end = std::min(end, GetPointsCount());
    for (unsigned i = first; i < end; ++i)
        knots.push_back(m_vPoints.GetAt(i));
    BezierControlPoints(knots, firstControl, secondControl);
    if (firstControl.empty())
        knots.clear();
}

std::vector<double> CChartXYSerie::SolveControlPoints(const std::vector<double>& rhs) {
    const size_t n = rhs.size();
    std::vector<double> x(n);
    if (n == 0)
        return x;
    std::vector<double> t(n);
    double b = 2.0;
    x[0] = rhs[0] / b;
    for (size_t i = 1; i < n; ++i) {
        t[i] = 1 / b;
        b = (i < n - 1 ? 4.0 : 2.0) - t[i];
        x[i] = (rhs[i] - x[i - 1]) / b;
    }
    for (size_t i = 1; i < n; ++i)
        x[n - i - 1] -= t[n - i] * x[n - i];
    return x;
}

void CChartXYSerie::BezierControlPoints(const std::vector<SChartXYPoint>& knots,
                                        std::vector<SChartXYPoint>& firstControl,
                                        std::vector<SChartXYPoint>& secondControl) {
    firstControl.clear();
    secondControl.clear();
    if (knots.size() < 2)
        return;
    const size_t n = knots.size() - 1;
    if (n == 1) {
        // One segment: the control points at a third and two thirds make it a straight line.
        const SChartXYPoint& k0 = knots[0];
        const SChartXYPoint& k1 = knots[1];
        firstControl.emplace_back((2 * k0.X + k1.X) / 3, (2 * k0.Y + k1.Y) / 3);
        secondControl.emplace_back((k0.X + 2 * k1.X) / 3, (k0.Y + 2 * k1.Y) / 3);
        return;
    }
    auto solve = [&](auto coord) {
        std::vector<double> rhs(n);
        for (size_t i = 1; i + 1 < n; ++i)
            rhs[i] = 4 * coord(knots[i]) + 2 * coord(knots[i + 1]);
        rhs[0] = coord(knots[0]) + 2 * coord(knots[1]);
        rhs[n - 1] = 3 * coord(knots[n - 1]);
        return SolveControlPoints(rhs);
    };
    const std::vector<double> ax = solve([](const SChartXYPoint& p) { return p.X; });
    const std::vector<double> ay = solve([](const SChartXYPoint& p) { return p.Y; });
    for (size_t i = 0; i < n; ++i)
        firstControl.emplace_back(ax[i], ay[i]);
    for (size_t i = 0; i + 1 < n; ++i)
        secondControl.emplace_back(2 * knots[i + 1].X - ax[i + 1], 2 * knots[i + 1].Y - ay[i + 1]);
    secondControl.emplace_back((knots[n].X + ax[n - 1]) / 2, (knots[n].Y + ay[n - 1]) / 2);
}
