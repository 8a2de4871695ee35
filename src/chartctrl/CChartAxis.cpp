#include "chartctrl/CChartAxis.h"

#include "chartctrl/CChartAxisLabel.h"
#include "chartctrl/CChartCtrl.h"
#include "chartctrl/CChartGrid.h"
#include "chartctrl/CChartScrollBar.h"
#include "chartctrl/CChartSerie.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Farther than any window reaches, near enough that drawing never overflows.
constexpr double kPixelLimit = 1 << 24;
constexpr int kChartAxisMaxScrollSteps = 1 << 24;

int ClampSteps(double steps) {
    if (!(steps >= 1))
        return 1;
    return steps > kChartAxisMaxScrollSteps ? kChartAxisMaxScrollSteps : static_cast<int>(steps);
}
} // namespace

CChartAxis::CChartAxis() : m_pAxisGrid(new CChartGrid), m_pAxisLabel(new CChartAxisLabel) {}

CChartAxis::~CChartAxis() {
    delete m_pAxisGrid;
    delete m_pAxisLabel;
    delete m_pScrollBar;
}

void CChartAxis::SetParentCtrl(CChartCtrl* parent) {
    m_pParentCtrl = parent;
    m_pAxisGrid->SetParent(parent);
    m_pAxisLabel->SetParent(parent);
}

void CChartAxis::SetHorizontal(bool horizontal) {
    m_bIsHorizontal = horizontal;
    m_pAxisGrid->SetHorizontal(horizontal);
    m_pAxisLabel->SetHorizontal(horizontal);
}

void CChartAxis::CreateScrollBar() {
    if (!m_pParentCtrl || m_pScrollBar)
        return;
    m_pScrollBar = new CChartScrollBar(this);
    m_pScrollBar->CreateScrollBar(m_pParentCtrl->GetPlottingRect());
}

void CChartAxis::RefreshCtrl() {
    if (m_pParentCtrl)
        m_pParentCtrl->RefreshCtrl();
}

int CChartAxis::FontDpi() const {
    return m_pParentCtrl ? m_pParentCtrl->GetFontDpi() : 96;
}

// ---- conversions

int CChartAxis::OffsetToPixel(double offset) const {
    if (std::isnan(offset))
        offset = 0;
    offset = std::clamp(offset, -kPixelLimit, kPixelLimit);
    const int o = static_cast<int>(offset);
    if (m_bIsHorizontal)
        return m_bIsInverted ? m_EndPos - o : m_StartPos + o;
    return m_bIsInverted ? m_EndPos + o : m_StartPos - o;
}

int CChartAxis::GetAxisLength() const {
    return std::abs(m_EndPos - m_StartPos);
}

int CChartAxis::ValueToScreen(double value) const {
    if (m_MinValue == m_MaxValue) {
        const int half = static_cast<int>(std::fabs((m_EndPos - m_StartPos) / 2.0));
        return m_bIsHorizontal ? m_StartPos + half : m_StartPos - half;
    }
    return m_bDiscrete ? ValueToScreenDiscrete(value) : ValueToScreenStandard(value);
}

int CChartAxis::ValueToScreenStandard(double value) const {
    if (m_MaxValue == m_MinValue)
        return OffsetToPixel(0);
    const double span = m_MaxValue - m_MinValue;
    const double scaled = GetAxisLength() * (value - m_MinValue);
    if (std::isfinite(span) && std::isfinite(scaled))
        return OffsetToPixel(std::floor(scaled / span));
    // Near the largest doubles: the same fraction taken in halves and before the scaling, which cannot
    // overflow on the way.
    return OffsetToPixel(
        std::floor((value / 2 - m_MinValue / 2) / (m_MaxValue / 2 - m_MinValue / 2) * GetAxisLength()));
}

int CChartAxis::PixelFromMinimum(int pixel) const {
    if (m_bIsHorizontal)
        return m_bIsInverted ? m_EndPos - pixel : pixel - m_StartPos;
    return m_bIsInverted ? pixel - m_EndPos : m_StartPos - pixel;
}

double CChartAxis::ScreenToValue(int pixel) const {
    const int length = GetAxisLength();
    if (m_MaxValue == m_MinValue || length == 0)
        return m_MinValue;
    const int d = PixelFromMinimum(pixel);
    const double f = static_cast<double>(d) / length;
    const double span = m_MaxValue - m_MinValue;
    if (!std::isfinite(span)) {
        const double half = f * (m_MaxValue / 2 - m_MinValue / 2);
        return m_MinValue + half + half;
    }
    return m_MinValue + f * span;
}

// ---- range

void CChartAxis::SetMinMax(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (min > max)
        std::swap(min, max);
    m_MinValue = m_UnzoomMin = min;
    m_MaxValue = m_UnzoomMax = max;
    RefreshScrollBar();
    RefreshCtrl();
}

void CChartAxis::GetMinMax(double& min, double& max) const {
    min = m_MinValue;
    max = m_MaxValue;
}

void CChartAxis::SetZoomMinMax(double min, double max) {
    if (m_MaxValue == m_MinValue)
        return;
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (min > max)
        std::swap(min, max);
    m_MinValue = min;
    m_MaxValue = (max - min >= m_dZoomLimit) ? max : min + m_dZoomLimit;
    RefreshScrollBar();
}

void CChartAxis::UndoZoom() {
    SetMinMax(m_UnzoomMin, m_UnzoomMax);
}

void CChartAxis::SetAutomatic(bool automatic) {
    SetAutomaticMode(automatic ? 1 : 0);
}

void CChartAxis::SetAutomaticMode(int mode) {
    m_nAutoMode = mode;
    if (mode != 0) {
        m_MinValue = 0;
        m_MaxValue = 0;
    }
    RefreshAutoAxis();
}

void CChartAxis::PanAxis(int fromPixel, int toPixel) {
    const double d = ScreenToValue(fromPixel) - ScreenToValue(toPixel);
    SetZoomMinMax(m_MinValue + d, m_MaxValue + d);
}

void CChartAxis::GetScrollbarSteps(int& steps, int& position) const {
    double seriesMin = 0;
    double seriesMax = 0;
    GetSeriesMinMax(seriesMin, seriesMax);
    // Halves throughout: the same ratios, and no overflow when a range spans most of the doubles.
    const double s = seriesMax / 2 - seriesMin / 2;
    const double v = m_MaxValue / 2 - m_MinValue / 2;
    if (v == 0 || s == 0) {
        steps = 1;
        position = 1;
        return;
    }
    const double step = v / 10;
    // A quotient that should be whole may come out a hair above it.
    steps = ClampSteps(std::ceil(s / step - 1e-9));
    position = static_cast<int>(std::clamp(steps * (m_MinValue / 2 - seriesMin / 2) / s,
                                           -double(kChartAxisMaxScrollSteps), double(kChartAxisMaxScrollSteps)));
}

void CChartAxis::SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) {
    double d = (currentStep - previousStep) * (m_MaxValue - m_MinValue) / 10;
    // A range wider than the largest double moves by its halves; a move beyond the doubles is refused
    // by SetZoomMinMax.
    if (!std::isfinite(d))
        d = (currentStep - previousStep) * ((m_MaxValue / 2 - m_MinValue / 2) / 5);
    if (scrollInverted)
        SetZoomMinMax(m_MinValue - d, m_MaxValue - d);
    else
        SetZoomMinMax(m_MinValue + d, m_MaxValue + d);
    if (m_pParentCtrl)
        m_pParentCtrl->RefreshScreenAutoAxes();
}

// ---- appearance

void CChartAxis::SetDiscrete(bool discrete) {
    m_bDiscrete = discrete;
    RefreshCtrl();
}

void CChartAxis::SetVisible(bool visible) {
    m_bIsVisible = visible;
    RefreshCtrl();
}

void CChartAxis::SetInverted(bool inverted) {
    m_bIsInverted = inverted;
    RefreshScrollBar();
    RefreshCtrl();
}

void CChartAxis::SetTextColor(COLORREF colour) {
    m_TextColor = colour;
    RefreshCtrl();
}

void CChartAxis::SetAxisColor(COLORREF colour) {
    m_AxisColor = colour;
    RefreshCtrl();
}

void CChartAxis::SetFont(int size, const std::string& face) {
    m_nFontSize = size;
    m_strFontName = face;
    RefreshCtrl();
}

void CChartAxis::SetMarginSize(bool automatic, int size) {
    m_bAutoMargin = automatic;
    m_iMarginSize = size;
    RefreshCtrl();
}

// ---- series

void CChartAxis::AttachSerie(CChartSerie* serie) {
    if (std::find(m_pRelatedSeries.begin(), m_pRelatedSeries.end(), serie) == m_pRelatedSeries.end())
        m_pRelatedSeries.push_back(serie);
}

void CChartAxis::DetachSerie(CChartSerie* serie) {
    m_pRelatedSeries.remove(serie);
}

bool CChartAxis::GetSeriesMinMax(double& min, double& max) const {
    return SeriesRange(false, min, max);
}

bool CChartAxis::GetSeriesScreenMinMax(double& min, double& max) const {
    return SeriesRange(true, min, max);
}

bool CChartAxis::SeriesRange(bool visibleOnly, double& min, double& max) const {
    // The range starts from the first series that reports one, so a hidden or empty series adds nothing.
    min = max = 0;
    bool found = false;
    for (const CChartSerie* serie : m_pRelatedSeries) {
        double sMin = 0;
        double sMax = 0;
        const bool ok = visibleOnly ? (m_bIsHorizontal ? serie->GetVisibleXMinMax(sMin, sMax)
                                                       : serie->GetVisibleYMinMax(sMin, sMax))
                                    : (m_bIsHorizontal ? serie->GetSerieXMinMax(sMin, sMax)
                                                       : serie->GetSerieYMinMax(sMin, sMax));
        if (!ok)
            continue;
        min = found ? std::min(min, sMin) : sMin;
        max = found ? std::max(max, sMax) : sMax;
        found = true;
    }
    return found;
}

void CChartAxis::RefreshAutoAxis() {
    RefreshScrollBar();
    if (m_nAutoMode == 0)
        return;
    double min = 0;
    double max = 0;
    if (m_nAutoMode == 1)
        GetSeriesMinMax(min, max);
    else
        GetSeriesScreenMinMax(min, max);
    if (max != m_MaxValue || min != m_MinValue)
        SetMinMax(min, max);
}

void CChartAxis::RefreshScreenAutoAxis() {
    RefreshScrollBar();
    if (m_nAutoMode == 2)
        RefreshAutoAxis();
}

// ---- scroll bar

void CChartAxis::RefreshScrollBar() {
    if (m_pScrollBar)
        m_pScrollBar->RefreshScrollInfo();
}

void CChartAxis::PlaceScrollBar() {
    if (!m_pScrollBar || !m_pParentCtrl)
        return;
    ChartRect r = m_pParentCtrl->GetPlottingRect();
    r.left += 1;
    r.top += 1;
    const QRect current = m_pScrollBar->geometry();
    if (m_bIsHorizontal) {
        const int h = current.height();
        if (m_bIsSecondary)
            r.bottom = r.top + h;
        else
            r.top = r.bottom - h;
    } else {
        const int w = current.width();
        if (m_bIsSecondary)
            r.left = r.right - w;
        else
            r.right = r.left + w;
    }
    m_pScrollBar->setGeometry(r.ToQRect());
    m_pScrollBar->update();
}

void CChartAxis::EnableScrollBar(bool enabled) {
    if (!m_pScrollBar)
        return;
    m_pScrollBar->SetEnabled(enabled);
    m_pScrollBar->setVisible(enabled);
}

void CChartAxis::SetAutoHideScrollBar(bool autoHide) {
    if (m_pScrollBar)
        m_pScrollBar->SetAutoHide(autoHide);
}

bool CChartAxis::GetAutoHideScrollBar() const {
    return m_pScrollBar ? m_pScrollBar->GetAutoHide() : false;
}

// ---- layout

void CChartAxis::SetAxisRect(const ChartRect& remaining, const ChartRect& plotting) {
    m_AxisRect = remaining;
    if (m_bIsHorizontal) {
        m_StartPos = plotting.left;
        m_EndPos = plotting.right;
        if (m_bIsSecondary)
            m_AxisRect.bottom = plotting.top;
        else
            m_AxisRect.top = plotting.bottom;
    } else {
        m_StartPos = plotting.bottom;
        m_EndPos = plotting.top;
        if (m_bIsSecondary)
            m_AxisRect.left = plotting.right;
        else
            m_AxisRect.right = plotting.left;
    }
}

void CChartAxis::RefreshTicks() {
    if (m_bAutoTicks)
        RefreshTickIncrement();
    RefreshFirstTick();
}

int CChartAxis::ReserveMargin(const ChartRect& remaining, ChartRect& plotting, QPainter* dc) {
    if (!m_bIsVisible)
        return 0;
    const QSize l = GetLargestTickLabelSize(dc);
    const QSize t = m_pAxisLabel->GetSize(dc);
    if (m_bAutoMargin)
        m_iMarginSize = m_bIsHorizontal ? l.height() + 6 + t.height() : l.width() + 10 + t.width();
    const int margin = m_iMarginSize;
    if (!m_bIsHorizontal) {
        plotting.top = std::max(plotting.top, remaining.top + 3 + l.height() / 2);
        if (m_bIsSecondary)
            plotting.right = std::min(plotting.right, remaining.right - margin);
        else
            plotting.left = std::max(plotting.left, remaining.left + margin);
    } else {
        if (m_bIsSecondary)
            plotting.top = std::max(plotting.top, remaining.top + margin);
        else
            plotting.bottom = std::min(plotting.bottom, remaining.bottom - margin);
        plotting.right = std::min(plotting.right, remaining.right - (l.width() / 2 + 3));
    }
    return margin;
}

int CChartAxis::GetPositionPercent() const {
    if (m_bIsHorizontal)
        return m_bIsSecondary ? 0 : 100;
    return m_bIsSecondary ? 100 : 0;
}

bool CChartAxis::IsOnAxis(int pixel) const {
    return pixel >= std::min(m_StartPos, m_EndPos) && pixel <= std::max(m_StartPos, m_EndPos);
}

bool CChartAxis::IsLabelOnAxis(double value) const {
    return IsOnAxis(ValueToScreen(value));
}

QSize CChartAxis::GetLargestTickLabelSize(QPainter* dc) {
    if (!IsPainterActive(dc))
        return QSize(0, 0);
    dc->save();
    dc->setFont(ChartPointFont(m_strFontName, m_nFontSize, FontDpi()));
    QSize largest(0, 0);
    if (m_MinValue == m_MaxValue) {
        largest = ChartTextExtent(dc, GetTickLabel(m_MinValue));
    } else {
        ForEachTick([&](double value) {
            if (!IsLabelOnAxis(value))
                return;
            const QSize extent = ChartTextExtent(dc, GetTickLabel(value));
            largest = largest.expandedTo(extent);
        });
    }
    dc->restore();
    return largest;
}

// ---- drawing

void CChartAxis::Draw(QPainter* dc) {
    if (!m_bIsVisible || !IsPainterActive(dc))
        return;
    dc->save();
    dc->setPen(ChartPen(m_AxisColor, 0));
    if (m_bIsHorizontal) {
        const int y = m_bIsSecondary ? m_AxisRect.bottom - 1 : m_AxisRect.top + 1;
        dc->drawLine(m_StartPos, y, m_EndPos, y);
    } else {
        const int x = m_bIsSecondary ? m_AxisRect.left + 1 : m_AxisRect.right - 1;
        dc->drawLine(x, m_StartPos, x, m_EndPos);
    }
    DrawLabel(dc);
    dc->setFont(ChartPointFont(m_strFontName, m_nFontSize, FontDpi()));
    const int titleWidth = m_pAxisLabel->GetSize(dc).width();
    m_pAxisGrid->ClearTicks();
    if (m_MinValue == m_MaxValue)
        DrawTick(dc, m_MinValue, titleWidth, false);
    else
        ForEachTick([&](double value) { DrawTick(dc, value, titleWidth, true); });
    m_pAxisGrid->Draw(dc);
    dc->restore();
}

void CChartAxis::DrawTick(QPainter* dc, double value, int titleWidth, bool withTick) {
    const int t = GetTickPos(value);
    const int p = ValueToScreen(value);
    const std::string text = GetTickLabel(value);
    const QSize extent = ChartTextExtent(dc, text);
    const int w = extent.width();
    const int h = extent.height();
    const ChartRect& r = m_AxisRect;
    if (withTick && IsOnAxis(t)) {
        if (!m_bIsHorizontal) {
            if (m_bIsSecondary)
                dc->drawLine(r.left + 1, t, r.left + 4, t);
            else
                dc->drawLine(r.right - 1, t, r.right - 4, t);
        } else if (m_bIsSecondary) {
            dc->drawLine(t, r.bottom - 1, t, r.bottom - 4);
        } else {
            dc->drawLine(t, r.top + 1, t, r.top + 4);
        }
    }
    if (IsOnAxis(p)) {
        int x;
        int y;
        if (!m_bIsHorizontal) {
            x = m_bIsSecondary ? r.left + 6 : r.left + titleWidth + 4;
            y = p - h / 2;
        } else {
            x = p - w / 2;
            y = m_bIsSecondary ? r.bottom - 5 - h : r.top + 5;
        }
        ChartTextOut(dc, x, y, text, m_TextColor);
    }
    if (withTick)
        m_pAxisGrid->AddTick(t);
}

void CChartAxis::DrawLabel(QPainter* dc) {
    const QSize t = m_pAxisLabel->GetSize(dc);
    const int c = static_cast<int>(std::fabs((m_StartPos + m_EndPos) / 2.0));
    int x;
    int y;
    if (!m_bIsHorizontal) {
        x = m_bIsSecondary ? m_AxisRect.right - t.width() - 2 : m_AxisRect.left;
        y = c + t.height() / 2;
    } else {
        x = c - t.width() / 2;
        y = m_bIsSecondary ? m_AxisRect.top : m_AxisRect.top + 2 + GetLargestTickLabelSize(dc).height();
    }
    m_pAxisLabel->SetPosition(x, y, dc);
    m_pAxisLabel->Draw(dc);
}
