#pragma once
// An axis that maps the base-10 logarithm of the value linearly onto its pixels, with a tick at every
// power of ten. Its range and values must be above zero; a range that is not keeps the chart drawable
// but shows no decades.

#include "chartctrl/CChartAxis.h"

class CChartLogarithmicAxis : public CChartAxis {
public:
    CChartLogarithmicAxis() = default;

    double GetFirstTick() const { return m_dFirstTickValue; }

    double ScreenToValue(int pixel) const override;
    double GetFirstTickValue() const override;
    bool GetNextTickValue(double previous, double& next) const override;
    int GetTickPos(double value) const override;
    int ValueToScreenDiscrete(double value) const override;
    int ValueToScreenStandard(double value) const override;
    std::string GetTickLabel(double value) const override;
    void RefreshTickIncrement() override;
    void RefreshFirstTick() override;
    void GetScrollbarSteps(int& steps, int& position) const override;
    void SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) override;
    void PanAxis(int fromPixel, int toPixel) override;

private:
    // The visible range spans a decade count; a tenth of it in factors is one scroll step.
    double ScrollFactor() const;

    double m_dFirstTickValue = 1.0;
};
