#pragma once
// The base of every chart axis. It keeps the visible and the un-zoomed range, fits the range to the series
// registered with it, converts values to pixels and back, zooms, pans and scrolls, reserves its margin
// around the plotting rectangle and draws its line, ticks, labels and title. The scales differ in their
// ticks and in the value-to-pixel mapping (CChartStandardAxis, CChartLogarithmicAxis,
// CChartDateTimeAxis). An axis owns its grid, its title and its scroll bar; the series registered with it
// are not its own.

#include "chartctrl/ChartTypes.h"

#include <QSize>
#include <list>
#include <string>

class CChartAxisLabel;
class CChartCtrl;
class CChartGrid;
class CChartScrollBar;
class CChartSerie;
class QPainter;

class CChartAxis {
    friend class CChartCtrl;

public:
    CChartAxis();
    virtual ~CChartAxis();
    CChartAxis(const CChartAxis&) = delete;
    CChartAxis& operator=(const CChartAxis&) = delete;

    // Operations of the scales.
    virtual void SetDiscrete(bool discrete);
    virtual double ScreenToValue(int pixel) const;
    virtual double GetFirstTickValue() const = 0;
    // The tick after previous; false when there is none within the range.
    virtual bool GetNextTickValue(double previous, double& next) const = 0;
    virtual int GetTickPos(double value) const = 0;
    virtual int ValueToScreenDiscrete(double value) const = 0;
    virtual int ValueToScreenStandard(double value) const;
    virtual std::string GetTickLabel(double value) const = 0;
    virtual void RefreshTickIncrement() = 0;
    virtual void RefreshFirstTick() = 0;
    virtual void GetScrollbarSteps(int& steps, int& position) const;
    virtual void SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted);
    virtual void PanAxis(int fromPixel, int toPixel);
    virtual void SetZoomMinMax(double min, double max);

    // Pixel of a value: the middle of the axis while the range is empty.
    int ValueToScreen(double value) const;
    int GetAxisLength() const;
    int GetStartPixel() const { return m_StartPos; }
    int GetEndPixel() const { return m_EndPos; }

    // Range. SetMinMax sets the visible and the un-zoomed range and redraws.
    void SetMinMax(double min, double max);
    void GetMinMax(double& min, double& max) const;
    // Automatic mode: 0 manual, 1 the full range of the series, 2 the range of their visible points.
    void SetAutomatic(bool automatic);
    void SetAutomaticMode(int mode);
    int GetAutomaticMode() const { return m_nAutoMode; }
    void UndoZoom();

    // Appearance; each redraws the control.
    void SetVisible(bool visible);
    void SetInverted(bool inverted);
    void SetTextColor(COLORREF colour);
    void SetAxisColor(COLORREF colour);
    void SetFont(int size, const std::string& face);
    void SetMarginSize(bool automatic, int size);
    bool IsVisible() const { return m_bIsVisible; }
    bool IsInverted() const { return m_bIsInverted; }
    bool IsDiscrete() const { return m_bDiscrete; }
    bool IsHorizontal() const { return m_bIsHorizontal; }
    bool IsSecondary() const { return m_bIsSecondary; }
    bool IsAutomaticTicks() const { return m_bAutoTicks; }
    CChartAxisLabel* GetAxisLabel() const { return m_pAxisLabel; }
    CChartGrid* GetGrid() const { return m_pAxisGrid; }
    CChartCtrl* GetParentCtrl() const { return m_pParentCtrl; }

    // Series registered with the axis (not owned).
    void AttachSerie(CChartSerie* serie);
    void DetachSerie(CChartSerie* serie);
    // The range over the registered series; 0, 0 when none reports one.
    bool GetSeriesMinMax(double& min, double& max) const;
    bool GetSeriesScreenMinMax(double& min, double& max) const;
    void RefreshAutoAxis();
    void RefreshScreenAutoAxis();

    // Scroll bar; each does nothing while the axis has none.
    void RefreshScrollBar();
    void PlaceScrollBar();
    void EnableScrollBar(bool enabled);
    void SetAutoHideScrollBar(bool autoHide);
    bool GetAutoHideScrollBar() const;
    CChartScrollBar* GetScrollBar() const { return m_pScrollBar; }

    // Layout and drawing, in the control's two passes.
    void SetAxisRect(const ChartRect& remaining, const ChartRect& plotting);
    void RefreshTicks();
    int ReserveMargin(const ChartRect& remaining, ChartRect& plotting, QPainter* dc);
    void Draw(QPainter* dc);
    bool IsPointInside(QPoint point) const { return m_AxisRect.PtInRect(point); }
    ChartRect GetAxisRect() const { return m_AxisRect; }
    // Where the axis lies across the plotting rectangle: 100 bottom and right, 0 left and top.
    int GetPositionPercent() const;
    QSize GetLargestTickLabelSize(QPainter* dc);
    bool IsLabelOnAxis(double value) const;

    // The ticks of the current range, first to last. The walk ends at the last tick, at a tick that does
    // not move past the one before (a step too small for the value, a degenerate range) and after
    // kMaxTicks ticks.
    template <class F> void ForEachTick(F&& visit) const {
        double value = GetFirstTickValue();
        visit(value);
        for (int i = 1; i < kMaxTicks; ++i) {
            double next = 0;
            if (!GetNextTickValue(value, next) || !(next > value))
                break;
            value = next;
            visit(value);
        }
    }
    static constexpr int kMaxTicks = 5000;

protected:
    void SetParentCtrl(CChartCtrl* parent);
    void SetSecondary(bool secondary) { m_bIsSecondary = secondary; }
    void SetHorizontal(bool horizontal);
    void CreateScrollBar();
    void RefreshCtrl();
    // The pixel offset along the axis for a fraction of its length, kept in a range every drawing handles.
    int OffsetToPixel(double offset) const;
    // How far a pixel lies from the axis's minimum end, in pixels along the axis.
    int PixelFromMinimum(int pixel) const;

    CChartCtrl* m_pParentCtrl = nullptr;
    bool m_bIsHorizontal = true;
    bool m_bIsInverted = false;
    int m_nAutoMode = 0;
    bool m_bIsVisible = true;
    bool m_bIsSecondary = false;
    double m_MaxValue = 0;
    double m_MinValue = 0;
    double m_UnzoomMin = 0;
    double m_UnzoomMax = 0;
    bool m_bAutoTicks = true;
    bool m_bDiscrete = false;
    int m_StartPos = 0;
    int m_EndPos = 0;
    ChartRect m_AxisRect;

private:
    // The range over the registered series' points, or over their visible points only.
    bool SeriesRange(bool visibleOnly, double& min, double& max) const;
    void DrawTick(QPainter* dc, double value, int titleWidth, bool withTick);
    void DrawLabel(QPainter* dc);
    bool IsOnAxis(int pixel) const;
    int FontDpi() const;

    int m_nFontSize = 80;
    std::string m_strFontName = "Microsoft Sans Serif";
    COLORREF m_TextColor = 0;
    COLORREF m_AxisColor = 0;
    CChartGrid* m_pAxisGrid;
    CChartAxisLabel* m_pAxisLabel;
    std::list<CChartSerie*> m_pRelatedSeries;
    bool m_bAutoMargin = true;
    int m_iMarginSize = 0;
    double m_dZoomLimit = 0.001;
    CChartScrollBar* m_pScrollBar = nullptr;
};
