#pragma once
// The realtime oscilloscope: two analog curves and two IO bit traces on a 10 x 10 grid, a time axis in
// hours, minutes and seconds, a value axis for each data channel and the IO legend. Its model holds the
// samples and the axes; this widget only draws a frame the model prepared and passes the mouse on.
//
// A frame is drawn in paintEvent from an RtFrame copied out of the model under the model's own mutex, so a
// paint neither holds the exchange lock nor sees the sampler's change half done. The cursor lines and the
// zoom rubber band are state of the model, drawn last.

#include "rttrace/RealtimePictureModel.h"
#include "rttrace/RtColumnPainter.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QPainter;

class CRealtimeTracePicture : public QWidget {
    Q_OBJECT
public:
    explicit CRealtimeTracePicture(QWidget* parent = nullptr);

    RealtimePictureModel& Model() { return m_model; }
    // Geometry from the widget's present size (once, when the dialog is initialised).
    void CalcLayout();
    // Draws one whole frame (the paint, and renders into images).
    void Paint(QPainter& painter);
    // Receives the readouts a cursor drag changes.
    void SetReadoutHandler(std::function<void(const RtReadouts&)> handler) {
        m_onReadouts = std::move(handler);
    }

    QColor m_clrData1{255, 0, 0};
    QColor m_clrData2{0, 255, 0};
    QColor m_clrIO1{0, 128, 192};
    QColor m_clrIO2{255, 255, 0};
    QColor m_clrGrid{0xAC, 0xAC, 0xAC};
    QColor m_clrCursorA{255, 255, 0};
    QColor m_clrCursorB{0, 255, 255};
    QColor m_clrGap{255, 0, 255}; // the mark where samples were lost
    int m_nIO1Addr = 0;
    int m_nIO2Addr = 0;
    std::array<QString, 4> m_strChannelName{"NULL", "NULL", "NULL", "NULL"}; // Data1, Data2, IO1, IO2

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawNames(QPainter& p);
    void drawNormalFrame(QPainter& p);
    void drawZoomFrame(QPainter& p);
    void drawCurves(QPainter& p);
    void drawIOTraces(QPainter& p);
    void drawOverlay(QPainter& p);
    void text(QPainter& p, int x, int y, const QString& s);

    RealtimePictureModel m_model;
    RtFrame m_frame;
    RtColumnPainter m_columns;
    QFont m_font;
    std::function<void(const RtReadouts&)> m_onReadouts;
};
