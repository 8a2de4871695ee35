#include "rttrace/CRealtimeTraceDlg.h"

#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "platform/MessageSink.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Lamp.h"
#include "rttrace/CRealTimeCursorDlg.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "rttrace/RealtimeGlobals.h"
#include "rttrace/RtAxes.h"
#include "rttrace/RtButtonPictures.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "uitext/DlgTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <ctime>
#include <optional>

namespace {

using RtD = CRealtimeTraceDlg;

QWidget* RtMakeSunken(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget* MakePicture(QWidget* parent) {
    return new CRealtimeTracePicture(parent);
}

QWidget* MakeScrollBar(QWidget* parent) {
    return new QScrollBar(Qt::Horizontal, parent);
}

QWidget* RtMakeColorButton(QWidget* parent) {
    return new ColorButton(parent);
}

std::vector<CtlTemplate> RtControls() {
    std::vector<CtlTemplate> c{
        {0, CtlKind::GroupBox, 7, 23, 382, 351, ""},
        {RtD::IDC_PICTURE, CtlKind::Custom, 17, 52, 361, 287, "", MakePicture},
        {RtD::IDC_DATA1_SCALE, CtlKind::DropList, 17, 35, 48, 75},
        {0, CtlKind::Static, 68, 37, 26, 8, "(/div)"},
        {RtD::IDC_DATA2_SCALE, CtlKind::DropList, 246, 35, 48, 91},
        {0, CtlKind::Static, 297, 37, 26, 8, "(/div)"},
        {RtD::IDC_SCROLL, CtlKind::Custom, 31, 340, 330, 11, "", MakeScrollBar},
        {RtD::IDC_OFFSET_UP, CtlKind::Button, 31, 354, 15, 14},
        {RtD::IDC_OFFSET_DOWN, CtlKind::Button, 48, 354, 15, 14},
        {RtD::IDC_IO1, CtlKind::Radio, 69, 356, 28, 10, "IO1"},
        {RtD::IDC_IO2, CtlKind::Radio, 100, 356, 28, 10, "IO2"},
        {RtD::IDC_TIME_SCALE, CtlKind::DropList, 211, 354, 48, 66},
        {0, CtlKind::Static, 262, 356, 26, 8, "(/div)"},
        {RtD::IDC_SETTINGS, CtlKind::Button, 395, 23, 215, 44},
        {RtD::IDC_START_STOP, CtlKind::Button, 395, 69, 215, 44},
        {1450, CtlKind::GroupBox, 395, 119, 215, 95, "跟踪信息"},
        {1451, CtlKind::Static, 405, 142, 68, 8, "文件路径"},
        {RtD::IDC_SAVE_DIR, CtlKind::Custom, 475, 139, 125, 14, "", RtMakeSunken},
        {1453, CtlKind::Static, 405, 164, 68, 8, "开始时间"},
        {RtD::IDC_START_TIME, CtlKind::Custom, 475, 161, 125, 14, "", RtMakeSunken},
        {1455, CtlKind::Static, 405, 187, 68, 8, "采样循环"},
        {RtD::IDC_PERIOD, CtlKind::Custom, 475, 184, 125, 14, "", RtMakeSunken},
        {RtD::IDC_LOST_SAMPLES, CtlKind::Static, 405, 201, 195, 10, ""},
        // The column heads and the rows start below the group's titled frame line, and the B - A column
        // keeps a margin to the frame's right edge.
        {2237, CtlKind::GroupBox, 395, 223, 215, 150, ""},
        {0, CtlKind::Static, 468, 240, 10, 8, "A"},
        {0, CtlKind::Static, 521, 240, 10, 8, "B"},
        {0, CtlKind::Static, 569, 240, 20, 8, "B-A"},
        {0, CtlKind::Static, 402, 255, 42, 8, "(min-1)"},
        {0, CtlKind::Static, 402, 279, 42, 8, "(%)"},
        {2235, CtlKind::Static, 402, 303, 42, 8, "时间"},
        {2236, CtlKind::Static, 402, 330, 28, 8, "光标"},
        {RtD::IDC_CURSOR_A_COLOR, CtlKind::Custom, 446, 327, 50, 14, "", RtMakeColorButton},
        {RtD::IDC_CURSOR_B_COLOR, CtlKind::Custom, 499, 327, 50, 14, "", RtMakeColorButton},
        {RtD::IDC_CURSOR, CtlKind::Button, 7, 6, 16, 14},
        {RtD::IDC_ZOOM, CtlKind::Button, 24, 6, 16, 14},
        {RtD::IDC_ZOOM_RESET, CtlKind::Button, 41, 6, 16, 14},
        {RtD::IDC_RECORDING, CtlKind::Button, 59, 6, 16, 14},
    };
    // Readouts: rows time (y 300), Data1 (y 252), Data2 (y 276); columns A, B, B - A.
    const int rowY[3] = {300, 252, 276};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            c.push_back({RtD::IDC_READOUT_FIRST + row * 3 + col, CtlKind::Custom, 446 + 53 * col, rowY[row], 50,
                         14, "", RtMakeSunken});
    return c;
}

const DlgTemplate kRealtimeTraceTemplate{CRealtimeTraceDlg::IDD, 617, 382, "实时跟踪", RtControls()};

// Runs fn holding the exchange lock (when the program has one).
template <class F> void RtUnderExchangeLock(F&& fn) {
    std::optional<CommLock::Guard> hold;
    if (g_hCommMutex)
        hold.emplace(*g_hCommMutex);
    fn();
}

QString LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return QString::asprintf("%4d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                             t.tm_hour, t.tm_min, t.tm_sec);
}

} // namespace

CRealtimeTraceDlg::CRealtimeTraceDlg(QWidget* parent, CRealtimeTraceDlg** slot)
    : TemplateDialog(kRealtimeTraceTemplate, parent), m_ppSlot(slot),
      m_picture(itemAs<CRealtimeTracePicture>(IDC_PICTURE)), m_sampler(m_picture->Model()),
      m_scroll(itemAs<QScrollBar>(IDC_SCROLL)) {
    setWindowFlag(Qt::Dialog);
    setModal(false);
    // The window belongs to the drive it was opened on: its capture is that drive's, and the scale words it
    // scales the samples by are read from that drive as it opens, and again once the link to it came back.
    m_drive = new DriveWindow(this, [this] { return m_sampler.ReadScaleWords() == 1; });
    m_sampler.SetDrive(m_drive);
    // The sampler asks for a redraw on the poll thread with the lock held: post it, never wait.
    m_sampler.SetRedrawHandler([picture = m_picture] {
        QMetaObject::invokeMethod(
            picture, [picture] { picture->update(); }, Qt::QueuedConnection);
    });
    m_picture->SetReadoutHandler([this](const RtReadouts& r) { ShowReadouts(r); });
    // Lost samples and a sampling the drive stopped: also only posted.
    QPointer<CRealtimeTraceDlg> self(this);
    m_sampler.SetEventHandler([self] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    self->onSamplerEvent();
            },
            Qt::QueuedConnection);
    });

    auto button = [this](int id, void (RtD::*handler)()) {
        connect(itemAs<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    button(IDC_SETTINGS, &RtD::OnBnClickedSettings);
    button(IDC_START_STOP, &RtD::OnBnClickedStartStop);
    button(IDC_IO1, &RtD::OnBnClickedIO1);
    button(IDC_IO2, &RtD::OnBnClickedIO2);
    button(IDC_CURSOR, &RtD::OnBnClickedCursor);
    button(IDC_ZOOM, &RtD::OnBnClickedZoom);
    button(IDC_ZOOM_RESET, &RtD::OnBnClickedZoomReset);
    button(IDC_OFFSET_UP, &RtD::OnBnClickedOffsetUp);
    button(IDC_OFFSET_DOWN, &RtD::OnBnClickedOffsetDown);
    connect(itemAs<QComboBox>(IDC_TIME_SCALE), &QComboBox::activated, this, &RtD::OnCbnSelchangeTimeScale);
    connect(itemAs<QComboBox>(IDC_DATA1_SCALE), &QComboBox::activated, this, &RtD::OnCbnSelchangeData1Scale);
    connect(itemAs<QComboBox>(IDC_DATA2_SCALE), &QComboBox::activated, this, &RtD::OnCbnSelchangeData2Scale);
    connect(m_scroll, &QScrollBar::actionTriggered, this, &RtD::OnHScroll);
    // The recording indicator only shows a state.
    MakeLamp(itemAs<QPushButton>(IDC_RECORDING));
    itemAs<QPushButton>(IDC_RECORDING)->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_drive->Guard({item(IDC_START_STOP)});
}

CRealtimeTraceDlg::~CRealtimeTraceDlg() {
    // Deleted without being closed (the frame goes away): the drive's capture is stopped all the same.
    if (!m_bDestroyed)
        stopAndForget();
}

bool CRealtimeTraceDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Warning);
        return false;
    }
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_SETTINGS), RtButtonPictures::kSetup);
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_START_STOP), RtButtonPictures::kStart);
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_OFFSET_UP), RtButtonPictures::kUp);
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_OFFSET_DOWN), RtButtonPictures::kDown);
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_RECORDING), RtButtonPictures::kRecordOff);
    itemAs<QRadioButton>(IDC_IO1)->setChecked(true);
    itemAs<QRadioButton>(IDC_IO1)->setEnabled(false);
    itemAs<QRadioButton>(IDC_IO2)->setEnabled(false);
    for (const auto& [id, colour] :
         {std::pair{IDC_CURSOR_A_COLOR, m_clrCursorA}, {IDC_CURSOR_B_COLOR, m_clrCursorB}}) {
        auto* button = itemAs<ColorButton>(id);
        button->setAutomatic(tr("Automatic"), colour);
        button->enableOtherButton(tr("Other"));
        button->setColumnsNumber(14);
        button->setColor(colour);
    }
    itemAs<QPushButton>(IDC_START_STOP)->setEnabled(false); // sampling needs accepted settings
    m_picture->CalcLayout();
    m_scroll->setPageStep(1);
    m_scroll->setSingleStep(1);
    m_scroll->setRange(0, 0);
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_ZOOM_RESET), RtButtonPictures::kZoomOut);
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_ZOOM), RtButtonPictures::kZoomIn);
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_CURSOR), RtButtonPictures::kCursors);
    m_pCursorDlg = new CRealTimeCursorDlg(this, this);
    m_pCursorDlg->EnsureInit();
    return m_drive->ReadOnOpening();
}

void CRealtimeTraceDlg::updatePicture() {
    m_picture->update();
}

void CRealtimeTraceDlg::ShowReadouts(const RtReadouts& readouts) {
    for (int i = 0; i < static_cast<int>(readouts.size()); ++i)
        if (readouts[i])
            itemAs<QLabel>(IDC_READOUT_FIRST + i)->setText(QString::fromStdString(*readouts[i]));
}

void CRealtimeTraceDlg::setScrollRange(int position) {
    m_scroll->setRange(0, position);
    m_scroll->setValue(position);
}

void CRealtimeTraceDlg::OnBnClickedSettings() {
    CRealtimeTraceSettingDlg dlg;
    dlg.m_clrData1 = m_clrData1;
    dlg.m_clrData2 = m_clrData2;
    dlg.m_clrIO1 = m_clrIO1;
    dlg.m_clrIO2 = m_clrIO2;
    dlg.m_nData1Addr = m_sampler.m_nData1Addr;
    dlg.m_nData2Addr = m_sampler.m_nData2Addr;
    dlg.m_nIO1Addr = m_sampler.m_nIO1Addr;
    dlg.m_nIO2Addr = m_sampler.m_nIO2Addr;
    dlg.m_strChannelName = m_strChannelName;
    dlg.m_bSaveToFile = m_sampler.m_bSaveToFile;
    dlg.m_nSamplePeriod = m_sampler.m_nSamplePeriod;
    dlg.m_strSaveDir = QString::fromStdString(m_sampler.m_strSaveDir);
    dlg.m_nRedrawInterval = m_nRedrawInterval;
    dlg.EnsureInit();
    if (DialogRunner::run(dlg) != QDialog::Accepted)
        return;

    RealtimePictureModel& model = m_picture->Model();
    model.ResetExtremes();
    itemAs<QPushButton>(IDC_START_STOP)->setEnabled(true);
    m_clrData1 = dlg.m_clrData1;
    m_clrData2 = dlg.m_clrData2;
    m_clrIO1 = dlg.m_clrIO1;
    m_clrIO2 = dlg.m_clrIO2;
    m_sampler.m_nData1Addr = dlg.m_nData1Addr;
    m_sampler.m_nData2Addr = dlg.m_nData2Addr;
    m_sampler.m_nIO1Addr = dlg.m_nIO1Addr;
    m_sampler.m_nIO2Addr = dlg.m_nIO2Addr;
    itemAs<QRadioButton>(IDC_IO1)->setEnabled(dlg.m_nIO1Addr != 0);
    itemAs<QRadioButton>(IDC_IO2)->setEnabled(dlg.m_nIO2Addr != 0);
    m_strChannelName = dlg.m_strChannelName;
    m_sampler.m_bSaveToFile = dlg.m_bSaveToFile;
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_RECORDING), dlg.m_bSaveToFile
                                                                            ? RtButtonPictures::kRecordOn
                                                                            : RtButtonPictures::kRecordOff);
    m_sampler.m_nSamplePeriod = dlg.m_nSamplePeriod;
    m_sampler.m_strSaveDir = dlg.m_strSaveDir.toStdString();
    m_nRedrawInterval = dlg.m_nRedrawInterval;
    itemAs<QLabel>(IDC_SAVE_DIR)->setText(dlg.m_strSaveDir);
    itemAs<QLabel>(IDC_SAVE_DIR)->setToolTip(dlg.m_strSaveDir);
    itemAs<QLabel>(IDC_PERIOD)->setText(QString::number(dlg.m_nSamplePeriod));
    if (const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance()) {
        if (auto it = manager->m_mapDataFeedbacks.find(dlg.m_nData1Addr);
            it != manager->m_mapDataFeedbacks.end())
            m_sampler.m_fbData1 = it->second;
        if (auto it = manager->m_mapDataFeedbacks.find(dlg.m_nData2Addr);
            it != manager->m_mapDataFeedbacks.end())
            m_sampler.m_fbData2 = it->second;
    }
    m_sampler.m_nRedrawDivisor = m_nRedrawInterval * 1000 / 20;

    m_picture->m_clrData1 = m_clrData1;
    m_picture->m_clrData2 = m_clrData2;
    m_picture->m_clrIO1 = m_clrIO1;
    m_picture->m_clrIO2 = m_clrIO2;
    m_picture->m_nIO1Addr = dlg.m_nIO1Addr;
    m_picture->m_nIO2Addr = dlg.m_nIO2Addr;
    m_picture->m_strChannelName = m_strChannelName;
    updatePicture();
    // While the capture's stop waits for the link, the window says so; and while sampling, whether the link
    // is there.
    if (!m_pendingStopLine)
        m_pendingStopLine = new PendingStopLine(this, &DriveUsers::RealtimeTrace);
    if (!m_linkWatch) {
        auto* linkWatch = new QTimer(this);
        connect(linkWatch, &QTimer::timeout, this, &RtD::showLostSamples);
        linkWatch->start(250);
        m_linkWatch = linkWatch;
    }
}

void CRealtimeTraceDlg::OnBnClickedStartStop() {
    RealtimePictureModel& model = m_picture->Model();
    auto* startStop = itemAs<QAbstractButton>(IDC_START_STOP);
    const std::array<QComboBox*, 2> scaleLists{itemAs<QComboBox>(IDC_DATA1_SCALE),
                                               itemAs<QComboBox>(IDC_DATA2_SCALE)};

    if (!m_sampler.Running()) {
        if (m_sampler.m_nData1Addr == 0 && m_sampler.m_nData2Addr == 0 && m_sampler.m_nIO1Addr == 0 &&
            m_sampler.m_nIO2Addr == 0) {
            ShowMessage("请选择一条犯规数据或IO参数!", MsgIcon::Warning);
            return;
        }
        // With no link up nothing can sample; the window is not modal, so Online Connect is the way.
        if (m_drive->RefusedWithNoLink("实时跟踪未启动", "the realtime trace was not started", "按开始",
                                       "press Start"))
            return;
        // The window shows none of its scale words: words never read, or of an ended session, are read
        // again here without a word of its own (a failure is said as the read meets it).
        if (!m_drive->CurrentOrReadAgain())
            return;
        // A refused start leaves the window as it was.
        if (!m_sampler.ClaimStart())
            return;
        for (QComboBox* list : scaleLists)
            list->setCurrentIndex(list->count() > 0 ? 0 : -1);
        setViewEnabled(false);
        model.ResetData();
        setScrollRange(0);
        model.SetZoomMode(false);
        model.SetRunning(true);
        updatePicture();
        if (m_sampler.Start() != 0)
            return;
        showLostSamples();
        showRecording();
        itemAs<QLabel>(IDC_START_TIME)->setText(LocalTimeText());
        RtButtonPictures::SetBitmap(startStop, RtButtonPictures::kStop);
        item(IDC_SETTINGS)->setEnabled(false);
        return;
    }

    setViewEnabled(true);
    model.SetRunning(false);
    model.FitToCapturedData();
    // Sampling ends here; a stop the drive did not take yet is kept and shown at the window's foot.
    m_sampler.Stop();
    showLostSamples();
    setScrollRange(model.WindowStartDivision());
    RtButtonPictures::SetBitmap(startStop, RtButtonPictures::kStart);
    item(IDC_SETTINGS)->setEnabled(true);
    updatePicture();
}

void CRealtimeTraceDlg::setViewEnabled(bool enabled) {
    for (int id : {IDC_CURSOR, IDC_ZOOM, IDC_ZOOM_RESET})
        item(id)->setEnabled(enabled);
    m_scroll->setEnabled(enabled);
    for (int id : {IDC_DATA1_SCALE, IDC_DATA2_SCALE})
        item(id)->setEnabled(enabled);
}

void CRealtimeTraceDlg::showLostSamples() {
    QStringList parts;
    // The sampler finds a lost link at its own poll; a poll of another row may find it first.
    if (m_sampler.Running() && (m_sampler.LinkLost() || (g_bOnlineMode && !g_bConnected)))
        parts << QString::fromUtf8(Tr("通讯中断,等待恢复", "Link lost: waiting for it"));
    if (const long long lost = m_sampler.LostSamples(); lost > 0)
        parts << QString::fromUtf8(Tr("丢失采样: %1", "Samples lost: %1")).arg(lost);
    itemAs<QLabel>(IDC_LOST_SAMPLES)->setText(parts.join("  "));
}

void CRealtimeTraceDlg::showRecording() {
    const std::string end = m_sampler.RecordingEnd();
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_RECORDING),
              m_sampler.m_bSaveToFile && end.empty() ? RtButtonPictures::kRecordOn : RtButtonPictures::kRecordOff);
    auto* folder = itemAs<QLabel>(IDC_SAVE_DIR);
    const QString dir = QString::fromStdString(m_sampler.m_strSaveDir);
    folder->setText(end.empty() ? dir : QString::fromUtf8(Tr("记录已中止", "Recording ended")));
    folder->setToolTip(end.empty() ? dir : QString::fromStdString(end));
}

void CRealtimeTraceDlg::onSamplerEvent() {
    showLostSamples();
    showRecording();
    m_picture->update();
    // The drive stopped the sampling (its message comes on its own): the controls of a stopped trace.
    if (!m_sampler.Running() && !item(IDC_SETTINGS)->isEnabled())
        showStopped();
}

void CRealtimeTraceDlg::showStopped() {
    RealtimePictureModel& model = m_picture->Model();
    for (int id : {IDC_CURSOR, IDC_ZOOM, IDC_ZOOM_RESET})
        item(id)->setEnabled(true);
    m_scroll->setEnabled(true);
    for (int id : {IDC_DATA1_SCALE, IDC_DATA2_SCALE})
        item(id)->setEnabled(true);
    model.SetRunning(false);
    model.FitToCapturedData();
    setScrollRange(model.WindowStartDivision());
    RtButtonPictures::SetBitmap(itemAs<QAbstractButton>(IDC_START_STOP), RtButtonPictures::kStart);
    item(IDC_SETTINGS)->setEnabled(true);
    updatePicture();
}

void CRealtimeTraceDlg::OnHScroll(int action) {
    if (g_bPollRealtimeTrace)
        return;
    const int p = m_scroll->value();
    int next = p;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        next = p > 0 ? p - 1 : p;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        next = p + 1;
        // Browsing on past the recorded time widens the range a division at a time.
        if (next > m_scroll->maximum())
            m_scroll->setMaximum(next);
        break;
    case QAbstractSlider::SliderMove:
        next = std::max(0, m_scroll->sliderPosition());
        break;
    case QAbstractSlider::SliderToMinimum: // Home
        next = 0;
        break;
    case QAbstractSlider::SliderToMaximum: // End
        next = m_scroll->maximum();
        break;
    default:
        return;
    }
    m_scroll->setSliderPosition(next);
    m_picture->Model().ScrollTo(next);
    updatePicture();
}

void CRealtimeTraceDlg::OnCbnSelchangeTimeScale() {
    auto* list = itemAs<QComboBox>(IDC_TIME_SCALE);
    const int div = RtAxes::TimeDivisionOf(list->currentText().toStdString());
    if (div <= 0)
        return; // an item without a number would make every division empty
    RealtimePictureModel& model = m_picture->Model();
    setScrollRange(model.SetTimeScale(div) ? model.WindowStartDivision() : 0);
    updatePicture();
}

void CRealtimeTraceDlg::OnCbnSelchangeData1Scale() {
    auto* list = itemAs<QComboBox>(IDC_DATA1_SCALE);
    m_picture->Model().SetData1Scale(
        list->currentIndex() >= 1 ? RtAxes::LeadingNumber(list->currentText().toStdString()) : 0);
    updatePicture();
}

void CRealtimeTraceDlg::OnCbnSelchangeData2Scale() {
    auto* list = itemAs<QComboBox>(IDC_DATA2_SCALE);
    m_picture->Model().SetData2Scale(
        list->currentIndex() >= 1 ? RtAxes::LeadingNumber(list->currentText().toStdString()) : 0);
    updatePicture();
}

void CRealtimeTraceDlg::OnBnClickedIO1() {
    m_nOffsetIO = 1;
}

void CRealtimeTraceDlg::OnBnClickedIO2() {
    m_nOffsetIO = 2;
}

void CRealtimeTraceDlg::OnBnClickedOffsetUp() {
    m_picture->Model().MoveIOTrace(m_nOffsetIO, -1);
    updatePicture();
}

void CRealtimeTraceDlg::OnBnClickedOffsetDown() {
    m_picture->Model().MoveIOTrace(m_nOffsetIO, 1);
    updatePicture();
}

void CRealtimeTraceDlg::OnBnClickedZoom() {
    m_picture->Model().SetZoomMode(true);
}

void CRealtimeTraceDlg::OnBnClickedZoomReset() {
    m_picture->Model().ResetZoom();
    updatePicture();
}

void CRealtimeTraceDlg::OnBnClickedCursor() {
    if (!m_pCursorDlg)
        return; // the window could not be completed: no cursors
    if (m_pCursorDlg->isVisible()) {
        RtReadouts r;
        for (int i : {0, 1, 3, 4, 6, 7})
            r[i] = std::string();
        ShowReadouts(r);
        return;
    }
    m_pCursorDlg->show();
    m_pCursorDlg->raise();
    m_clrCursorA = itemAs<ColorButton>(IDC_CURSOR_A_COLOR)->color();
    m_clrCursorB = itemAs<ColorButton>(IDC_CURSOR_B_COLOR)->color();
    m_picture->m_clrCursorA = m_clrCursorA;
    m_picture->m_clrCursorB = m_clrCursorB;
    RealtimePictureModel& model = m_picture->Model();
    model.SetCursors(true, m_pCursorDlg->m_nMode == 1);
    updatePicture();
    ShowReadouts(model.TimeReadouts());
}

void CRealtimeTraceDlg::PollRealtimeSamples() {
    m_sampler.PollRealtimeSamples();
}

void CRealtimeTraceDlg::accept() {
    destroyWindow();
}

void CRealtimeTraceDlg::reject() {
    destroyWindow();
}

void CRealtimeTraceDlg::closeEvent(QCloseEvent* event) {
    destroyWindow();
    event->accept();
}

void CRealtimeTraceDlg::stopAndForget() {
    m_bDestroyed = true;
    g_bPollRealtimeTrace = 0;
    ResetRealtimeCounters();
    m_sampler.StopOnDestroy();
    // From here no tick can reach this window: the slot is empty and the flag clear.
    RtUnderExchangeLock([this] {
        g_bPollRealtimeTrace = 0;
        ResetRealtimeCounters();
        if (m_ppSlot && *m_ppSlot == this)
            *m_ppSlot = nullptr;
    });
}

void CRealtimeTraceDlg::destroyWindow() {
    if (m_bDestroyed)
        return;
    stopAndForget();
    hide();
    deleteLater();
}
