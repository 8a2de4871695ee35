#include "motor/CMotorInstallSub2Dlg.h"

#include "chartctrl/CChartAxisLabel.h"
#include "chartctrl/CChartCtrl.h"
#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartLogarithmicAxis.h"
#include "chartctrl/CChartStandardAxis.h"
#include "chartctrl/CChartTitle.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorValueText.h"
#include "motor/OverloadCurve.h"

#include <QAbstractButton>
#include <QResizeEvent>
#include <QTimerEvent>

namespace {

constexpr COLORREF kMotorColour = ChartRGB(255, 0, 0);
constexpr COLORREF kDriveColour = ChartRGB(0, 160, 0);
constexpr COLORREF kMiddle1Colour = ChartRGB(249, 22, 176);
constexpr COLORREF kMiddle2Colour = ChartRGB(122, 18, 199);
constexpr COLORREF kGridColour = ChartRGB(204, 204, 204);
constexpr COLORREF kGridDecadeColour = ChartRGB(0, 0, 0);

DlgTemplate Sub2PageTemplate() {
    using Id = CMotorInstallSub2Dlg::ControlId;
    DlgTemplate t{CMotorInstallSub2Dlg::IDD, 460, 230, "", {}};
    auto& c = t.controls;
    c.push_back({-1, CtlKind::GroupBox, 4, 2, 452, 224, "Over load Parameters"});
    const struct {
        int label, edit;
        const char* text;
    } rows[] = {{2298, Id::IDC_BASE, "连续转矩"},
                {2299, Id::IDC_MIDDLE1, "过载中间转矩1"},
                {2300, Id::IDC_MIDDLE2, "过载中间转矩2"},
                {2301, Id::IDC_TIME1, "过载中间转矩1允许时间"},
                {2302, Id::IDC_TIME2, "过载中间转矩2允许时间"}};
    int y = 18;
    for (const auto& r : rows) {
        c.push_back({r.label, CtlKind::Static, 12, y, 110, 10, r.text});
        c.push_back({r.edit, CtlKind::Edit, 12, y + 11, 60, 12});
        y += 30;
    }
    c.push_back({Id::IDC_MOTOR_SWATCH, CtlKind::Button, 12, 172, 12, 8});
    c.push_back({Id::IDC_MOTOR_LABEL, CtlKind::Static, 28, 171, 100, 10, ":  伺服电机过载曲线"});
    c.push_back({Id::IDC_DRIVE_SWATCH, CtlKind::Button, 12, 186, 12, 8});
    c.push_back({Id::IDC_DRIVE_LABEL, CtlKind::Static, 28, 185, 100, 10, ":  伺服驱动过载曲线"});
    c.push_back({Id::IDC_REFRESH, CtlKind::Button, 12, 202, 80, 14, "刷新曲线"});
    c.push_back({Id::IDC_CHART, CtlKind::Custom, 130, 12, 320, 208, "",
                 [](QWidget* p) { return new CChartCtrl(p); }});
    return t;
}

// An edit's number as the curve takes it; a text beyond the int range ("1e10") gives no number rather than
// an undefined conversion.
int EditInt(const MotorWizardPage& page, int id) {
    return MotorText::TruncInt(MotorText::LeadingDouble(page.ItemText(id)));
}

} // namespace

CMotorInstallSub2Dlg::CMotorInstallSub2Dlg(QWidget* parent) : MotorWizardPage(Sub2PageTemplate(), parent) {
    m_chart = itemAs<CChartCtrl>(IDC_CHART);
    m_nClientWidth = width();
    m_nClientHeight = height();
    SetFaceColour(item(IDC_MOTOR_SWATCH), kMotorColour);
    SetFaceColour(item(IDC_DRIVE_SWATCH), kDriveColour);
    EnableItem(IDC_MOTOR_SWATCH, false);
    EnableItem(IDC_DRIVE_SWATCH, false);
    if (!MotorChinese()) {
        SetItemText(IDC_MOTOR_LABEL, "Servo motor overload curve");
        SetItemText(IDC_DRIVE_LABEL, "Servo drive overload curve");
    }
    SetupChart();
    const struct {
        int id;
        const char* text;
    } defaults[] = {
        {IDC_BASE, "115"}, {IDC_MIDDLE1, "200"}, {IDC_MIDDLE2, "300"}, {IDC_TIME1, "100"}, {IDC_TIME2, "5"}};
    for (const auto& d : defaults)
        SetItemText(d.id, d.text);
    m_bChartReady = 0;
    m_nBuildStep = 0;
    ShowItem(IDC_REFRESH, false);
    m_buildTimer.start(kBuildTimerMs, this);
    if (!MotorChinese()) {
        const struct {
            int id;
            const char* text;
        } english[] = {{2298, "Continuous torque"},       {2299, "Middle torque 1"},
                       {2300, "Middle torque 2"},         {2301, "Time of Middle torque 1"},
                       {2302, "Time of Middle torque 2"}, {IDC_REFRESH, "Refresh Curve"}};
        for (const auto& e : english)
            SetItemText(e.id, e.text);
    }
    m_bCurvesDrawn = 0;
    connect(itemAs<QAbstractButton>(IDC_REFRESH), &QAbstractButton::clicked, this,
            [this] { OnRefreshCurve(); });
}

void CMotorInstallSub2Dlg::SetupChart() {
    m_chart->GetTitle()->AddString(MotorTr("过载保护曲线", "Overload protection curve"));
    m_chart->GetTitle()->SetFont(140, "黑体");
    CChartStandardAxis* bottom = m_chart->CreateStandardAxis(1);
    bottom->SetTickIncrement(false, 50.0);
    bottom->SetMinMax(0, 400);
    CChartLogarithmicAxis* left = m_chart->CreateLogarithmicAxis(0);
    left->SetMinMax(1, 10000);
    bottom->GetAxisLabel()->SetText(MotorTr("负载百分比(%)", "Load percentage(%)"));
    bottom->GetAxisLabel()->SetFont(100, "黑体");
    left->GetAxisLabel()->SetText(MotorTr("检测时间(s)", "Detection time(s)"));
    left->GetAxisLabel()->SetFont(100, "黑体");
}

void CMotorInstallSub2Dlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_buildTimer.timerId())
        OnTimer();
    else
        MotorWizardPage::timerEvent(event);
}

void CMotorInstallSub2Dlg::OnTimer() {
    const int step = m_nBuildStep++;
    if (step < 36) {
        const int row = step / 9;
        const int column = step % 9;
        CChartLineSerie* s = m_chart->CreateLineSerie(false, false);
        m_pTimeGrid[row][column] = s;
        s->SetColor(column == 8 ? kGridDecadeColour : kGridColour);
        unsigned short v = static_cast<unsigned short>(column + 2);
        for (int r = 0; r < row; ++r)
            v = static_cast<unsigned short>(v * 10);
        const unsigned short xs[2] = {1, 399};
        const unsigned short ys[2] = {v, v};
        s->AddWordPoints(xs, ys, 2);
    } else if (step < 76) {
        const int k = step - 36;
        CChartLineSerie* s = m_chart->CreateLineSerie(false, false);
        m_pLoadGrid[k / 10][k % 10] = s;
        s->SetColor(k % 10 == 4 || k % 10 == 9 ? kGridDecadeColour : kGridColour);
        const unsigned short x = static_cast<unsigned short>(10 * (k + 1));
        const unsigned short xs[2] = {x, x};
        const unsigned short ys[2] = {1, 10000};
        s->AddWordPoints(xs, ys, 2);
    } else if (step < 82) {
        CChartLineSerie** created[] = {&m_pDriveCurve,      &m_pMotorCurve,        &m_pMiddle1Vertical,
                                       &m_pMiddle2Vertical, &m_pMiddle1Horizontal, &m_pMiddle2Horizontal};
        *created[step - 76] = m_chart->CreateLineSerie(false, false);
    } else if (step == 82) {
        ShowItem(IDC_REFRESH, true);
        m_bChartReady = 1;
        m_buildTimer.stop();
    }
}

void CMotorInstallSub2Dlg::DrawMotorOverloadCurve() {
    if (!m_bChartReady)
        return;
    const int c = EditInt(*this, IDC_BASE);
    const int m1 = EditInt(*this, IDC_MIDDLE1);
    const int m2 = EditInt(*this, IDC_MIDDLE2);
    const int t1 = EditInt(*this, IDC_TIME1);
    const int t2 = EditInt(*this, IDC_TIME2);
    const OverloadCurve curve = ComputeOverloadCurve(c, m1, m2, t1, t2);
    m_chart->EnableRefresh(false);
    m_pMotorCurve->ClearSerie();
    m_pMotorCurve->AddPoints(curve.x.data(), curve.y.data(), static_cast<unsigned>(curve.x.size()));
    m_pMotorCurve->EnableShadow(true);
    m_pMotorCurve->SetWidth(2);
    m_pMotorCurve->SetColor(kMotorColour);
    const struct {
        CChartLineSerie* serie;
        double x[2], y[2];
        COLORREF colour;
    } guides[] = {
        {m_pMiddle1Vertical, {double(m1), double(m1)}, {1, double(t1)}, kMiddle1Colour},
        {m_pMiddle1Horizontal, {0, double(m1)}, {double(t1), double(t1)}, kMiddle1Colour},
        {m_pMiddle2Vertical, {double(m2), double(m2)}, {1, double(t2)}, kMiddle2Colour},
        {m_pMiddle2Horizontal, {0, double(m2)}, {double(t2), double(t2)}, kMiddle2Colour},
    };
    for (const auto& g : guides) {
        g.serie->ClearSerie();
        // A time that is not positive has no place on the logarithmic axis.
        if (g.y[0] > 0 && g.y[1] > 0)
            g.serie->AddPoints(g.x, g.y, 2);
        g.serie->EnableShadow(false);
        g.serie->SetWidth(2);
        g.serie->SetColor(g.colour);
    }
    RepaintAndRefresh();
}

void CMotorInstallSub2Dlg::DrawDriveOverloadCurve() {
    // Without every drive value the previous drive curve stays.
    if (!m_bChartReady ||
        !(m_dDriveRatedCurrent > 0 && m_dMotorRatedCurrent > 0 && m_nDriveBasePercent > 0 &&
          m_nDriveMiddlePercent > 0 && m_dDriveMaxCurrent > 0 && m_nDriveTime1 > 0 && m_nDriveTime2 > 0))
        return;
    const OverloadCurve curve =
        ComputeDriveOverloadCurve(m_dDriveRatedCurrent, m_dDriveMaxCurrent, m_nDriveBasePercent,
                                  m_nDriveMiddlePercent, m_nDriveTime1, m_nDriveTime2, m_dMotorRatedCurrent);
    m_chart->EnableRefresh(false);
    m_pDriveCurve->ClearSerie();
    m_pDriveCurve->AddPoints(curve.x.data(), curve.y.data(), static_cast<unsigned>(curve.x.size()));
    m_pDriveCurve->EnableShadow(true);
    m_pDriveCurve->SetWidth(2);
    m_pDriveCurve->SetColor(kDriveColour);
    RepaintAndRefresh();
}

void CMotorInstallSub2Dlg::OnRefreshCurve() {
    if (m_pMotorCurve)
        m_pMotorCurve->ClearSerie();
    DrawMotorOverloadCurve();
}

void CMotorInstallSub2Dlg::RepaintAndRefresh() {
    // One redraw for all the changes of a drawing.
    m_chart->EnableRefresh(true);
    repaint();
}

void CMotorInstallSub2Dlg::resizeEvent(QResizeEvent* event) {
    MotorWizardPage::resizeEvent(event);
    ScaleControls(event->size().width(), event->size().height());
}

void CMotorInstallSub2Dlg::ScaleControls(int width, int height) {
    if (m_nClientWidth <= 0 || m_nClientHeight <= 0 || width <= 0 || height <= 0)
        return;
    const float fx = static_cast<float>(width) / static_cast<float>(m_nClientWidth);
    const float fy = static_cast<float>(height) / static_cast<float>(m_nClientHeight);
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        const QRect r = w->geometry();
        w->setGeometry(static_cast<int>(r.x() * fx), static_cast<int>(r.y() * fy),
                       static_cast<int>(r.width() * fx), static_cast<int>(r.height() * fy));
    }
    m_nClientWidth = width;
    m_nClientHeight = height;
}
