#pragma once
// The scroll bar of an axis: a child of the chart control lying along one edge of the plotting rectangle.
// It scrolls the axis through the full range of its series in steps of a tenth of the visible range; a
// page is ten steps. Hidden until the axis enables it; with auto-hide on it shows only under the mouse.

#include "chartctrl/ChartTypes.h"

#include <QScrollBar>

class CChartAxis;

class CChartScrollBar : public QScrollBar {
    Q_OBJECT
public:
    // Scroll codes, in the order of the classic scroll messages.
    enum ScrollCode : int {
        LineUp = 0,
        LineDown = 1,
        PageUp = 2,
        PageDown = 3,
        ThumbPosition = 4,
        ThumbTrack = 5,
        Top = 6,
        Bottom = 7,
        EndScroll = 8,
    };

    explicit CChartScrollBar(CChartAxis* axis);
    ~CChartScrollBar() override = default;

    // Makes the bar a hidden child of the axis's control along its edge of the plotting rectangle.
    void CreateScrollBar(const ChartRect& plottingRect);
    // Range, page and position from the axis's scroll steps.
    void RefreshScrollInfo();
    // One scroll action (a ScrollCode); moves the axis by the steps the bar moved.
    void OnHScroll(int code, int thumbPosition);
    void OnVScroll(int code, int thumbPosition);

    void OnMouseEnter();
    void OnMouseLeave();
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool GetEnabled() const { return m_bEnabled; }
    void SetAutoHide(bool autoHide) { m_bAutoHide = autoHide; }
    bool GetAutoHide() const { return m_bAutoHide; }
    // The bar runs against the values of its axis: an inverted horizontal or a non-inverted vertical axis.
    bool IsScrollInverted() const;
    // Highest step number of the range (steps - 1); the bar's own maximum stops a page below it.
    int GetRangeHigh() const { return m_nRangeHigh; }

    // The bar position for an axis scroll position.
    static int BarPosition(int steps, int axisPosition, bool inverted);
    // The position a scroll code leads to from cur in the range lo..hi.
    static int NewScrollPosition(int code, int cur, int lo, int hi, int thumbPosition);

private:
    void OnAction(int action);
    void Scroll(int code, int thumbPosition);
    void MoveAxisToPos(int previousPosition, int currentPosition);

    CChartAxis* m_pAxis;
    bool m_bEnabled = false;
    bool m_bAutoHide = true;
    int m_nRangeHigh = 0;
};
