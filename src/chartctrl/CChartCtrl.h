#pragma once
// A chart window: up to four axes around a plotting rectangle, any number of series, a title, a legend
// and cursors, zoomed with a rectangle dragged with the left button and panned with the right one. The
// whole chart is drawn into an image whenever something drawn changes (RefreshCtrl); a paint only copies
// that image and draws the zoom rectangle and the cursors over it. A refresh counter lets a client make
// many changes with one redraw. The control owns every axis, series and cursor it creates or is given.

#include "chartctrl/ChartTypes.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CChartAxis;
class CChartBarSerie;
class CChartCandlestickSerie;
class CChartCrossHairCursor;
class CChartCursor;
class CChartDateTimeAxis;
class CChartDragLineCursor;
class CChartGanttSerie;
class CChartLegend;
class CChartLineSerie;
class CChartLogarithmicAxis;
class CChartMouseHandler;
class CChartPointsSerie;
class CChartSerie;
class CChartStandardAxis;
class CChartSurfaceSerie;
class CChartTitle;
class QPainter;
class QPrintDialog;
class QPrinter;
class QScrollBar;
struct ChartPrintInfo;

class CChartCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CChartCtrl(QWidget* parent = nullptr);
    ~CChartCtrl() override;

    // Places the control in a parent window with a control id, shows it and draws it.
    bool Create(QWidget* parent, const QRect& rect, unsigned id);

    // Axes at a position (ChartAxisPosition). An axis that held the position is deleted; the series and
    // cursors that used it move to the new one.
    CChartStandardAxis* CreateStandardAxis(int position);
    CChartLogarithmicAxis* CreateLogarithmicAxis(int position);
    CChartDateTimeAxis* CreateDateTimeAxis(int position);
    // The control takes the axis, which must not belong to a control yet; false (and an axis at a
    // position outside 0..3 deleted) when it cannot.
    bool AttachCustomAxis(CChartAxis* axis, int position);
    CChartAxis* GetLeftAxis() const { return m_pAxes[LeftAxis].get(); }
    CChartAxis* GetBottomAxis() const { return m_pAxes[BottomAxis].get(); }
    CChartAxis* GetRightAxis() const { return m_pAxes[RightAxis].get(); }
    CChartAxis* GetTopAxis() const { return m_pAxes[TopAxis].get(); }

    // Series on the bottom (or top) and left (or right) axis, which must exist; null when one is missing.
    CChartPointsSerie* CreatePointsSerie(bool secondaryHorizontal = false, bool secondaryVertical = false);
    CChartLineSerie* CreateLineSerie(bool secondaryHorizontal = false, bool secondaryVertical = false);
    CChartSurfaceSerie* CreateSurfaceSerie(bool secondaryHorizontal = false, bool secondaryVertical = false);
    CChartBarSerie* CreateBarSerie(bool secondaryHorizontal = false, bool secondaryVertical = false);
    CChartCandlestickSerie* CreateCandlestickSerie(bool secondaryHorizontal = false,
                                                   bool secondaryVertical = false);
    CChartGanttSerie* CreateGanttSerie(bool secondaryHorizontal = false, bool secondaryVertical = false);
    // The control takes a series made for it and gives it the next default colour; false when the series
    // belongs to another control, or (the series deleted) when one of its axes is missing.
    bool AttachCustomSerie(CChartSerie* serie, bool secondaryHorizontal, bool secondaryVertical);
    CChartSerie* GetSerie(unsigned id) const;
    void RemoveSerie(unsigned id);
    void RemoveAllSeries();
    size_t GetSeriesCount() const { return m_mapSeries.size(); }
    // Every series by ascending id (creation order).
    std::vector<CChartSerie*> GetSeries() const;
    // Walks the series by ascending id (creation order); null after the last.
    void ResetSerieIterator();
    CChartSerie* GetNextSerie();

    // Cursors; their axes must exist (null otherwise). No redraw: cursors show at the next paint.
    CChartCrossHairCursor* CreateCrossHairCursor(bool secondaryHorizontal = false,
                                                 bool secondaryVertical = false);
    CChartDragLineCursor* CreateDragLineCursor(int position);
    // The control takes a cursor made for it.
    void AttachCustomCursor(CChartCursor* cursor);
    void RemoveCursor(unsigned id);
    CChartCursor* GetCursor(unsigned id) const;

    // Redraw. n calls of EnableRefresh(false) need n calls of EnableRefresh(true); the last one redraws
    // once if anything asked for a redraw meanwhile.
    void EnableRefresh(bool enable);
    void RefreshCtrl();
    void RefreshScreenAutoAxes();
    // The chart image a series draws new points into; null before the first drawing.
    QImage* GetMemoryDC();
    ChartRect GetPlottingRect() const { return m_PlottingRect; }
    // Resolution the chart's point fonts are sized for: the screen's.
    int GetFontDpi() const;

    CChartTitle* GetTitle() const { return m_pTitle.get(); }
    CChartLegend* GetLegend() const { return m_pLegend.get(); }
    void SetBackGradient(COLORREF colour1, COLORREF colour2, int type);
    // A plain background colour; turns the gradient off.
    void SetBackColor(COLORREF colour);
    void SetBorderColor(COLORREF colour);
    void SetEdgeType(int edgeType);
    void SetZoomRectColor(COLORREF colour);
    void SetPanEnabled(bool enabled) { m_bPanEnabled = enabled; }
    void SetZoomEnabled(bool enabled) { m_bZoomEnabled = enabled; }
    void SetMouseHandler(CChartMouseHandler* handler) { m_pMouseHandler = handler; }
    COLORREF GetBackColor() const { return m_BackColor; }
    COLORREF GetBorderColor() const { return m_BorderColor; }

    // Values of a date-time axis; an invalid date gives NaN.
    static double ValueFromDate(const QDateTime& date);
    static QDateTime DateFromValue(double value);

    // Mouse.
    void UndoPanZoom();
    void ShowMouseCursor(bool show);
    void SendMouseEvent(int event, const QPoint& point);
    // A scroll action (CChartScrollBar::ScrollCode) of one of the axes' scroll bars.
    void OnHScroll(int code, int position, QScrollBar* scrollBar);
    void OnVScroll(int code, int position, QScrollBar* scrollBar);
    bool IsZooming() const { return m_bLMouseDown; }
    bool IsPanning() const { return m_bRMouseDown; }

    // Printing on one page, and export as an image file. Print answers true when the document reached its
    // end with every page; false when the dialog was cancelled, the printer could not start or a page or
    // the document's end failed (the document is then aborted where it still can be).
    virtual bool Print(const std::string& title, QPrintDialog* dialog);
    virtual void OnBeginPrinting(QPainter* dc, ChartPrintInfo* info);
    virtual void OnPrint(QPainter* dc, ChartPrintInfo* info);
    virtual void OnEndPrinting(QPainter* dc, ChartPrintInfo* info);
    QSize GetLogicalPageSize() const { return m_LogicalPageSize; }
    // The font a page is drawn with where a chart element chooses none: Arial, 10 logical units high.
    static QFont PrintFont();
    // Null outside a print job.
    const QFont* GetCurrentPrintFont() const { return m_PrintFont.get(); }
    QSize GetPaperSize() const { return m_PaperSize; }
    // The chart laid out at the screen's density on three quarters of the paper, in screen pixels.
    static QSize LogicalPageSize(QSize screenDpi, QSize printerDpi, QSize paper);
    // The chart drawn into an image of the rectangle's size (the client rectangle when it is empty) with
    // bitsPerPixel 1, 8, 16, 24 or 32, saved in format ("PNG", "BMP", "JPG", "PPM", "XPM"...; null: from
    // the file name). False when the image cannot be made or written.
    bool SaveAsImage(const std::string& fileName, const ChartRect& rect, int bitsPerPixel,
                     const char* format = nullptr);

    // The whole chart inside chartRect (title, legend, axes, frame, series, labels), and the background.
    virtual void DrawChart(QPainter* dc, ChartRect chartRect);
    virtual void DrawBackground(QPainter* dc, ChartRect rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void OnMouseMove(QPoint point);
    void OnLButtonDown(QPoint point);
    void OnLButtonUp(QPoint point);
    void OnLButtonDblClk(QPoint point);
    void OnRButtonDown(QPoint point);
    void OnRButtonUp(QPoint point);
    void OnRButtonDblClk(QPoint point);

private:
    template <class S> S* CreateSerie(bool secondaryHorizontal, bool secondaryVertical);
    // Draws the chart into the chart image at the client size.
    void RedrawMemory();
    ChartRect ClientRect() const;
    void ZoomToRectangle();

    int m_iEnableRefresh = 1;
    bool m_bPendingRefresh = false;
    QImage m_MemoryImage;
    bool m_bInitialPaintDone = false;
    bool m_bBackGradient = false;
    COLORREF m_BackGradientCol1;
    COLORREF m_BackGradientCol2;
    int m_BackGradientType = 1;
    COLORREF m_BackColor;
    COLORREF m_BorderColor = 0;
    int m_EdgeType;
    ChartRect m_PlottingRect;
    std::map<unsigned, std::unique_ptr<CChartSerie>> m_mapSeries;
    std::array<std::unique_ptr<CChartAxis>, 4> m_pAxes;
    std::unique_ptr<CChartLegend> m_pLegend;
    std::unique_ptr<CChartTitle> m_pTitle;
    bool m_bPanEnabled = true;
    bool m_bRMouseDown = false;
    QPoint m_PanAnchor;
    bool m_bZoomEnabled = true;
    bool m_bLMouseDown = false;
    QPoint m_ZoomFirstCorner;
    QPoint m_ZoomSecondCorner;
    COLORREF m_ZoomRectColor = 0xFFFFFF;
    QSize m_LogicalPageSize;
    QSize m_PaperSize;
    std::unique_ptr<QFont> m_PrintFont;
    std::map<unsigned, std::unique_ptr<CChartCursor>> m_mapCursors;
    CChartMouseHandler* m_pMouseHandler = nullptr;
    bool m_bMouseVisible = true;
    std::map<unsigned, std::unique_ptr<CChartSerie>>::iterator m_currentSeries;
};
