#pragma once
// A linear axis with ticks at the multiples of an increment of 1, 2 or 5 times a power of ten chosen from
// the axis length (or fixed by the client), labelled with as many decimals as the increment needs.

#include "chartctrl/CChartAxis.h"

class CChartStandardAxis : public CChartAxis {
public:
    CChartStandardAxis() = default;

    // automatic false fixes the increment and takes the decimals from it (50 -> 0, 0.25 -> 1, 0.05 -> 2).
    void SetTickIncrement(bool automatic, double increment);
    void SetDecimals(int decimals) { m_iDecimals = decimals; }
    double GetTickIncrement() const { return m_dTickIncrement; }
    int GetDecimals() const { return m_iDecimals; }
    double GetFirstTick() const { return m_dFirstTickValue; }

    double GetFirstTickValue() const override;
    bool GetNextTickValue(double previous, double& next) const override;
    int GetTickPos(double value) const override;
    int ValueToScreenDiscrete(double value) const override;
    std::string GetTickLabel(double value) const override;
    void RefreshTickIncrement() override;
    void RefreshFirstTick() override;

private:
    double m_dFirstTickValue = 0;
    double m_dTickIncrement = 1.0;
    int m_iDecimals = 0;
};
