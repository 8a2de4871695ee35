#include "chartctrl/CChartCtrl.h"

#include "chartctrl/CChartBarSerie.h"
#include "chartctrl/CChartCandlestickSerie.h"
#include "chartctrl/CChartCrossHairCursor.h"
#include "chartctrl/CChartDateTimeAxis.h"
#include "chartctrl/CChartDragLineCursor.h"
#include "chartctrl/CChartGanttSerie.h"
#include "chartctrl/CChartLegend.h"
#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartLogarithmicAxis.h"
#include "chartctrl/CChartMouseHandler.h"
#include "chartctrl/CChartPointsSerie.h"
#include "chartctrl/CChartScrollBar.h"
#include "chartctrl/CChartStandardAxis.h"
#include "chartctrl/CChartSurfaceSerie.h"
#include "chartctrl/CChartTitle.h"
#include "chartctrl/ChartDate.h"
#include "chartctrl/ChartDraw.h"
#include "chartctrl/ChartPrintInfo.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/DialogTemplate.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// The colour a series gets when it is attached, by the number of series already there.
constexpr COLORREF kDefaultColours[10] = {0x0000FF, 0x009600, 0xFF0000, 0x00FFFF, 0xFFFF00,
                                          0x0080FF, 0x800080, 0x008080, 0xFF00FF, 0x808040};

int DotsPerMeter(int dpi) {
    return static_cast<int>(std::lround(dpi / 0.0254));
}
} // namespace

CChartCtrl::CChartCtrl(QWidget* parent)
    : QWidget(parent), m_BackGradientCol1(ChartFaceColor()), m_BackGradientCol2(ChartFaceColor()),
      m_BackColor(ChartFaceColor()), m_EdgeType(EdgeRaised), m_pLegend(std::make_unique<CChartLegend>(this)),
      m_pTitle(std::make_unique<CChartTitle>(this)), m_currentSeries(m_mapSeries.end()) {
    setMouseTracking(true);
    // The chart image covers every pixel, so nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CChartCtrl::~CChartCtrl() {
    m_mapSeries.clear();
    m_mapCursors.clear();
    for (auto& axis : m_pAxes)
        axis.reset();
    m_pLegend.reset();
    m_pTitle.reset();
}

bool CChartCtrl::Create(QWidget* parent, const QRect& rect, unsigned id) {
    setParent(parent);
    setGeometry(rect);
    SetControlId(this, static_cast<int>(id));
    show();
    RefreshCtrl();
    return true;
}

// ---- axes

CChartStandardAxis* CChartCtrl::CreateStandardAxis(int position) {
    auto* axis = new CChartStandardAxis;
    return AttachCustomAxis(axis, position) ? axis : nullptr;
}

CChartLogarithmicAxis* CChartCtrl::CreateLogarithmicAxis(int position) {
    auto* axis = new CChartLogarithmicAxis;
    return AttachCustomAxis(axis, position) ? axis : nullptr;
}

CChartDateTimeAxis* CChartCtrl::CreateDateTimeAxis(int position) {
    auto* axis = new CChartDateTimeAxis;
    return AttachCustomAxis(axis, position) ? axis : nullptr;
}

bool CChartCtrl::AttachCustomAxis(CChartAxis* axis, int position) {
    if (!axis || axis->GetParentCtrl())
        return false;
    if (position < LeftAxis || position > TopAxis) {
        delete axis;
        return false;
    }
    axis->SetParentCtrl(this);
    axis->SetSecondary(position == RightAxis || position == TopAxis);
    axis->SetHorizontal(position == BottomAxis || position == TopAxis);
    axis->CreateScrollBar();
    if (CChartAxis* previous = m_pAxes[position].get()) {
        // Series and cursors keep working on the axis that takes the position.
        for (auto& [id, serie] : m_mapSeries)
            serie->ReplaceAxis(previous, axis);
        for (auto& [id, cursor] : m_mapCursors)
            cursor->ReplaceAxis(previous, axis);
    }
    m_pAxes[position].reset(axis);
    return true;
}

// ---- series

template <class S> S* CChartCtrl::CreateSerie(bool secondaryHorizontal, bool secondaryVertical) {
    auto* serie = new S(this);
    return AttachCustomSerie(serie, secondaryHorizontal, secondaryVertical) ? serie : nullptr;
}

CChartPointsSerie* CChartCtrl::CreatePointsSerie(bool secondaryHorizontal, bool secondaryVertical) {
    return CreateSerie<CChartPointsSerie>(secondaryHorizontal, secondaryVertical);
}

CChartLineSerie* CChartCtrl::CreateLineSerie(bool secondaryHorizontal, bool secondaryVertical) {
    return CreateSerie<CChartLineSerie>(secondaryHorizontal, secondaryVertical);
}

CChartSurfaceSerie* CChartCtrl::CreateSurfaceSerie(bool secondaryHorizontal, bool secondaryVertical) {
    return CreateSerie<CChartSurfaceSerie>(secondaryHorizontal, secondaryVertical);
}

CChartBarSerie* CChartCtrl::CreateBarSerie(bool secondaryHorizontal, bool secondaryVertical) {
    return CreateSerie<CChartBarSerie>(secondaryHorizontal, secondaryVertical);
}

CChartCandlestickSerie* CChartCtrl::CreateCandlestickSerie(bool secondaryHorizontal, bool secondaryVertical) {
    return CreateSerie<CChartCandlestickSerie>(secondaryHorizontal, secondaryVertical);
}

CChartGanttSerie* CChartCtrl::CreateGanttSerie(bool secondaryHorizontal, bool secondaryVertical) {
    return CreateSerie<CChartGanttSerie>(secondaryHorizontal, secondaryVertical);
}

bool CChartCtrl::AttachCustomSerie(CChartSerie* serie, bool secondaryHorizontal, bool secondaryVertical) {
    // A series made for another control stays with it; one attached already stays as it is.
    if (!serie || serie->GetParentCtrl() != this)
        return false;
    if (GetSerie(serie->GetId()) == serie)
        return true;
    CChartAxis* horizontal = m_pAxes[secondaryHorizontal ? TopAxis : BottomAxis].get();
    CChartAxis* vertical = m_pAxes[secondaryVertical ? RightAxis : LeftAxis].get();
    if (!horizontal || !vertical) {
        delete serie;
        return false;
    }
    const size_t colourNumber = m_mapSeries.size() % 10;
    serie->SetPlottingRect(m_PlottingRect);
    serie->SetColor(kDefaultColours[colourNumber]);
    serie->SetAxes(horizontal, vertical);
    m_mapSeries[serie->GetId()].reset(serie);
    m_currentSeries = m_mapSeries.end();

    EnableRefresh(false);
    vertical->AttachSerie(serie);
    vertical->RefreshAutoAxis();
    horizontal->AttachSerie(serie);
    horizontal->RefreshAutoAxis();
    RefreshCtrl();
    EnableRefresh(true);
    return true;
}

CChartSerie* CChartCtrl::GetSerie(unsigned id) const {
    const auto it = m_mapSeries.find(id);
    return it == m_mapSeries.end() ? nullptr : it->second.get();
}

void CChartCtrl::RemoveSerie(unsigned id) {
    const auto it = m_mapSeries.find(id);
    if (it == m_mapSeries.end())
        return;
    std::unique_ptr<CChartSerie> serie = std::move(it->second);
    m_mapSeries.erase(it);
    m_currentSeries = m_mapSeries.end();

    EnableRefresh(false);
    CChartAxis* vertical = serie->GetVerticalAxis();
    CChartAxis* horizontal = serie->GetHorizontalAxis();
    vertical->DetachSerie(serie.get());
    horizontal->DetachSerie(serie.get());
    vertical->RefreshAutoAxis();
    horizontal->RefreshAutoAxis();
    serie.reset();
    RefreshCtrl();
    EnableRefresh(true);
}

void CChartCtrl::RemoveAllSeries() {
    m_mapSeries.clear();
    m_currentSeries = m_mapSeries.end();
    RefreshCtrl();
}

std::vector<CChartSerie*> CChartCtrl::GetSeries() const {
    std::vector<CChartSerie*> series;
    series.reserve(m_mapSeries.size());
    for (const auto& [id, serie] : m_mapSeries)
        series.push_back(serie.get());
    return series;
}

void CChartCtrl::ResetSerieIterator() {
    m_currentSeries = m_mapSeries.begin();
}

CChartSerie* CChartCtrl::GetNextSerie() {
    if (m_currentSeries == m_mapSeries.end())
        return nullptr;
    CChartSerie* serie = m_currentSeries->second.get();
    ++m_currentSeries;
    return serie;
}

// ---- cursors

CChartCrossHairCursor* CChartCtrl::CreateCrossHairCursor(bool secondaryHorizontal, bool secondaryVertical) {
    CChartAxis* horizontal = m_pAxes[secondaryHorizontal ? TopAxis : BottomAxis].get();
    CChartAxis* vertical = m_pAxes[secondaryVertical ? RightAxis : LeftAxis].get();
    if (!horizontal || !vertical)
        return nullptr;
    auto* cursor = new CChartCrossHairCursor(this, horizontal, vertical);
    m_mapCursors[cursor->GetId()].reset(cursor);
    return cursor;
}

CChartDragLineCursor* CChartCtrl::CreateDragLineCursor(int position) {
    if (position < LeftAxis || position > TopAxis || !m_pAxes[position])
        return nullptr;
    auto* cursor = new CChartDragLineCursor(this, m_pAxes[position].get());
    m_mapCursors[cursor->GetId()].reset(cursor);
    return cursor;
}

void CChartCtrl::AttachCustomCursor(CChartCursor* cursor) {
    if (cursor && cursor->m_pParentCtrl == this && GetCursor(cursor->GetId()) != cursor)
        m_mapCursors[cursor->GetId()].reset(cursor);
}

void CChartCtrl::RemoveCursor(unsigned id) {
    m_mapCursors.erase(id);
}

CChartCursor* CChartCtrl::GetCursor(unsigned id) const {
    const auto it = m_mapCursors.find(id);
    return it == m_mapCursors.end() ? nullptr : it->second.get();
}

// ---- redraw

void CChartCtrl::EnableRefresh(bool enable) {
    m_iEnableRefresh += enable ? 1 : -1;
    if (m_iEnableRefresh > 0 && m_bPendingRefresh) {
        m_bPendingRefresh = false;
        RefreshCtrl();
    }
}

void CChartCtrl::RefreshCtrl() {
    if (m_iEnableRefresh < 1) {
        m_bPendingRefresh = true;
        return;
    }
    RedrawMemory();
    update();
}

ChartRect CChartCtrl::ClientRect() const {
    return ChartRect(0, 0, width(), height());
}

int CChartCtrl::GetFontDpi() const {
    return logicalDpiY();
}

void CChartCtrl::RedrawMemory() {
    const ChartRect client = ClientRect();
    if (client.IsRectEmpty())
        return;
    // At the screen's pixel ratio, so the chart stays sharp on a high-density screen; drawn in the
    // control's own coordinates all the same.
    const qreal ratio = devicePixelRatioF();
    const QSize size(client.Width(), client.Height());
    if (m_MemoryImage.deviceIndependentSize() != QSizeF(size) || m_MemoryImage.devicePixelRatio() != ratio) {
        m_MemoryImage = QImage(size * ratio, QImage::Format_RGB32);
        m_MemoryImage.setDevicePixelRatio(ratio);
        m_MemoryImage.setDotsPerMeterX(DotsPerMeter(logicalDpiX()));
        m_MemoryImage.setDotsPerMeterY(DotsPerMeter(logicalDpiY()));
    }
    {
        QPainter dc(&m_MemoryImage);
        DrawBackground(&dc, client);
        ChartRect chart = client;
        chart.DeflateRect(3);
        DrawChart(&dc, chart);
    }
    for (auto& axis : m_pAxes) {
        if (axis)
            axis->PlaceScrollBar();
    }
}

void CChartCtrl::RefreshScreenAutoAxes() {
    for (auto& axis : m_pAxes) {
        if (axis)
            axis->RefreshScreenAutoAxis();
    }
}

QImage* CChartCtrl::GetMemoryDC() {
    return m_MemoryImage.isNull() ? nullptr : &m_MemoryImage;
}

void CChartCtrl::SetBackGradient(COLORREF colour1, COLORREF colour2, int type) {
    m_bBackGradient = true;
    m_BackGradientCol1 = colour1;
    m_BackGradientCol2 = colour2;
    m_BackGradientType = type;
    RefreshCtrl();
}

void CChartCtrl::SetBackColor(COLORREF colour) {
    m_bBackGradient = false;
    m_BackColor = colour;
    RefreshCtrl();
}

void CChartCtrl::SetBorderColor(COLORREF colour) {
    m_BorderColor = colour;
    RefreshCtrl();
}

void CChartCtrl::SetEdgeType(int edgeType) {
    m_EdgeType = edgeType;
    RefreshCtrl();
}

void CChartCtrl::SetZoomRectColor(COLORREF colour) {
    m_ZoomRectColor = colour;
    update();
}

double CChartCtrl::ValueFromDate(const QDateTime& date) {
    if (!date.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    const QDate d = date.date();
    const QTime t = date.time();
    ChartDateParts parts;
    parts.year = d.year();
    parts.month = d.month();
    parts.day = d.day();
    parts.hour = t.hour();
    parts.minute = t.minute();
    parts.second = t.second();
    double value = 0;
    if (!ChartDateFromParts(parts, value))
        return std::numeric_limits<double>::quiet_NaN();
    return value + t.msec() / 86400000.0;
}

QDateTime CChartCtrl::DateFromValue(double value) {
    ChartDateParts p;
    if (!ChartDateToParts(value, p))
        return QDateTime();
    // Wall-clock date and time: no time zone, so no daylight-saving gap can make it invalid.
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC);
}

// ---- drawing

void CChartCtrl::DrawBackground(QPainter* dc, ChartRect rect) {
    if (m_bBackGradient)
        FillGradientRect(dc, rect, m_BackGradientCol1, m_BackGradientCol2, m_BackGradientType);
    else
        ChartFillRect(dc, rect, m_BackColor);
    DrawChartEdge(dc, rect, m_EdgeType, palette());
}

void CChartCtrl::DrawChart(QPainter* dc, ChartRect chartRect) {
    ChartRect remaining = chartRect;
    m_PlottingRect = chartRect;

    const QSize titleSize = m_pTitle->GetSize(dc);
    m_pTitle->SetTitleRect(
        ChartRect(remaining.left, remaining.top, remaining.right, remaining.top + titleSize.height()));
    remaining.top += titleSize.height();
    m_pTitle->Draw(dc);

    m_pLegend->Layout(remaining, dc);

    // Every axis first takes its margin; drawn afterwards, they all span the final plotting rectangle.
    for (auto& axis : m_pAxes) {
        if (!axis)
            continue;
        axis->SetAxisRect(remaining, m_PlottingRect);
        axis->RefreshTicks();
        axis->ReserveMargin(remaining, m_PlottingRect, dc);
    }
    for (auto& axis : m_pAxes) {
        if (!axis)
            continue;
        axis->SetAxisRect(remaining, m_PlottingRect);
        axis->RefreshTicks();
        axis->Draw(dc);
    }

    const ChartRect& plot = m_PlottingRect;
    dc->save();
    dc->setPen(ChartPen(m_BorderColor, 0));
    const QPoint frame[] = {{plot.left, plot.top},
                            {plot.right, plot.top},
                            {plot.right, plot.bottom},
                            {plot.left, plot.bottom},
                            {plot.left, plot.top}};
    dc->drawPolyline(frame, 5);
    dc->restore();

    ChartRect serieRect = plot;
    serieRect.right += 1;
    serieRect.bottom += 1;
    for (auto& [id, serie] : m_mapSeries) {
        serie->SetPlottingRect(serieRect);
        serie->DrawAll(dc);
    }

    dc->save();
    dc->setClipRect(plot.ToQRect(), Qt::IntersectClip);
    for (auto& [id, serie] : m_mapSeries)
        serie->DrawLabels(dc);
    dc->restore();

    m_pLegend->Draw(dc);
}

void CChartCtrl::paintEvent(QPaintEvent*) {
    if (!m_bInitialPaintDone) {
        m_bInitialPaintDone = true;
        if (m_iEnableRefresh < 1)
            m_bPendingRefresh = true;
        else
            RedrawMemory();
    }
    QPainter dc(this);
    if (m_MemoryImage.isNull())
        dc.fillRect(rect(), ToQColor(m_BackColor));
    else
        dc.drawImage(0, 0, m_MemoryImage);
    if (m_bZoomEnabled && m_bLMouseDown) {
        dc.setPen(ChartPen(m_ZoomRectColor, 1));
        const QPoint a = m_ZoomFirstCorner;
        const QPoint b = m_ZoomSecondCorner;
        const QPoint corners[] = {a, {b.x(), a.y()}, b, {a.x(), b.y()}, a};
        dc.drawPolyline(corners, 5);
    }
    for (auto& [id, cursor] : m_mapCursors)
        cursor->Draw(&dc);
}

void CChartCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_MemoryImage = QImage();
    RefreshCtrl();
}

// ---- mouse

void CChartCtrl::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(event->position().toPoint());
}

void CChartCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
}

void CChartCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(event->position().toPoint());
}

void CChartCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDblClk(event->position().toPoint());
}

void CChartCtrl::OnLButtonDown(QPoint point) {
    if (m_bZoomEnabled) {
        m_bLMouseDown = true;
        m_ZoomFirstCorner = m_ZoomSecondCorner = point;
    }
    if (m_PlottingRect.PtInRect(point)) {
        for (auto& [id, cursor] : m_mapCursors)
            cursor->OnMouseButtonDown(point);
        update();
    }
    SendMouseEvent(LButtonDown, point);
}

void CChartCtrl::OnMouseMove(QPoint point) {
    if (m_bRMouseDown && m_bPanEnabled && point != m_PanAnchor) {
        EnableRefresh(false);
        if (m_pAxes[LeftAxis])
            m_pAxes[LeftAxis]->PanAxis(m_PanAnchor.y(), point.y());
        if (m_pAxes[RightAxis])
            m_pAxes[RightAxis]->PanAxis(m_PanAnchor.y(), point.y());
        if (m_pAxes[BottomAxis])
            m_pAxes[BottomAxis]->PanAxis(m_PanAnchor.x(), point.x());
        if (m_pAxes[TopAxis])
            m_pAxes[TopAxis]->PanAxis(m_PanAnchor.x(), point.x());
        RefreshCtrl();
        EnableRefresh(true);
        m_PanAnchor = point;
    }
    if (m_bLMouseDown && m_bZoomEnabled) {
        m_ZoomSecondCorner = point;
        update();
    }
    // Auto-hidden scroll bars show while the mouse is over their place.
    for (auto& axis : m_pAxes) {
        if (axis && axis->GetScrollBar())
            axis->GetScrollBar()->OnMouseLeave();
    }
    for (auto& axis : m_pAxes) {
        CChartScrollBar* bar = axis ? axis->GetScrollBar() : nullptr;
        if (bar && bar->geometry().contains(point)) {
            bar->OnMouseEnter();
            break;
        }
    }
    const bool inPlot = m_PlottingRect.PtInRect(point);
    if (inPlot) {
        for (auto& [id, cursor] : m_mapCursors)
            cursor->OnMouseMove(point);
        update();
    }
    const Qt::CursorShape shape = m_bMouseVisible || !inPlot ? Qt::ArrowCursor : Qt::BlankCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
    SendMouseEvent(MouseMove, point);
}

void CChartCtrl::OnLButtonUp(QPoint point) {
    const bool wasZooming = m_bLMouseDown;
    m_bLMouseDown = false;
    if (m_bZoomEnabled && wasZooming) {
        m_ZoomSecondCorner = point;
        const QPoint a = m_ZoomFirstCorner;
        const QPoint b = m_ZoomSecondCorner;
        if (a.x() > b.x() || a.y() > b.y())
            UndoPanZoom();
        else if (a.x() != b.x() && a.y() != b.y())
            ZoomToRectangle();
        update();
    }
    // Every release reaches the cursors, so a line dragged out of the plot does not stick to the mouse.
    for (auto& [id, cursor] : m_mapCursors)
        cursor->OnMouseButtonUp(point);
    update();
    SendMouseEvent(LButtonUp, point);
}

void CChartCtrl::ZoomToRectangle() {
    const QPoint a = m_ZoomFirstCorner;
    const QPoint b = m_ZoomSecondCorner;
    for (int position : {BottomAxis, LeftAxis, TopAxis, RightAxis}) {
        CChartAxis* axis = m_pAxes[position].get();
        if (!axis)
            continue;
        if (axis->IsHorizontal()) {
            const double v1 = axis->ScreenToValue(a.x());
            const double v2 = axis->ScreenToValue(b.x());
            if (axis->IsInverted())
                axis->SetZoomMinMax(v2, v1);
            else
                axis->SetZoomMinMax(v1, v2);
        } else {
            const double v1 = axis->ScreenToValue(a.y());
            const double v2 = axis->ScreenToValue(b.y());
            if (axis->IsInverted())
                axis->SetZoomMinMax(v1, v2);
            else
                axis->SetZoomMinMax(v2, v1);
        }
    }
    RefreshCtrl();
}

void CChartCtrl::OnRButtonDown(QPoint point) {
    m_bRMouseDown = true;
    if (m_bPanEnabled)
        m_PanAnchor = point;
    SendMouseEvent(RButtonDown, point);
}

void CChartCtrl::OnRButtonUp(QPoint point) {
    m_bRMouseDown = false;
    SendMouseEvent(RButtonUp, point);
}

void CChartCtrl::OnLButtonDblClk(QPoint point) {
    SendMouseEvent(LButtonDoubleClick, point);
}

void CChartCtrl::OnRButtonDblClk(QPoint point) {
    SendMouseEvent(RButtonDoubleClick, point);
}

void CChartCtrl::UndoPanZoom() {
    EnableRefresh(false);
    for (int position : {BottomAxis, LeftAxis, TopAxis, RightAxis}) {
        if (m_pAxes[position])
            m_pAxes[position]->UndoZoom();
    }
    EnableRefresh(true);
}

void CChartCtrl::ShowMouseCursor(bool show) {
    m_bMouseVisible = show;
    if (!show)
        setCursor(Qt::BlankCursor);
}

void CChartCtrl::SendMouseEvent(int event, const QPoint& point) {
    if (m_pMouseHandler) {
        if (m_pTitle->IsPointInside(point))
            m_pMouseHandler->OnTitleEvent(event, point);
        if (m_pLegend->IsPointInside(point))
            m_pMouseHandler->OnLegendEvent(event, point);
        for (auto& axis : m_pAxes) {
            if (axis && axis->IsPointInside(point))
                m_pMouseHandler->OnAxisEvent(event, point, axis.get());
        }
        if (m_PlottingRect.PtInRect(point))
            m_pMouseHandler->OnPlotAreaEvent(event, point);
    }
    // The newest series first; by id, so a handler that removes a series does not upset the walk.
    std::vector<unsigned> ids;
    ids.reserve(m_mapSeries.size());
    for (auto it = m_mapSeries.rbegin(); it != m_mapSeries.rend(); ++it)
        ids.push_back(it->first);
    for (unsigned id : ids) {
        CChartSerie* serie = GetSerie(id);
        if (serie && serie->OnMouseEvent(event, point))
            break;
    }
}

void CChartCtrl::OnHScroll(int code, int position, QScrollBar* scrollBar) {
    if (auto* bar = qobject_cast<CChartScrollBar*>(scrollBar))
        bar->OnHScroll(code, position);
    RefreshCtrl();
}

void CChartCtrl::OnVScroll(int code, int position, QScrollBar* scrollBar) {
    if (auto* bar = qobject_cast<CChartScrollBar*>(scrollBar))
        bar->OnVScroll(code, position);
    RefreshCtrl();
}

// ---- printing and export

QSize CChartCtrl::LogicalPageSize(QSize screenDpi, QSize printerDpi, QSize paper) {
    if (printerDpi.width() <= 0 || printerDpi.height() <= 0)
        return QSize();
    const long long w =
        static_cast<long long>(screenDpi.width()) * paper.width() / printerDpi.width() * 3 / 4;
    const long long h =
        static_cast<long long>(screenDpi.height()) * paper.height() / printerDpi.height() * 3 / 4;
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

bool CChartCtrl::Print(const std::string& title, QPrintDialog* dialog) {
    std::unique_ptr<QPrinter> ownPrinter;
    std::unique_ptr<QPrintDialog> ownDialog;
    QPrinter* printer = nullptr;
    if (dialog) {
        printer = dialog->printer();
    } else {
        ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ownDialog = std::make_unique<QPrintDialog>(ownPrinter.get());
        ownDialog->setOption(QAbstractPrintDialog::PrintToFile, false);
        ownDialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
        ownDialog->setOption(QAbstractPrintDialog::PrintSelection, false);
        ownDialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (DialogRunner::run(*ownDialog) != QDialog::Accepted)
            return false;
        printer = ownPrinter.get();
    }
    if (!printer)
        return false;
    printer->setDocName(QString::fromStdString(title));
    QPainter dc;
    if (!dc.begin(printer))
        return false;
    ChartPrintInfo info;
    info.m_rectDraw = ChartRect(0, 0, printer->width(), printer->height());
    OnBeginPrinting(&dc, &info);
    // A page that could not be finished stops the job, and the document is aborted instead of ended. A
    // page is finished when the next one starts, the last one when the document ends.
    bool ok = true;
    for (int page = info.m_nMinPage; page <= info.m_nMaxPage && ok; ++page) {
        info.m_nCurPage = page;
        OnPrint(&dc, &info);
        ok = dc.isActive() && printer->printerState() != QPrinter::Error &&
             printer->printerState() != QPrinter::Aborted && (page == info.m_nMaxPage || printer->newPage());
    }
    OnEndPrinting(&dc, &info);
    if (!ok) {
        printer->abort();
        dc.end();
        return false;
    }
    // Ending the document is what sends the last page: a failure there is a failed job.
    return dc.end() && printer->printerState() != QPrinter::Error;
}

QFont CChartCtrl::PrintFont() {
    // Height 10 in the page's logical units, normal weight, no style.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

void CChartCtrl::OnBeginPrinting(QPainter* dc, ChartPrintInfo* info) {
    if (!dc || !info || !dc->device())
        return;
    QPaintDevice* device = dc->device();
    m_PrintFont = std::make_unique<QFont>(PrintFont());
    const QSize printerDpi(device->logicalDpiX(), device->logicalDpiY());
    // The screen's density even before the first drawing, so a chart never drawn still prints.
    const QSize screenDpi(logicalDpiX(), logicalDpiY());
    m_PaperSize = QSize(device->width(), device->height());
    m_LogicalPageSize = LogicalPageSize(screenDpi, printerDpi, m_PaperSize);
    info->m_nMaxPage = 1;
    info->m_nCurPage = 1;
}

void CChartCtrl::OnPrint(QPainter* dc, ChartPrintInfo* info) {
    if (!dc || !info || m_LogicalPageSize.isEmpty())
        return;
    dc->save();
    if (m_PrintFont)
        dc->setFont(*m_PrintFont);
    dc->setWindow(0, 0, m_LogicalPageSize.width(), m_LogicalPageSize.height());
    dc->setViewport(0, 0, m_PaperSize.width(), m_PaperSize.height());
    info->m_rectDraw = ChartRect(0, 0, m_LogicalPageSize.width(), m_LogicalPageSize.height());
    DrawChart(dc, info->m_rectDraw);
    dc->restore();
}

void CChartCtrl::OnEndPrinting(QPainter*, ChartPrintInfo*) {
    m_PrintFont.reset();
    RefreshCtrl();
}

bool CChartCtrl::SaveAsImage(const std::string& fileName, const ChartRect& rect, int bitsPerPixel,
                             const char* format) {
    const ChartRect r = rect.IsRectEmpty() ? ClientRect() : rect;
    if (r.IsRectEmpty())
        return false;
    QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.setDotsPerMeterX(DotsPerMeter(logicalDpiX()));
    image.setDotsPerMeterY(DotsPerMeter(logicalDpiY()));
    {
        QPainter dc(&image);
        // The rectangle's corner is the image's corner, so the whole chart is in the picture.
        dc.translate(-r.left, -r.top);
        DrawBackground(&dc, r);
        ChartRect chart = r;
        chart.DeflateRect(3);
        DrawChart(&dc, chart);
    }
    switch (bitsPerPixel) {
    case 1:
        image = image.convertToFormat(QImage::Format_Mono);
        break;
    case 8:
        image = image.convertToFormat(QImage::Format_Indexed8);
        break;
    case 16:
        image = image.convertToFormat(QImage::Format_RGB16);
        break;
    case 24:
        image = image.convertToFormat(QImage::Format_RGB888);
        break;
    default:
        break;
    }
    // Written beside the file and renamed over it once complete (in place only where the folder cannot take
    // a new file), so a failure never leaves half a picture in place of the old one.
    const QString path = QString::fromStdString(fileName);
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    QImageWriter writer(&file, format ? QByteArray(format) : QFileInfo(path).suffix().toLatin1());
    const bool saved = file.open(QIODevice::WriteOnly) && writer.write(image) && file.commit();
    // The export laid the chart out at the image's size; the screen gets its own layout back.
    RefreshCtrl();
    return saved;
}
