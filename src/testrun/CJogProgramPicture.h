#pragma once
// The speed profile of a JOG program (time in ms across, speed up) on a black plot with a dotted grid, both
// axes with ticks and labels, and the time cursor that follows a running program. The dialog feeds the
// profile, picks the axis steps and moves the time window; the picture only draws.
//
// Threads: the run poll moves the cursor on the poll thread while the GUI thread paints and rescales, so
// the geometry is kept behind a mutex and the poll only asks for a repaint.

#include "testrun/JogProgramAxes.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <mutex>

class CJogProgramPicture : public QWidget {
    Q_OBJECT
public:
    explicit CJogProgramPicture(QWidget* parent = nullptr);

    // Once, after the dialog has placed the picture.
    void InitLayout();
    void SetProfile(const std::vector<double>& times, const std::vector<double>& speeds);
    // Does nothing (false) before the first profile; 0 is the automatic step.
    bool SetSpeedScale(int step);
    void SetTimeScale(int step);
    // The time axis scrolled: ticks (position + i) x step.
    void ScrollTime(int position, int step);
    // From any thread: the cursor moves 30 ms on.
    void AdvanceTimeCursor();
    void SetCursorTime(int ms);
    int CursorTime() const;
    // Red for a counted program, yellow for an endless one.
    void SetProfileColour(QColor colour);
    QColor ProfileColour() const;
    // A copy of the geometry as it stands.
    JogProgramAxes Axes() const;

    const QColor m_clrGrid{172, 172, 172};
    const QColor m_clrCursor{0, 0, 255};
    const QColor m_clrText{255, 255, 255};
    const int m_nCharWidth = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RequestRepaint();

    mutable std::mutex m_mutex;
    JogProgramAxes m_axes;
    QColor m_clrProfile{255, 0, 0};
    QFont m_font;
};
