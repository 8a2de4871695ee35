#pragma once
// The trace dialog's scope: up to three analog curves and three IO traces on a 10 x 10 grid, a value scale
// per analog channel left of the plot, the time axis below it and the IO legend at the bottom right. What it
// shows lives in TracePictureModel, which the owner writes directly; the widget paints it with QPainter and
// hands it the mouse. Measurement cursors and the zoom rubber band are state drawn last in each paint.
//
// GUI thread only: the capture poll hands a capture over on the GUI thread, so a paint never sees samples
// half replaced.

#include "trace/TracePictureModel.h"

#include <QCursor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QVector>
#include <QWidget>

class CTraceMeasureDlg;

class CTracePicture : public QWidget, public TracePictureModel {
    Q_OBJECT
public:
    enum { IDC = 1380 };

    explicit CTracePicture(QWidget* parent = nullptr);

    // Geometry from the widget's size; run once the size is final (before the first paint).
    void InitLayout();
    // The channel pens after the owner changed the colours.
    void UpdateDataPens();
    void UpdateIOPens();
    void AutoScaleChannel1() { AutoScaleAndRedraw(1); }
    void AutoScaleChannel2() { AutoScaleAndRedraw(2); }
    void AutoScaleChannel3() { AutoScaleAndRedraw(3); }

    // The measurement window whose visibility and page decide which cursors are drawn, and which shows the
    // readouts while a cursor is dragged.
    void SetMeasureWindow(CTraceMeasureDlg* window) { m_pMeasureDlg = window; }
    bool cursorsShown() const;
    // Writes the readouts of the active cursor pair into the measurement window.
    void ShowCursorReadouts();

    // Draws the whole picture (the paint, and offscreen images).
    void Render(QPainter& p);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AutoScaleAndRedraw(int channel);
    void DrawBackground(QPainter& p);
    void DrawGrid(QPainter& p);
    void DrawTimeAxis(QPainter& p);
    void DrawChannelBars(QPainter& p);
    void DrawLegend(QPainter& p);
    void DrawCurves(QPainter& p);
    void DrawDataCurve(QPainter& p, int channel);
    void DrawIOCurve(QPainter& p, int io);
    void DrawCursors(QPainter& p);
    void DrawZoomRect(QPainter& p);
    // Text whose top-left corner is at (x, y), as the picture places its labels.
    void DrawTextAt(QPainter& p, int x, int y, const QString& text);
    void SetPlotClip(QPainter& p);
    QColor ChannelColor(int index) const;

    QPen m_gridPen;
    QPen m_axisPen;
    QPen m_zoomPen;
    QPen m_legendPen;
    QPen m_channelPens[6];
    QPen m_cursorPens[4];
    QFont m_labelFont;
    QFont m_legendFont;
    QVector<QPoint> m_points; // reused by every curve, so that a paint allocates nothing per point
    CTraceMeasureDlg* m_pMeasureDlg = nullptr;
};
