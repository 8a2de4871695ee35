#pragma once
// Wizard page 2, the overload data: the motor's five overload values and a chart of the motor's and the
// drive's overload protection curves (time over load, logarithmic time axis). A build timer creates the
// chart's 82 series a few at a time after the page opens; the wizard draws the curves once it is ready.

#include "motor/MotorWizardPage.h"

#include <QBasicTimer>
#include <array>

class CChartCtrl;
class CChartLineSerie;

class CMotorInstallSub2Dlg : public MotorWizardPage {
    Q_OBJECT
public:
    static constexpr int IDD = 429;
    enum ControlId {
        IDC_BASE = 2276,
        IDC_MIDDLE1 = 2277,
        IDC_MIDDLE2 = 2278,
        IDC_TIME1 = 2279,
        IDC_TIME2 = 2280,
        IDC_MOTOR_LABEL = 2308,
        IDC_DRIVE_LABEL = 2309,
        IDC_CHART = 2342,
        IDC_REFRESH = 2343,
        IDC_MOTOR_SWATCH = 2419,
        IDC_DRIVE_SWATCH = 2420,
    };
    static constexpr int kBuildSteps = 83;
    static constexpr int kBuildTimerMs = 10;

    explicit CMotorInstallSub2Dlg(QWidget* parent = nullptr);

    // One step of the chart build; the last one marks the chart ready and stops the timer.
    void OnTimer();
    void DrawMotorOverloadCurve();
    void DrawDriveOverloadCurve();
    void OnRefreshCurve();
    CChartCtrl* Chart() const { return m_chart; }

    int m_bChartReady = 0;
    int m_nBuildStep = 0;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    int m_bCurvesDrawn = 0;
    double m_dDriveRatedCurrent = 0;
    double m_dDriveMaxCurrent = 0;
    int m_nDriveBasePercent = 0;
    int m_nDriveMiddlePercent = 0;
    int m_nDriveTime1 = 0;
    int m_nDriveTime2 = 0;
    double m_dMotorRatedCurrent = 0;

    CChartLineSerie* m_pMiddle1Vertical = nullptr;
    CChartLineSerie* m_pMiddle2Vertical = nullptr;
    CChartLineSerie* m_pMiddle1Horizontal = nullptr;
    CChartLineSerie* m_pMiddle2Horizontal = nullptr;
    CChartLineSerie* m_pMotorCurve = nullptr;
    CChartLineSerie* m_pDriveCurve = nullptr;
    std::array<std::array<CChartLineSerie*, 9>, 4> m_pTimeGrid{};
    std::array<std::array<CChartLineSerie*, 10>, 4> m_pLoadGrid{};

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupChart();
    void ScaleControls(int width, int height);
    // Ends a drawing begun with the chart's refresh disabled: one redraw, and the page repainted at once.
    void RepaintAndRefresh();

    CChartCtrl* m_chart;
    QBasicTimer m_buildTimer;
};
