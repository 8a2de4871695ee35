#pragma once
// A series of plain (X, Y) points: separate X and Y arrays in and out, per-point access, and the Bezier
// control points of a smooth curve through the points. Line, points, surface and bar series build on it.

#include "chartctrl/CChartSerieBase.h"
#include "chartctrl/SChartXYPoint.h"

#include <cstdint>
#include <vector>

class CChartXYSerie : public CChartSerieBase<SChartXYPoint> {
public:
    explicit CChartXYSerie(CChartCtrl* parent);

    using CChartSerieBase<SChartXYPoint>::AddPoint;
    using CChartSerieBase<SChartXYPoint>::AddPoints;
    using CChartSerieBase<SChartXYPoint>::SetPoints;

    void AddPoint(double x, double y);
    void AddPoints(const double* xValues, const double* yValues, unsigned count);
    void AddWordPoints(const unsigned short* xValues, const unsigned short* yValues, unsigned count);
    void SetPoints(const double* xValues, const double* yValues, unsigned count);

    double GetXPointValue(unsigned index) const;
    double GetYPointValue(unsigned index) const;
    // Changes one coordinate, sorts the points again and fits the axes to the new extent.
    void SetXPointValue(unsigned index, double x);
    void SetYPointValue(unsigned index, double y);
    void SetPointTag(unsigned index, std::uint32_t tag);
    std::uint32_t GetPointTag(unsigned index) const;

    // Knots are the points first to end - 1; segment i runs from knot i through the control points
    // firstControl[i] and secondControl[i] to knot i + 1. Empty without at least two knots.
    void GetBezierControlPoints(unsigned first, unsigned end, std::vector<SChartXYPoint>& knots,
                                std::vector<SChartXYPoint>& firstControl,
                                std::vector<SChartXYPoint>& secondControl) const;
    static void BezierControlPoints(const std::vector<SChartXYPoint>& knots,
                                    std::vector<SChartXYPoint>& firstControl,
                                    std::vector<SChartXYPoint>& secondControl);
    // The tridiagonal system of the first control points (diagonal 2, 4 ... 4, 2; off-diagonals 1).
    static std::vector<double> SolveControlPoints(const std::vector<double>& rhs);

private:
    void AfterPointChanged();
};
