#include "chartctrl/CChartScrollBar.h"

#include "chartctrl/CChartAxis.h"
#include "chartctrl/CChartCtrl.h"
#include "platform/ui/DialogTemplate.h"

CChartScrollBar::CChartScrollBar(CChartAxis* axis) : m_pAxis(axis) {
    connect(this, &QAbstractSlider::actionTriggered, this, &CChartScrollBar::OnAction);
}

void CChartScrollBar::CreateScrollBar(const ChartRect& plottingRect) {
    CChartCtrl* ctrl = m_pAxis->GetParentCtrl();
    setParent(ctrl);
    SetControlId(this, 100);
    setOrientation(m_pAxis->IsHorizontal() ? Qt::Horizontal : Qt::Vertical);
    hide();
    // The default thickness of a scroll bar, aligned to the axis's edge of the rectangle.
    const int thickness = m_pAxis->IsHorizontal() ? sizeHint().height() : sizeHint().width();
    ChartRect r(plottingRect.left + 1, plottingRect.top + 1, plottingRect.right, plottingRect.bottom);
    if (m_pAxis->IsHorizontal()) {
        if (m_pAxis->IsSecondary())
            r.bottom = r.top + thickness;
        else
            r.top = r.bottom - thickness;
    } else {
        if (m_pAxis->IsSecondary())
            r.left = r.right - thickness;
        else
            r.right = r.left + thickness;
    }
    setGeometry(r.ToQRect());
    setRange(1, 1);
    setPageStep(1);
    setValue(1);
}

int CChartScrollBar::BarPosition(int steps, int axisPosition, bool inverted) {
    return inverted ? steps - 9 - axisPosition : axisPosition;
}

void CChartScrollBar::RefreshScrollInfo() {
    int steps = 1;
    int position = 1;
    m_pAxis->GetScrollbarSteps(steps, position);
    m_nRangeHigh = steps - 1;
    const QSignalBlocker block(this);
    setPageStep(10);
    setSingleStep(1);
    setRange(0, std::max(0, m_nRangeHigh - 9));
    setValue(BarPosition(steps, position, IsScrollInverted()));
}

bool CChartScrollBar::IsScrollInverted() const {
    return m_pAxis->IsHorizontal() == m_pAxis->IsInverted();
}

int CChartScrollBar::NewScrollPosition(int code, int cur, int lo, int hi, int thumbPosition) {
    switch (code) {
    case LineUp:
        return lo < cur ? cur - 1 : cur;
    case LineDown:
        return cur < hi - 9 ? cur + 1 : cur;
    case PageUp:
        if (lo < cur)
            return cur - 10 < lo ? lo : cur - 10;
        return cur;
    case PageDown:
        if (cur < hi - 9)
            return hi < cur + 10 ? hi : cur + 10;
        return cur;
    case ThumbPosition:
    case ThumbTrack:
        return thumbPosition;
    case Top:
        return 0;
    case Bottom:
        return hi;
    default:
        return cur;
    }
}

void CChartScrollBar::OnHScroll(int code, int thumbPosition) {
    Scroll(code, thumbPosition);
}

void CChartScrollBar::OnVScroll(int code, int thumbPosition) {
    Scroll(code, thumbPosition);
}

void CChartScrollBar::Scroll(int code, int thumbPosition) {
    if (code == EndScroll)
        return;
    const int cur = value();
    const int next = NewScrollPosition(code, cur, 0, m_nRangeHigh, thumbPosition);
    setValue(next);
    MoveAxisToPos(cur, next);
}

void CChartScrollBar::MoveAxisToPos(int previousPosition, int currentPosition) {
    m_pAxis->SetAxisToScrollStep(previousPosition, currentPosition, IsScrollInverted());
}

void CChartScrollBar::OnAction(int action) {
    int code = EndScroll;
    switch (action) {
    case SliderSingleStepSub:
        code = LineUp;
        break;
    case SliderSingleStepAdd:
        code = LineDown;
        break;
    case SliderPageStepSub:
        code = PageUp;
        break;
    case SliderPageStepAdd:
        code = PageDown;
        break;
    case SliderToMinimum:
        code = Top;
        break;
    case SliderToMaximum:
        code = Bottom;
        break;
    case SliderMove:
        code = ThumbTrack;
        break;
    default:
        return;
    }
    // The slider proposes its position before this signal and applies the value set here after it, so
    // the chart decides where the bar goes.
    const int thumb = sliderPosition();
    CChartCtrl* ctrl = m_pAxis->GetParentCtrl();
    if (orientation() == Qt::Horizontal)
        ctrl->OnHScroll(code, thumb, this);
    else
        ctrl->OnVScroll(code, thumb, this);
}

void CChartScrollBar::OnMouseEnter() {
    if (m_bEnabled && m_bAutoHide)
        show();
}

void CChartScrollBar::OnMouseLeave() {
    if (m_bEnabled && m_bAutoHide)
        hide();
}
