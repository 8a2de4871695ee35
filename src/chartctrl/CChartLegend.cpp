#include "chartctrl/CChartLegend.h"

#include "chartctrl/CChartCtrl.h"
#include "chartctrl/CChartSerie.h"
#include "chartctrl/ChartDraw.h"

#include <QPainter>
#include <algorithm>

CChartLegend::CChartLegend(CChartCtrl* parent) : m_pParentCtrl(parent) {}

void CChartLegend::Refresh() {
    m_pParentCtrl->RefreshCtrl();
}

void CChartLegend::SetVisible(bool visible) {
    m_bIsVisible = visible;
    Refresh();
}

void CChartLegend::SetBackgroundColor(COLORREF colour) {
    m_BackColor = colour;
    Refresh();
}

void CChartLegend::SetShadowColor(COLORREF colour) {
    m_ShadowColor = colour;
    Refresh();
}

void CChartLegend::EnableShadow(bool enable) {
    m_bShadow = enable;
    Refresh();
}

void CChartLegend::SetShadowDepth(int depth) {
    m_iShadowDepth = depth;
    Refresh();
}

void CChartLegend::SetFont(int size, const std::string& face) {
    m_iFontSize = size;
    m_strFontName = face;
    Refresh();
}

void CChartLegend::SetTransparent(bool transparent) {
    m_bIsTransparent = transparent;
    Refresh();
}

void CChartLegend::SetHorizontalMode(bool horizontal) {
    m_bIsHorizontal = horizontal;
    Refresh();
}

void CChartLegend::DockLegend(int side) {
    m_bDocked = true;
    m_DockSide = side;
    Refresh();
}

void CChartLegend::UndockLegend(int left, int top) {
    m_bDocked = false;
    m_iLeftPos = left;
    m_iTopPos = top;
    Refresh();
}

void CChartLegend::ComputeRect(QPainter* dc, const ChartRect& chartRect) {
    m_LegendRect = ChartRect();
    if (!m_bIsVisible || !IsPainterActive(dc))
        return;
    dc->save();
    dc->setFont(ChartPointFont(m_strFontName, m_iFontSize, m_pParentCtrl->GetFontDpi()));
    int width = 0;
    int height = 0;
    int widest = 0;
    int tallest = 0;
    int entries = 0;
    m_pParentCtrl->ResetSerieIterator();
    while (CChartSerie* serie = m_pParentCtrl->GetNextSerie()) {
        const std::string name = serie->GetName();
        if (name.empty() || !serie->IsVisible())
            continue;
        ++entries;
        const QSize extent = ChartTextExtent(dc, name);
        if (m_bIsHorizontal) {
            width += extent.width() + m_LegendSymbolSize.width() + 14;
            tallest = std::max(tallest, extent.height());
        } else {
            height += std::max(extent.height(), m_LegendSymbolSize.height()) + 2;
            widest = std::max(widest, extent.width());
        }
    }
    dc->restore();
    if (entries == 0)
        return;
    if (m_bIsHorizontal) {
        width -= 6;
        height = std::max(m_LegendSymbolSize.height(), tallest) + 8;
    } else {
        width = widest + m_LegendSymbolSize.width() + 12;
        height += 6;
    }
    if (!m_bDocked) {
        m_LegendRect = ChartRect(m_iLeftPos, m_iTopPos, m_iLeftPos + width, m_iTopPos + height + 2);
        return;
    }
    // Centred on the side of the chart rectangle it is docked to.
    const int w = chartRect.Width();
    const int h = chartRect.Height();
    int left = 0;
    int top = 0;
    switch (m_DockSide) {
    case dsDockRight:
        top = chartRect.top + h / 2 - (height + 2) / 2;
        left = chartRect.right - (width + 6);
        break;
    case dsDockLeft:
        top = chartRect.top + h / 2 - (height + 2) / 2;
        left = chartRect.left + 3;
        break;
    case dsDockTop:
        top = chartRect.top + 3;
        left = chartRect.left + w / 2 - width / 2;
        break;
    case dsDockBottom:
        top = chartRect.bottom - (height + 2);
        left = chartRect.left + w / 2 - width / 2;
        break;
    default:
        return;
    }
    m_LegendRect = ChartRect(left, top, left + width, top + height);
}

void CChartLegend::Layout(ChartRect& remaining, QPainter* dc) {
    ComputeRect(dc, remaining);
    if (m_LegendRect.IsRectEmpty() || !m_bDocked)
        return;
    switch (m_DockSide) {
    case dsDockRight:
        remaining.right = m_LegendRect.left + 2;
        break;
    case dsDockLeft:
        remaining.left = m_LegendRect.right - 2;
        break;
    case dsDockTop:
        remaining.top = m_LegendRect.bottom + 2;
        break;
    case dsDockBottom:
        remaining.bottom = m_LegendRect.top - 2;
        break;
    default:
        break;
    }
}

void CChartLegend::Draw(QPainter* dc) {
    if (!m_bIsVisible || m_LegendRect.IsRectEmpty() || !IsPainterActive(dc))
        return;
    const ChartRect& r = m_LegendRect;
    dc->save();
    if (m_bShadow) {
        ChartRect shadow = r;
        shadow.OffsetRect(m_iShadowDepth, m_iShadowDepth);
        ChartFillRect(dc, shadow, m_ShadowColor);
    }
    if (!m_bIsTransparent)
        ChartFillRect(dc, r, m_BackColor);
    dc->setFont(ChartPointFont(m_strFontName, m_iFontSize, m_pParentCtrl->GetFontDpi()));
    dc->setPen(ChartPen(0, 0));
    const QPoint frame[] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    dc->drawPolyline(frame, 5);

    ChartRect box(r.left + 2, r.top + 5, r.left + 2 + m_LegendSymbolSize.width(),
                  r.top + 6 + m_LegendSymbolSize.height());
    m_pParentCtrl->ResetSerieIterator();
    while (CChartSerie* serie = m_pParentCtrl->GetNextSerie()) {
        const std::string name = serie->GetName();
        if (name.empty() || !serie->IsVisible())
            continue;
        const QSize extent = ChartTextExtent(dc, name);
        int entryHeight;
        if (extent.height() > m_LegendSymbolSize.height()) {
            ChartTextOut(dc, box.right + 4, box.top, name, 0);
            ChartRect symbol = box;
            symbol.OffsetRect(0, extent.height() / 2 - box.Height() / 2);
            serie->DrawLegend(dc, symbol);
            entryHeight = extent.height();
        } else {
            ChartTextOut(dc, box.right + 4, box.top + box.Height() / 2 - extent.height() / 2, name, 0);
            serie->DrawLegend(dc, box);
            entryHeight = m_LegendSymbolSize.height();
        }
        if (m_bIsHorizontal)
            box.OffsetRect(m_LegendSymbolSize.width() + extent.width() + 14, 0);
        else
            box.OffsetRect(0, entryHeight + 2);
    }
    dc->restore();
}
