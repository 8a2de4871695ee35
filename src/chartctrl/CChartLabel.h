#pragma once
// A label attached to one point of a series (a text or a marker the client draws). The series owns its
// labels and draws them after every series has drawn, clipped to the plotting rectangle.

class QPainter;

template <class T> class CChartLabel {
public:
    virtual ~CChartLabel() = default;
    virtual void Draw(QPainter* dc, unsigned pointIndex) = 0;
};
