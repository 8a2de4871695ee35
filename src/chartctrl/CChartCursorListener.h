#pragma once
// Told about every move of a chart cursor, in axis values. The client implements it; the cursor does not
// own it.

class CChartCursor;

class CChartCursorListener {
public:
    virtual ~CChartCursorListener() = default;
    virtual void OnCursorMoved(CChartCursor* cursor, double xValue, double yValue) = 0;
};
