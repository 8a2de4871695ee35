#include "monitor/CMonitorDlg.h"

#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "monitor/PanelLamp.h"
#include "uitext/DlgTexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

std::atomic<int> g_bMonitorCheck{1};

namespace {
QWidget* makeLamp(QWidget* parent) {
    return new PanelLamp(parent);
}
QWidget* makeFrame(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return f;
}

const DlgTemplate kMonitorTemplate{
    CMonitorDlg::IDD,
    242,
    137,
    "System Monitor",
    {
        {-1, CtlKind::Custom, 7, 7, 228, 64, "", makeFrame},
        {kPanelServoOnLamp, CtlKind::Custom, 11, 10, 72, 13, "Servo ON", makeLamp},
        {kPanelReferenceLamp, CtlKind::Custom, 85, 10, 72, 13, "Reference", makeLamp},
        {kPanelReadyLamp, CtlKind::Custom, 159, 10, 72, 13, "Servo Ready", makeLamp},
        {kPanelE130Lamp, CtlKind::Custom, 11, 24, 108, 13, "Origin Search Completed", makeLamp},
        {kPanelCoincidenceLamp, CtlKind::Custom, 123, 24, 108, 13, "Coincidence", makeLamp},
        {kPanelStatusButton, CtlKind::Custom, 11, 38, 219, 30, "Drive Status", makeLamp},
        {kPanelEditParameterButton, CtlKind::Button, 7, 72, 112, 28, "Edit Parameter"},
        {kPanelTuningButton, CtlKind::Button, 123, 72, 112, 28, "Tuning"},
        {kPanelTraceButton, CtlKind::Button, 7, 101, 112, 19, "Trace"},
        {kPanelAlarmButton, CtlKind::Button, 123, 101, 112, 19, "Display Alarm"},
        {kPanelCheck, CtlKind::CheckBox, 7, 123, 228, 10, "Monitor"},
    },
};

// The quick buttons' pictures, drawn rather than shipped: check marks with an arrow, a screen on a stand,
// a motor with a curve, a red lamp.
QIcon quickButtonIcon(int buttonId) {
    QPixmap pm(32, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    switch (buttonId) {
    case kPanelEditParameterButton:
        p.setPen(QPen(QColor(0, 140, 0), 2));
        p.drawPolyline(QPolygon({{2, 8}, {5, 11}, {10, 4}}));
        p.drawPolyline(QPolygon({{2, 18}, {5, 21}, {10, 14}}));
        p.setPen(QPen(QColor(30, 60, 160), 2));
        p.drawLine(14, 12, 29, 12);
        p.drawPolyline(QPolygon({{24, 7}, {29, 12}, {24, 17}}));
        break;
    case kPanelTuningButton:
        p.setBrush(QColor(170, 210, 250));
        p.drawRect(5, 2, 22, 14);
        p.drawLine(16, 16, 16, 20);
        p.drawLine(10, 21, 22, 21);
        break;
    case kPanelTraceButton:
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(2, 8, 12, 12);
        p.drawLine(14, 14, 17, 14);
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawPath([] {
            QPainterPath path({18, 14});
            path.cubicTo(21, 2, 25, 24, 30, 10);
            return path;
        }());
        break;
    case kPanelAlarmButton:
        p.setBrush(QColor(230, 20, 20));
        p.drawEllipse(QPointF(16, 11), 8, 8);
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(11, 19, 10, 4);
        break;
    default:
        break;
    }
    return QIcon(pm);
}

QColor faceColour(uint32_t rgb) {
    return QColor::fromRgb(rgb);
}
} // namespace

CMonitorDlg::CMonitorDlg(QWidget* owner)
    : TemplateDialog(kMonitorTemplate, owner, DialogFont()), m_bCheck(g_bMonitorCheck.load() != 0),
      m_model([this](const std::vector<PanelChange>& c) { applyChanges(c); }) {
    // A tool window floats over its owner and stays out of the task bar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    for (const CtlTemplate& t : kMonitorTemplate.controls) // the lamps are made by the template's factory
        if (auto* lamp = itemAs<PanelLamp>(t.id))
            lamp->setText(QString::fromUtf8(t.text));
    if (auto* check = itemAs<QCheckBox>(kPanelCheck)) {
        check->setChecked(m_bCheck);
        connect(check, &QCheckBox::clicked, this, [this] {
            m_bCheck = !m_bCheck;
            g_bMonitorCheck = m_bCheck ? 1 : 0;
        });
    }
    const std::pair<int, int> quick[] = {{kPanelEditParameterButton, kCmdEditParameter},
                                         {kPanelTuningButton, kCmdTuning},
                                         {kPanelTraceButton, kCmdTrace},
                                         {kPanelAlarmButton, kCmdDisplayAlarm}};
    for (auto [id, command] : quick)
        if (auto* b = itemAs<QPushButton>(id))
            connect(b, &QPushButton::clicked, this, [this, command = command] { emit commandRequested(command); });
    m_toolTipTimer.setInterval(2000);
    connect(&m_toolTipTimer, &QTimer::timeout, this, &CMonitorDlg::refreshToolTip);
}

CMonitorDlg::~CMonitorDlg() {
    UnderExchangeLock([] { g_bConnected = 0; });
}

bool CMonitorDlg::OnInitDialog() {
    std::string err;
    if (!UnderExchangeLock(
            [&] { return SetDlgCaptionFromXml(this, IDD, err) && SetDlgTextsFromXml(this, IDD, err); })) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    QFont dlgFont;
    CreateDefaultDlgFont(&dlgFont);
    for (int id :
         {kPanelServoOnLamp, kPanelReferenceLamp, kPanelReadyLamp, kPanelE130Lamp, kPanelCoincidenceLamp,
          kPanelEditParameterButton, kPanelTuningButton, kPanelTraceButton, kPanelAlarmButton, kPanelCheck})
        if (QWidget* w = item(id))
            w->setFont(dlgFont);
    if (auto* status = itemAs<PanelLamp>(kPanelStatusButton))
        status->setFace(faceColour(kPanelAlarmFace));
    for (int id : {kPanelEditParameterButton, kPanelTuningButton, kPanelTraceButton, kPanelAlarmButton})
        if (auto* b = itemAs<QPushButton>(id)) {
            b->setIcon(quickButtonIcon(id));
            b->setIconSize(QSize(32, 24));
        }
    if (!UnderExchangeLock([&] { return SetDlgFontsAndMapsFromXml(this, IDD, &m_fontSpecial, err); })) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    if (!g_bOnlineMode)
        if (auto* status = item(kPanelStatusButton))
            static_cast<PanelLamp*>(status)->setText(kPanelOfflineText);
    m_toolTipTimer.start();
    return true;
}

void CMonitorDlg::ShowPanel() {
    show();
    raise();
    m_bShown = true;
}

void CMonitorDlg::closeEvent(QCloseEvent* event) {
    // Closing only hides the panel and pauses its polls; System Monitor brings both back.
    m_bShown = false;
    hide();
    event->ignore();
}

void CMonitorDlg::reject() {
    close();
}

void CMonitorDlg::applyChanges(const std::vector<PanelChange>& changes) {
    // A poll hands its reading over with the lock released: Disconnect may have shown the panel offline
    // meanwhile, and what was read before is not the drive's state any more.
    const unsigned ends = m_linkEnds.load();
    auto apply = [this, &changes, ends] {
        if (ends != m_linkEnds.load())
            return;
        for (const PanelChange& c : changes) {
            auto* lamp = itemAs<PanelLamp>(c.id);
            if (!lamp)
                continue;
            if (c.text)
                lamp->setText(QString::fromStdString(*c.text));
            if (c.face)
                lamp->setFace(faceColour(*c.face));
        }
    };
    CallGuiUnlocked(apply);
}

void CMonitorDlg::refreshToolTip() {
    if (QWidget* status = item(kPanelStatusButton)) {
        const QString text = static_cast<PanelLamp*>(status)->text();
        if (status->toolTip() != text)
            status->setToolTip(text);
    }
}
