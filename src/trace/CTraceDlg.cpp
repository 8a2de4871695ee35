#include "trace/CTraceDlg.h"

#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "shell/RecordIdentity.h"
#include "trace/CSubDataDlg.h"
#include "trace/CSubIODlg.h"
#include "trace/CSubTriggerDlg.h"
#include "trace/CTraceHistoryDlg.h"
#include "trace/CTraceMeasureDlg.h"
#include "trace/CTracePicture.h"
#include "trace/CTraceSettingDlg.h"
#include "trace/TraceBlock.h"
#include "trace/TraceCodes.h"
#include "trace/TraceFile.h"
#include "trace/TraceImages.h"
#include "uitext/DlgTexts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimerEvent>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

using TraceD = CTraceDlg;

constexpr const char* kStartText = "开始";
constexpr const char* kStopText = "停止";
constexpr int kScaleWords[2] = {0xE701, 0xE702};
constexpr const char* kScaleWordTags[2] = {"0x20C1", "0x20C2"};
constexpr const char* kScaleLadder[] = {"1",   "2",    "5",    "10",   "20",   "50",    "100",    "200",
                                        "500", "1000", "2000", "3500", "5000", "10000", "100000", "1000000"};
constexpr int kLadder16 = 13; // the 16-bit format's ladder ends at 5000

QWidget* MakePicture(QWidget* parent) {
    return new CTracePicture(parent);
}
QWidget* MakeScrollBar(QWidget* parent) {
    return new QScrollBar(Qt::Horizontal, parent);
}

const DlgTemplate kTraceTemplate{CTraceDlg::IDD,
                            530,
                            356,
                            "Trace",
                            {
                                {TraceD::IDC_SETTINGS, CtlKind::Button, 4, 4, 22, 18, ""},
                                {TraceD::IDC_START, CtlKind::Button, 28, 4, 56, 18, kStartText},
                                {TraceD::IDC_LAMP_FRAME, CtlKind::Static, 88, 8, 10, 10, ""},
                                {TraceD::IDC_MODE, CtlKind::DropList, 102, 6, 72, 60, ""},
                                {TraceD::IDC_MEASURE, CtlKind::Button, 182, 4, 22, 18, ""},
                                {TraceD::IDC_ZOOM, CtlKind::Button, 206, 4, 22, 18, ""},
                                {TraceD::IDC_ZOOM_RESET, CtlKind::Button, 230, 4, 22, 18, ""},
                                {TraceD::IDC_SAVE, CtlKind::Button, 262, 4, 22, 18, ""},
                                {TraceD::IDC_OPEN, CtlKind::Button, 286, 4, 22, 18, ""},
                                {TraceD::IDC_HISTORY, CtlKind::Button, 316, 4, 56, 18, "History"},
                                {TraceD::IDC_PICTURE, CtlKind::Custom, 4, 26, 522, 232, "", MakePicture},
                                {TraceD::IDC_AUTO1, CtlKind::Button, 4, 262, 24, 14, "AUTO"},
                                {TraceD::IDC_SCALE1, CtlKind::DropList, 29, 262, 40, 120, ""},
                                {TraceD::IDC_AUTO2, CtlKind::Button, 72, 262, 24, 14, "AUTO"},
                                {TraceD::IDC_SCALE2, CtlKind::DropList, 97, 262, 40, 120, ""},
                                {TraceD::IDC_AUTO3, CtlKind::Button, 140, 262, 24, 14, "AUTO"},
                                {TraceD::IDC_SCALE3, CtlKind::DropList, 165, 262, 40, 120, ""},
                                {TraceD::IDC_TIME_DIV, CtlKind::DropList, 210, 262, 48, 120, ""},
                                {TraceD::IDC_SCROLL, CtlKind::Custom, 262, 264, 130, 10, "", MakeScrollBar},
                                {TraceD::IDC_IO1, CtlKind::Radio, 398, 263, 26, 12, "IO1"},
                                {TraceD::IDC_IO2, CtlKind::Radio, 424, 263, 26, 12, "IO2"},
                                {TraceD::IDC_IO3, CtlKind::Radio, 450, 263, 26, 12, "IO3"},
                                {TraceD::IDC_IO_UP, CtlKind::Button, 480, 262, 22, 14, ""},
                                {TraceD::IDC_IO_DOWN, CtlKind::Button, 504, 262, 22, 14, ""},
                                {TraceD::IDC_TAB_FRAME, CtlKind::Static, 4, 280, 522, 72, ""},
                            }};

QString Qs(const std::string& text) {
    return QString::fromStdString(text);
}

// "NULL", or the name of the signal at a data (io false) or IO address.
std::string SignalName(const CDataFeedbackManager& m, int address, bool io) {
    if (io) {
        const auto it = m.m_mapIOFeedbacks.find(address);
        return it == m.m_mapIOFeedbacks.end() ? "NULL" : it->second.IOName;
    }
    const auto it = m.m_mapDataFeedbacks.find(address);
    return it == m.m_mapDataFeedbacks.end() ? "NULL" : it->second.Name;
}

} // namespace

CTraceDlg::CTraceDlg(FrameServices* frame, QWidget* parent)
    : TemplateDialog(kTraceTemplate, parent), m_pFrame(frame) {
    setModal(false);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    item(IDC_LAMP_FRAME)->hide();
    m_pPicture = itemAs<CTracePicture>(IDC_PICTURE);

    // The tab window stands where the hidden frame is.
    QWidget* tabFrame = item(IDC_TAB_FRAME);
    tabFrame->hide();
    m_pTabWnd = new QTabWidget(this);
    SetControlId(m_pTabWnd, IDC_TAB);
    m_pTabWnd->setGeometry(tabFrame->geometry());
    m_pTriggerPage = new CSubTriggerDlg;
    m_pDataPage = new CSubDataDlg;
    m_pIOPage = new CSubIODlg;
    m_pTabWnd->addTab(m_pTriggerPage, QStringLiteral("Trigger Setting"));
    m_pTabWnd->addTab(m_pDataPage, QStringLiteral("Data"));
    m_pTabWnd->addTab(m_pIOPage, QStringLiteral("IO"));
    m_pDataPage->m_pPicture = m_pPicture;
    m_pIOPage->m_pPicture = m_pPicture;

    // The measurement and history windows exist as long as the dialog, whatever its initialisation did.
    m_pMeasureDlg = std::make_unique<CTraceMeasureDlg>();
    m_pMeasureDlg->m_pPicture = m_pPicture;
    m_pPicture->SetMeasureWindow(m_pMeasureDlg.get());
    connect(m_pMeasureDlg.get(), &CTraceMeasureDlg::closed, this, [this] {
        Button(IDC_ZOOM)->setEnabled(true);
        Button(IDC_ZOOM_RESET)->setEnabled(true);
    });
    m_pHistoryDlg = std::make_unique<CTraceHistoryDlg>();
    connect(m_pHistoryDlg.get(), &CTraceHistoryDlg::restoreRequested, this, &CTraceDlg::OnRestoreHistory);
    connect(m_pHistoryDlg.get(), &CTraceHistoryDlg::deleteRequested, this, &CTraceDlg::OnDeleteHistory);

    for (auto* v : CaptureLists())
        v->reserve(1024);

    // The window belongs to the drive it was opened on. Start encodes the trigger levels with the drive's
    // scale words, read as the window opens: after the link came back they are read again before Start arms.
    m_drive = new DriveWindow(this, [this] { return ReadScaleWords(); });
    // Opened with no drive connected, the window offers what needs a drive once the program connects to one,
    // which is its drive from then on; the scale words are read from it at the first Start.
    connect(m_drive, &DriveWindow::bound, this, [this] {
        if (!m_bRunning)
            Button(IDC_SETTINGS)->setEnabled(true);
        Button(IDC_SAVE)->setEnabled(true);
    });
    // The trace's stop, the block hold's leave, kept by the owner for the trace's drive: shown while owed.
    new PendingStopLine(this, &DriveUsers::Trace);

    connect(Button(IDC_SETTINGS), &QPushButton::clicked, this, &CTraceDlg::OnSettings);
    connect(Button(IDC_START), &QPushButton::clicked, this, &CTraceDlg::OnStartStop);
    connect(itemAs<QComboBox>(IDC_MODE), &QComboBox::activated, this, &CTraceDlg::OnModeChange);
    connect(Button(IDC_SAVE), &QPushButton::clicked, this, &CTraceDlg::OnSaveTraceFile);
    connect(Button(IDC_OPEN), &QPushButton::clicked, this, &CTraceDlg::OnOpenTraceFile);
    connect(Button(IDC_HISTORY), &QPushButton::clicked, this, &CTraceDlg::OnShowHistory);
    connect(Button(IDC_ZOOM), &QPushButton::clicked, this, &CTraceDlg::OnZoom);
    connect(Button(IDC_ZOOM_RESET), &QPushButton::clicked, this, &CTraceDlg::OnZoomReset);
    connect(Button(IDC_MEASURE), &QPushButton::clicked, this, &CTraceDlg::OnMeasure);
    connect(Button(IDC_IO_UP), &QPushButton::clicked, this, &CTraceDlg::OnIOUp);
    connect(Button(IDC_IO_DOWN), &QPushButton::clicked, this, &CTraceDlg::OnIODown);
    connect(itemAs<QComboBox>(IDC_TIME_DIV), &QComboBox::activated, this, &CTraceDlg::OnTimeDiv);
    connect(ScrollBar(), &QScrollBar::valueChanged, this, &CTraceDlg::OnHScroll);
    for (int k = 1; k <= 3; ++k) {
        connect(Button(IDC_AUTO1 + k - 1), &QPushButton::clicked, this, [this, k] { OnAuto(k); });
        connect(ScaleCombo(k), &QComboBox::activated, this, [this, k] { OnScale(k); });
        connect(itemAs<QRadioButton>(IDC_IO1 + k - 1), &QRadioButton::clicked, this,
                [this, k] { OnIOSelect(k); });
    }
    m_drive->Guard({Button(IDC_START)});
    // The scales and the time per division are the capture's: there is nothing to choose until a trace is
    // set up, opened or restored (FillDisplayCombos).
    for (QComboBox* list : DisplayCombos())
        list->setEnabled(false);
}

CTraceDlg::~CTraceDlg() {
    StopLampTimer();
    LeaveArmed();
    m_pPicture->SetMeasureWindow(nullptr);
    // Destroyed without closing (its parent went first): the frame must not keep polling it.
    if (!m_bDetached && m_pFrame && g_hCommMutex) {
        CommLock::Guard guard(*g_hCommMutex);
        g_bPollTrace = 0;
        if (m_pFrame->m_pTraceDlg == this)
            m_pFrame->m_pTraceDlg = nullptr;
    }
}

QPushButton* CTraceDlg::Button(int id) const {
    return itemAs<QPushButton>(id);
}

QComboBox* CTraceDlg::ScaleCombo(int channel) const {
    return itemAs<QComboBox>(IDC_SCALE1 + channel - 1);
}

std::array<QComboBox*, 4> CTraceDlg::DisplayCombos() const {
    return {ScaleCombo(1), ScaleCombo(2), ScaleCombo(3), itemAs<QComboBox>(IDC_TIME_DIV)};
}

QScrollBar* CTraceDlg::ScrollBar() const {
    return itemAs<QScrollBar>(IDC_SCROLL);
}

std::array<std::vector<int>*, 6> CTraceDlg::CaptureLists() {
    return {&m_vecData1, &m_vecData2, &m_vecData3, &m_vecIO1, &m_vecIO2, &m_vecIO3};
}

bool CTraceDlg::OnInitDialog() {
    // The pages and the two windows are set up whatever happens to the dialog's own initialisation.
    m_pTriggerPage->OnInitDialog();
    m_pDataPage->OnInitDialog();
    m_pIOPage->OnInitDialog();
    const bool ok = [this] {
        std::string err;
        if (!SetDlgCaptionFromXml(this, IDD, err)) {
            ShowMessage(err, MsgIcon::Error);
            return false;
        }
        if (!SetDlgTextsFromXml(this, IDD, err)) {
            ShowMessage(err, MsgIcon::Error);
            return false;
        }
        ShowSettings();
        m_pTabWnd->update();

        CreateDefaultDlgFont(&m_font);
        Button(IDC_SETTINGS)->setFont(m_font);
        Button(IDC_START)->setFont(m_font);
        const std::pair<int, int> images[] = {{IDC_SETTINGS, 282}, {IDC_START, 284},      {IDC_MEASURE, 300},
                                              {IDC_ZOOM, 298},     {IDC_ZOOM_RESET, 299}, {IDC_IO_UP, 249},
                                              {IDC_IO_DOWN, 247},  {IDC_SAVE, 403},       {IDC_OPEN, 404}};
        for (const auto& [id, image] : images)
            Button(id)->setIcon(TraceIcon(image));
        Button(IDC_START)->setEnabled(false);
        itemAs<QRadioButton>(IDC_IO1)->setChecked(true);
        {
            const QSignalBlocker block(ScrollBar());
            ScrollBar()->setPageStep(1);
            ScrollBar()->setSingleStep(1);
            ScrollBar()->setRange(0, 0);
        }
        m_pPicture->InitLayout();

        if (!g_bOnlineMode) {
            Button(IDC_SETTINGS)->setEnabled(false);
            Button(IDC_SAVE)->setEnabled(false);
            return true;
        }
        return m_drive->ReadOnOpening();
    }();
    m_pMeasureDlg->EnsureInit();
    m_pHistoryDlg->EnsureInit();
    return ok;
}

bool CTraceDlg::ReadScaleWords() {
    CommLock::Guard guard(*g_hCommMutex);
    ScaleWords read;
    for (int i = 0; i < 2; ++i) {
        uint16_t word = 0;
        if (const int rc = ReadRegisters(kScaleWords[i], 1, &word)) {
            ReportLinkError(rc, kScaleWordTags[i], {.icon = MsgIcon::Error});
            return false;
        }
        (i == 0 ? read.a : read.b) = word;
    }
    m_scale = read;
    return true;
}

bool CTraceDlg::ShowSettings(bool levelWithUnit) {
    const TraceSettings& s = m_settings;
    m_pTriggerPage->m_stcCondition->setText(Qs(TraceCode::ConditionText(s.TriggerCondition)));
    m_pTriggerPage->m_stcPreTrigger->setText(QString::number(s.PriTrigger));
    const QString edgeA = Qs(TraceCode::EdgeText(s.TriggerA_EdgeType));
    const QString edgeB = Qs(TraceCode::EdgeText(s.TriggerB_EdgeType));
    auto levelText = [levelWithUnit](int level) {
        return levelWithUnit ? QStringLiteral("%1(min-1)").arg(level) : QString::number(level);
    };
    const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    if (!manager) {
        ShowMessage("反馈数据管理器为空!", MsgIcon::Error);
        return false;
    }
    std::array<std::string, 6> names;
    for (int k = 0; k < 3; ++k) {
        names[k] = s.dataAddress(k) ? SignalName(*manager, s.dataAddress(k), false) : "NULL";
        names[3 + k] = s.ioAddress(k) ? SignalName(*manager, s.ioAddress(k), true) : "NULL";
    }
    m_pPicture->m_strName = names;

    const std::pair<int, int> triggers[2] = {{s.TriggerA, s.TriggerA_Level}, {s.TriggerB, s.TriggerB_Level}};
    for (int row = 0; row < 2; ++row) {
        const auto [word, level] = triggers[row];
        if (word == 0) {
            m_pTriggerPage->SetTriggerRow(row, Qs(TraceCode::NoTriggerText()), QString(), QString());
            continue;
        }
        const int channel = TraceCode::ChannelIndexOfCode(TraceCode::ChannelOfWord(word));
        std::string name;
        if (channel >= 0) {
            const int address = channel < 3 ? s.dataAddress(channel) : s.ioAddress(channel - 3);
            const std::string found = SignalName(*manager, address, channel >= 3);
            name = found == "NULL" ? std::string() : found;
        }
        const std::string& axis = row == 0 ? m_strAxisA : m_strAxisB;
        m_pTriggerPage->SetTriggerRow(row, Qs(axis + ":" + name), levelText(level), row == 0 ? edgeA : edgeB);
    }

    m_pDataPage->SetColors({m_colors[0], m_colors[1], m_colors[2]});
    m_pIOPage->SetColors({m_colors[3], m_colors[4], m_colors[5]});
    for (int k = 0; k < 3; ++k) {
        m_pDataPage->ShowChannel(k, s.dataAddress(k) ? Qs(names[k]) : QString(), s.dataAddress(k) != 0);
        m_pIOPage->ShowChannel(k, s.ioAddress(k) ? Qs(names[3 + k]) : QString(), s.ioAddress(k) != 0);
    }
    return true;
}

void CTraceDlg::FillDisplayCombos() {
    const TraceSettings& s = m_settings;
    auto* timeDiv = itemAs<QComboBox>(IDC_TIME_DIV);
    timeDiv->clear();
    timeDiv->addItem(QStringLiteral("FULL"));
    // c: one sample per division; r: a tenth of the whole capture's time per division.
    const double c = s.SamplingCycle * 0.125;
    const double r = s.HighPrecision ? c * 5 : c * 5 * 2;
    for (int m = 9; m >= 1; --m)
        timeDiv->addItem(QString::asprintf("%.3f", m * r));
    timeDiv->addItem(QString::asprintf("%.3f", c));
    const int ladder = s.HighPrecision ? static_cast<int>(std::size(kScaleLadder)) : kLadder16;
    for (int k = 1; k <= 3; ++k) {
        QComboBox* combo = ScaleCombo(k);
        combo->clear();
        for (int i = 0; i < ladder; ++i)
            combo->addItem(QString::fromLatin1(kScaleLadder[i]));
        combo->setCurrentIndex(-1);
    }
    for (QComboBox* list : DisplayCombos())
        list->setEnabled(true);
}

void CTraceDlg::ResetTimeWindow() {
    m_pPicture->RebuildTimeAxis();
    {
        const QSignalBlocker block(ScrollBar());
        ScrollBar()->setRange(0, 0);
        ScrollBar()->setValue(0);
    }
    itemAs<QComboBox>(IDC_TIME_DIV)->setCurrentIndex(itemAs<QComboBox>(IDC_TIME_DIV)->count() ? 0 : -1);
}

void CTraceDlg::SelectScaleCombos() {
    for (int k = 1; k <= 3; ++k) {
        QComboBox* combo = ScaleCombo(k);
        const int index = ScaleToComboIndex(static_cast<int>(m_pPicture->m_dStep[k - 1]));
        combo->setCurrentIndex(index < combo->count() ? index : -1);
    }
}

void CTraceDlg::OnSettings() {
    CTraceSettingDlg dlg;
    const TraceSettings& s = m_settings;
    dlg.m_colors = m_colors;
    dlg.m_nCycle = s.SamplingCycle;
    dlg.m_bHighPrecision = s.HighPrecision;
    dlg.m_nDataAddr = {s.TraceData1, s.TraceData2, s.TraceData3};
    dlg.m_nIOAddr = {s.TraceIO1, s.TraceIO2, s.TraceIO3};
    dlg.m_nPreTrigger = s.PriTrigger;
    dlg.m_nCondition = s.TriggerCondition;
    dlg.m_nTriggerA = s.TriggerA;
    dlg.m_nLevelA = s.TriggerA_Level;
    dlg.m_nEdgeA = s.TriggerA_EdgeType;
    dlg.m_nTriggerB = s.TriggerB;
    dlg.m_nLevelB = s.TriggerB_Level;
    dlg.m_nEdgeB = s.TriggerB_EdgeType;
    if (dlg.DoModal() != QDialog::Accepted)
        return;

    Button(IDC_START)->setEnabled(true);
    m_colors = dlg.m_colors;
    {
        CommLock::Guard guard(*g_hCommMutex);
        m_settings =
            TraceSettings{dlg.m_nCycle,       dlg.m_bHighPrecision, dlg.m_nDataAddr[0], dlg.m_nDataAddr[1],
                          dlg.m_nDataAddr[2], dlg.m_nIOAddr[0],     dlg.m_nIOAddr[1],   dlg.m_nIOAddr[2],
                          dlg.m_nPreTrigger,  dlg.m_nCondition,     dlg.m_nTriggerA,    dlg.m_nLevelA,
                          dlg.m_nEdgeA,       dlg.m_nTriggerB,      dlg.m_nLevelB,      dlg.m_nEdgeB};
    }
    m_strAxisA = dlg.m_strAxisA.toStdString();
    m_strAxisB = dlg.m_strAxisB.toStdString();

    CTracePicture& pic = *m_pPicture;
    pic.m_nSamplingCycle = m_settings.SamplingCycle;
    pic.m_nPrecision = m_settings.HighPrecision;
    for (int k = 0; k < 3; ++k) {
        pic.m_vecValues[k].clear();
        pic.m_vecIO[k].clear();
    }
    FillDisplayCombos();
    ResetTimeWindow();
    for (int k = 0; k < 3; ++k) {
        pic.m_nAddress[k] = m_settings.dataAddress(k);
        pic.m_nAddress[3 + k] = m_settings.ioAddress(k);
    }
    pic.m_colors = m_colors;
    pic.UpdateDataPens();
    pic.UpdateIOPens();
    ShowSettings();
    pic.update();
}

void CTraceDlg::StopLampTimer() {
    if (m_nTimerId)
        killTimer(m_nTimerId);
    m_nTimerId = 0;
}

void CTraceDlg::ShowStopped() {
    QPushButton* start = Button(IDC_START);
    start->setText(QString::fromUtf8(kStartText));
    start->setIcon(TraceIcon(284));
    for (int id : {IDC_SETTINGS, IDC_MEASURE, IDC_ZOOM, IDC_ZOOM_RESET})
        Button(id)->setEnabled(true);
    StopLampTimer();
    m_nLampCount = 0;
    update();
    m_pPicture->m_bRunning = 0;
}

void CTraceDlg::OnStartStop() {
    QPushButton* start = Button(IDC_START);
    if (m_bRunning) {
        m_bRunning = 0;
        g_bPollTrace = 0;
        m_pPicture->m_bRunning = 0;
        start->setText(QString::fromUtf8(kStartText));
        {
            // The stop is the block hold's leave: the trace is over for this window whatever the drive did,
            // and a stop that did not reach the drive the owner keeps for the trace's drive (a refusal is the
            // owner's to show: said there once).
            CommLock::Guard guard(*g_hCommMutex);
            if (const int rc = DriveOwner::WriteLeave(DriveResource::TraceBlock, DriveUsers::Trace)) {
                ReportLinkError(rc, "0x1148", {.icon = MsgIcon::None});
                return;
            }
        }
        ShowStopped();
        return;
    }

    // With no link up (lost, or Disconnect chosen) nothing can be armed; the window is not modal, so Online
    // Connect to its drive is the way.
    if (m_drive->RefusedWithNoLink("跟踪未启动", "the trace was not started", "按开始", "press Start"))
        return;
    // The levels below are encoded with the scale words read from the drive: on another drive nothing is
    // armed. The window shows none of them, so words of an ended session are read again here without a word
    // (a failure is said as the read meets it, and nothing is armed).
    if (!m_drive->CurrentOrReadAgain())
        return;
    if (!m_drive->MayAct())
        return;

    // A sampling cycle a file held beyond the drive's register is refused, not cut, before anything is
    // written.
    if (m_settings.SamplingCycle < 1 || m_settings.SamplingCycle > TraceSettings::kMaxSamplingCycle) {
        const std::string time = std::to_string(static_cast<long long>(m_settings.SamplingCycle) * 125);
        const std::string most = std::to_string(TraceSettings::kMaxSamplingCycle * 125);
        ShowMessage(IsEnglish() ? "The sampling time " + time + " us is beyond what the drive can take (125 to " +
                                      most + " us); set another one in the settings."
                                : "采样时间" + time + "us超出驱动器可设定的范围(125到" + most +
                                      "us),请在设定中重新设定采样时间!",
                    MsgIcon::Warning);
        return;
    }
    // A level the drive's two registers cannot hold once scaled is refused, not cut, before anything is
    // written.
    {
        const TraceSettings& s = m_settings;
        const bool wide = s.HighPrecision != 0;
        for (const auto& [name, word, level] :
             {std::tuple{"A", s.TriggerA, s.TriggerA_Level}, std::tuple{"B", s.TriggerB, s.TriggerB_Level}}) {
            if (word != 0 && !TraceLevelFits(level, wide, TraceTriggerFactor(s, word, m_scale))) {
                const std::string value = std::to_string(level);
                ShowMessage(IsEnglish()
                                ? "The level " + value + " of trigger " + name +
                                      " is beyond what the drive can take!"
                                : std::string("触发") + name + "的电平" + value + "超出驱动器可设定的范围!",
                            MsgIcon::Warning);
                return;
            }
        }
    }
    // One feature at a time programs the trace block; the refusal names the one that has it.
    // A stop of an earlier trace still owed to this drive goes first: it would end this one.
    {
        CommLock::Guard guard(*g_hCommMutex);
        PendingStops::Flush();
    }
    if (!DriveOwner::TakeOrRefuse(DriveResource::TraceBlock, DriveUsers::Trace))
        return;
    // The trace's stop is the hold's leave: however the hold ends, it goes to the trace's drive alone.
    DriveOwner::SetLeave(DriveResource::TraceBlock, DriveUsers::Trace,
                         {{TraceReg::kFunction, TraceReg::kFunctionStop}});
    m_bRunning = 1;
    m_pPicture->m_bRunning = 1;
    start->setText(QString::fromUtf8(kStopText));
    for (int id : {IDC_SETTINGS, IDC_MEASURE, IDC_ZOOM, IDC_ZOOM_RESET})
        Button(id)->setEnabled(false);
    int armed = 0;
    {
        CommLock::Guard guard(*g_hCommMutex);
        HeldExchanges pen(DriveResource::TraceBlock, DriveUsers::Trace);
        ++m_nRun;
        const TraceSettings& s = m_settings;
        const bool wide = s.HighPrecision != 0;
        m_armedScale = m_scale;
        m_nDriveLevelA =
            TraceEncodeLevel(s.TriggerA_Level, wide, TraceTriggerFactor(s, s.TriggerA, m_armedScale));
        m_nDriveLevelB =
            TraceEncodeLevel(s.TriggerB_Level, wide, TraceTriggerFactor(s, s.TriggerB, m_armedScale));
        armed = WriteTraceSequence(TraceArmSequence(s, m_nDriveLevelA, m_nDriveLevelB, TraceArmKind::Start));
    }
    if (armed != 0) {
        // Nothing runs: the window shows the trace stopped (a lost link is said as the poll would say it).
        // The block may be programmed in part: its stop goes now, or is kept for the drive by the owner.
        if (g_bConnected) {
            CommLock::Guard guard(*g_hCommMutex);
            if (const int rc = DriveOwner::WriteLeave(DriveResource::TraceBlock, DriveUsers::Trace))
                ReportLinkError(rc, "0x1148", {.icon = MsgIcon::None});
        } else {
            DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::Trace);
        }
        if (!g_bConnected) {
            TraceEnded(m_nRun);
        } else {
            m_bRunning = 0;
            ShowStopped();
        }
        return;
    }
    g_bPollTrace = 1;
    start->setIcon(TraceIcon(310));
    StopLampTimer();
    m_nTimerId = startTimer(kLampPeriodMs);
}

void CTraceDlg::LeaveArmed() {
    // Closing the window does not stop the drive's trace: a trace left armed owes nothing, and the block
    // is free for the next feature, which programs it from its first register.
    DriveOwner::ConfirmLeave(DriveResource::TraceBlock, DriveUsers::Trace);
}

void CTraceDlg::OnModeChange(int selection) {
    CommLock::Guard guard(*g_hCommMutex);
    m_bSingleShot = selection == 0 ? 1 : 0;
}

void CTraceDlg::PollTrace() {
    // Any box below is shown with the lock released, and the window may close while it is open: the guard
    // is taken before the first of them, and the window is reached only through it after one.
    QPointer<CTraceDlg> self(this);
    const TraceSettings settings = m_settings;
    const int run = m_nRun;
    // The capture and its stop or re-arm go only to the drive the trace was started on, in the link session
    // it was started in. A hold the owner has ended, or whose pen a lost link left stale, ends the trace as a
    // lost link does: the capture is not read again, and its stop is kept for that drive.
    HeldExchanges pen(DriveResource::TraceBlock, DriveUsers::Trace);
    TraceCaptureData capture;
    capture.scale = m_armedScale;
    const TraceFetch fetch = pen.ok() ? FetchTraceCapture(settings, capture) : TraceFetch::Failed;
    if (!pen.ok() || (fetch == TraceFetch::Failed && g_bConnected == 0)) {
        // The link went away (or the program to another drive) and the poll has ended: the window shows the
        // trace ended and says why; the owner keeps the trace's stop, the hold's leave, for its drive.
        g_bPollTrace = 0;
        DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::Trace);
        CommLock::UnlockAll release(*g_hCommMutex);
        GuiThread::call([&] {
            if (self)
                self->TraceEnded(run);
        });
        return;
    }
    if (fetch != TraceFetch::Complete)
        return;
    // The capture is kept whatever follows: a failed stop or re-arm ends the trace after its message, and
    // the capture still goes to the picture and the history.
    bool ends = m_bSingleShot != 0;
    if (ends) {
        // A single capture ends the trace: its stop is the hold's leave (a refusal is the owner's to show).
        g_bPollTrace = 0;
        ReportLinkError(DriveOwner::WriteLeave(DriveResource::TraceBlock, DriveUsers::Trace), "0x1130",
                        {.icon = MsgIcon::Warning});
    } else if (const int rc = PendingStops::WriteOrKeep(&DriveUsers::Trace, TraceReg::kFunction,
                                                        TraceReg::kFunctionStop)) {
        // The re-arm's stop is the hold's leave: one that failed is kept for the drive as the owner keeps it
        // (a refusal said once, there).
        g_bPollTrace = 0;
        ends = true;
        ReportLinkError(rc, "0x1130", {.icon = MsgIcon::Warning});
    } else if (WriteTraceSequence(
                   TraceArmSequence(settings, m_nDriveLevelA, m_nDriveLevelB, TraceArmKind::Rearm),
                   [] { g_bPollTrace = 0; }) != 0) {
        ends = true;
    }
    // A continuous trace that could not go on is over: the owner keeps its stop for the drive, which may
    // still be armed.
    if (ends)
        DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::Trace);
    // The window work runs on the GUI thread with the lock released; the dialog may be closed meanwhile, so
    // the hand-over goes through the guarded pointer and nothing here touches the dialog after it. The
    // running flag is left to the GUI thread: cleared here, a Stop clicked before the hand-over would start a
    // trace.
    CommLock::UnlockAll release(*g_hCommMutex);
    GuiThread::call([&] {
        if (self)
            self->TakeCapture(capture, settings, ends, run);
    });
}

void CTraceDlg::TraceEnded(int run) {
    if (run != m_nRun || !m_bRunning)
        return;
    m_bRunning = 0;
    ShowStopped();
    // What is said follows where the program is now and how its last link ended, not the moment the window
    // heard of the end (its lamp timer, or the poll of the link Online Connect opened). The engineer's
    // Disconnect is said as his; otherwise another drive at the trace's own address came with a lost link
    // (the cable moved), and is said as the lost link.
    const bool disconnected = DriveOwner::LastLinkEndWasDisconnect();
    if (!m_drive->OnAnotherDrive() && disconnected) {
        ShowMessage(Tr("程序已断开与驱动器的连接,跟踪已停止。", "The program disconnected from the drive: the trace stopped."),
                    MsgIcon::Warning);
        return;
    }
    if (!m_drive->OnAnotherDrive() || (!disconnected && g_nSlaveAddr == m_drive->Slave())) {
        ShowMessage(Tr("与驱动器的通讯中断,跟踪已停止。", "The link to the drive was lost: the trace stopped."),
                    MsgIcon::Warning);
        return;
    }
    char text[400];
    std::snprintf(text, sizeof text,
                  Tr("程序现在连接的是另一台驱动器,跟踪已停止。停止命令将在程序重新连接地址为%d的驱动器后发送。",
                     "The program is now connected to another drive: the trace stopped. Its stop is sent to the "
                     "drive at address %d once the program is connected to that drive again."),
                  m_drive->Slave());
    ShowMessage(text, MsgIcon::Warning);
}

void CTraceDlg::TakeCapture(const TraceCaptureData& capture, const TraceSettings& settings, bool endsTrace,
                            int run) {
    // The trace this capture ended is over, unless the engineer stopped it or started another meanwhile.
    if (endsTrace && run == m_nRun && m_bRunning) {
        m_bRunning = 0;
        ShowStopped();
    }
    m_strStamp = capture.stamp;
    auto lists = CaptureLists();
    for (int k = 0; k < 3; ++k) {
        *lists[k] = capture.data[k];
        *lists[3 + k] = capture.io[k];
        m_pPicture->m_vecRaw[k] = capture.data[k];
        m_pPicture->m_vecIO[k] = capture.io[k];
    }
    m_pPicture->m_scale = capture.scale;
    m_pPicture->RecalcCurves();
    m_pPicture->update();
    SelectScaleCombos();
    m_history.Append(capture, settings);
    m_pHistoryDlg->m_vecTime = m_history.times();
    m_pHistoryDlg->ResetCheckFlags();
    if (m_pHistoryDlg->isVisible())
        m_pHistoryDlg->FillList();
}

void CTraceDlg::AppendHistory() {
    TraceCaptureData capture;
    capture.stamp = m_strStamp;
    capture.data = {m_vecData1, m_vecData2, m_vecData3};
    capture.io = {m_vecIO1, m_vecIO2, m_vecIO3};
    capture.scale = m_pPicture->m_scale;
    m_history.Append(capture, m_settings);
    m_pHistoryDlg->m_vecTime = m_history.times();
    m_pHistoryDlg->ResetCheckFlags();
    if (m_pHistoryDlg->isVisible())
        m_pHistoryDlg->FillList();
}

void CTraceDlg::OnShowHistory() {
    if (m_pHistoryDlg->isVisible())
        return;
    m_pHistoryDlg->m_vecTime = m_history.times();
    m_pHistoryDlg->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_pHistoryDlg->move(geometry().center() - m_pHistoryDlg->rect().center());
    m_pHistoryDlg->show();
}

void CTraceDlg::OnRestoreHistory(int index) {
    if (index < 0 || index >= m_history.size())
        return;
    const TraceHistory::Entry& entry = m_history.at(index);
    {
        CommLock::Guard guard(*g_hCommMutex);
        m_settings = entry.settings;
    }
    m_strStamp = entry.time;
    auto lists = CaptureLists();
    for (int k = 0; k < 3; ++k) {
        *lists[k] = entry.capture.data[k];
        *lists[3 + k] = entry.capture.io[k];
    }
    ShowSettings();
    CTracePicture& pic = *m_pPicture;
    for (int k = 0; k < 3; ++k) {
        pic.m_nAddress[k] = m_settings.dataAddress(k);
        pic.m_nAddress[3 + k] = m_settings.ioAddress(k);
        pic.m_vecRaw[k] = entry.capture.data[k];
        pic.m_vecIO[k] = entry.capture.io[k];
    }
    // The entry is scaled as its drive gave it, whichever drive the window or the program is on now.
    pic.m_scale = entry.capture.scale;
    pic.m_nSamplingCycle = m_settings.SamplingCycle;
    pic.m_nPrecision = m_settings.HighPrecision;
    FillDisplayCombos();
    ResetTimeWindow();
    pic.RecalcCurves();
    pic.update();
    SelectScaleCombos();
}

void CTraceDlg::OnDeleteHistory(const std::vector<int>& ascendingIndices) {
    m_history.Remove(ascendingIndices);
    m_pHistoryDlg->m_vecTime = m_history.times();
    m_pHistoryDlg->FillList();
    m_pHistoryDlg->ResetCheckFlags();
}

bool CTraceDlg::ItsDriveRecord(RecordIdentity& identity) {
    if (m_drive->OnItsDrive() || m_drive->Slave() == 0) {
        CommLock::Guard guard(*g_hCommMutex);
        if (ReadRecordIdentity(identity)) {
            m_itsDriveRecord = identity;
            return true;
        }
        // A drive that answered without it has been said. A link lost as it was asked takes nothing from the
        // capture: what the window keeps of its drive serves, as it does on another drive.
        if (g_bConnected)
            return false;
    }
    if (m_itsDriveRecord) {
        identity = *m_itsDriveRecord;
        return true;
    }
    const DriveId& id = m_drive->Id();
    identity = {id.model, id.modelCode != 0 ? id.modelCode : g_nServoId, {}};
    return true;
}

void CTraceDlg::OnSaveTraceFile() {
    // What the window captured is its drive's, wherever the program is now: named and stamped as that drive.
    const std::string stamp = TraceFileDateTime();
    const std::string label = m_drive->Slave() != 0 ? m_drive->Label() : g_strDriveLabel;
    QFileDialog picker(this, QString(), Qs(label + " Trace " + stamp + ".std"),
                       QStringLiteral("VOZI File(*.std)"));
    picker.setAcceptMode(QFileDialog::AcceptSave);
    picker.setDefaultSuffix(QStringLiteral("std"));
    if (DialogRunner::run(picker) != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return;
    const std::string path = picker.selectedFiles().front().toStdString();

    TraceFileContent content;
    {
        RecordIdentity identity;
        if (!ItsDriveRecord(identity))
            return;
        content.servoType = identity.servoType;
        content.servoId = identity.servoId;
        content.motorType = identity.motorType;
    }
    content.dateTime = stamp;
    content.colors = m_colors;
    content.settings = m_settings;
    // What the picture shows is what is kept: a capture, a restored entry or a loaded file alike.
    content.data = m_pPicture->m_vecValues;
    content.io = m_pPicture->m_vecIO;
    std::string err;
    if (!WriteTraceFile(path, content, err))
        ShowMessage(err, MsgIcon::Error);
}

void CTraceDlg::OnOpenTraceFile() {
    // A load replaces the settings the running trace re-arms with.
    if (m_bRunning) {
        ShowMessage(Tr("请先停止跟踪操作", "Please stop tracing"));
        return;
    }
    QFileDialog picker(this, QString(), QString(), QStringLiteral("vozi File(*.std)"));
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setDefaultSuffix(QStringLiteral("std"));
    if (DialogRunner::run(picker) != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return;
    const std::string path = picker.selectedFiles().front().toStdString();

    // The file is checked against the window's drive: asked while the program is connected to it, else as
    // that drive said it is when its link opened. Opening a file to view needs no drive.
    int servoId = m_drive->Id().modelCode != 0 ? m_drive->Id().modelCode : g_nServoId;
    if (m_drive->OnItsDrive()) {
        CommLock::Guard guard(*g_hCommMutex);
        uint16_t id = 0;
        const int rc = ReadRegisters(0xC000, 1, &id);
        ReportLinkError(rc, "0x20CE", {.icon = MsgIcon::Warning});
        // A drive that answered without it has been said; a link lost as it was asked leaves the file to be
        // checked against the drive as it said it was.
        if (rc != 0 && g_bConnected)
            return;
        if (rc == 0)
            servoId = id;
    }
    TraceFileContent content;
    std::string err;
    if (ReadTraceFile(path, servoId, content, err) != TraceFileResult::Ok) {
        ShowMessage(err, MsgIcon::Warning);
        return;
    }

    for (auto* v : CaptureLists())
        v->clear();
    m_colors = content.colors;
    {
        CommLock::Guard guard(*g_hCommMutex);
        m_settings = content.settings;
    }
    CTracePicture& pic = *m_pPicture;
    pic.m_colors = m_colors;
    for (int k = 0; k < 3; ++k) {
        pic.m_nAddress[k] = m_settings.dataAddress(k);
        pic.m_nAddress[3 + k] = m_settings.ioAddress(k);
        pic.m_vecRaw[k].clear();
        pic.m_vecValues[k] = content.data[k];
        pic.m_vecIO[k] = content.io[k];
    }
    pic.m_bZoom = 0;
    pic.m_bVisible.fill(1);
    // The loaded trace is drawn whole: the Display/Hidden pairs say so, and the zoom's lock on the time
    // scroll bar ends with the zoom.
    m_pDataPage->ShowVisibleFlags();
    m_pIOPage->ShowVisibleFlags();
    ScrollBar()->setEnabled(true);
    pic.m_nSamplingCycle = m_settings.SamplingCycle;
    pic.m_nPrecision = m_settings.HighPrecision;
    FillDisplayCombos();
    ResetTimeWindow();
    pic.UpdateDataPens();
    pic.UpdateIOPens();
    if (!ShowSettings(true))
        return;
    pic.RecalcCurves();
    pic.update();
    SelectScaleCombos();
    // The file opened, but some samples were not numbers: say where, so nobody trusts those points.
    if (!content.unreadableLines.empty())
        ShowMessage(path + "\n" + TraceUnreadableLinesText(content.unreadableLines), MsgIcon::Warning);
    // Values the trace cannot use as stored: shown at the nearest usable one, and said.
    if (!content.clampedFields.empty())
        ShowMessage(path + "\n" + TraceClampedFieldsText(content.clampedFields), MsgIcon::Warning);
}

int CTraceDlg::ScaleToComboIndex(int step) {
    constexpr int kSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 3500, 5000, 10000, 100000};
    for (int i = 0; i < static_cast<int>(std::size(kSteps)); ++i)
        if (kSteps[i] == step)
            return i;
    return 15;
}

void CTraceDlg::OnAuto(int channel) {
    m_pPicture->m_bZoom = 0;
    m_pPicture->m_nMode = TracePictureModel::kModeNone;
    ScrollBar()->setEnabled(true); // the zoom that locked it has ended
    m_pPicture->AutoScale(channel);
    m_pPicture->update();
    QComboBox* combo = ScaleCombo(channel);
    const int index = ScaleToComboIndex(static_cast<int>(m_pPicture->m_dStep[channel - 1]));
    combo->setCurrentIndex(index < combo->count() ? index : -1);
}

void CTraceDlg::OnScale(int channel) {
    const int step = ScaleCombo(channel)->currentText().toInt();
    m_pPicture->m_dStep[channel - 1] = step;
    m_pPicture->RescaleLevelTicks(channel);
    m_pPicture->update();
}

void CTraceDlg::OnTimeDiv(int index) {
    CTracePicture& pic = *m_pPicture;
    pic.m_vecTimeTicks.clear();
    int last = 0;
    if (index == 0)
        pic.RebuildTimeAxis();
    else
        last = pic.SetTimePerDivision(itemAs<QComboBox>(IDC_TIME_DIV)->itemText(index).toDouble());
    {
        const QSignalBlocker block(ScrollBar());
        ScrollBar()->setRange(0, last);
        ScrollBar()->setValue(0);
    }
    pic.update();
}

void CTraceDlg::OnHScroll(int position) {
    m_pPicture->ScrollTime(position);
    m_pPicture->update();
}

void CTraceDlg::OnZoom() {
    m_pPicture->m_nMode = TracePictureModel::kModeZoom;
    m_pPicture->m_bZoom = 1;
    ScrollBar()->setEnabled(false);
}

void CTraceDlg::OnZoomReset() {
    Button(IDC_MEASURE)->setEnabled(true);
    m_pPicture->m_nMode = TracePictureModel::kModeNone;
    m_pPicture->m_bZoom = 0;
    m_pPicture->ClearZoom();
    m_pPicture->update();
    ScrollBar()->setEnabled(true);
}

void CTraceDlg::OnMeasure() {
    m_pPicture->m_nMode = TracePictureModel::kModeMeasure;
    if (m_pMeasureDlg->isVisible())
        return;
    Button(IDC_ZOOM_RESET)->setEnabled(false);
    Button(IDC_ZOOM)->setEnabled(false);
    m_pMeasureDlg->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_pMeasureDlg->move(geometry().center() - m_pMeasureDlg->rect().center());
    m_pMeasureDlg->show();
    m_pPicture->update();
}

void CTraceDlg::OnIOSelect(int io) {
    m_nIOSelect = io;
}

void CTraceDlg::OnIOUp() {
    // IO1 moves only while it records something; IO2 and IO3 move regardless.
    if (m_nIOSelect == 1 && m_settings.TraceIO1 == 0)
        return;
    const int io = m_nIOSelect == 1 ? 0 : m_nIOSelect == 2 ? 1 : 2;
    --m_pPicture->m_nIOBase[io];
    m_pPicture->update();
}

void CTraceDlg::OnIODown() {
    if (m_nIOSelect == 1 && m_settings.TraceIO1 == 0)
        return;
    const int io = m_nIOSelect == 1 ? 0 : m_nIOSelect == 2 ? 1 : 2;
    ++m_pPicture->m_nIOBase[io];
    m_pPicture->update();
}

void CTraceDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    QPainter p(this);
    const QPixmap lamp = TracePixmap(m_nLampCount % 2 ? 260 : 261);
    p.drawPixmap(item(IDC_LAMP_FRAME)->geometry().topLeft(), lamp);
}

void CTraceDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_nTimerId || m_nTimerId == 0) {
        TemplateDialog::timerEvent(event);
        return;
    }
    // The link went while the trace waited and a poll of another row found it first: the trace row runs no
    // more, so the window ends the trace itself, as the row would have. While Online Connect owns the link
    // (its scan, then the link it opens) the connected flag is not yet the link's: the window waits for the
    // link it opens, whose poll tells the trace where it is.
    if (m_bRunning && g_bOnlineMode && !g_bConnected && g_nPollHold.load() == 0) {
        {
            CommLock::Guard guard(*g_hCommMutex);
            g_bPollTrace = 0;
            DriveOwner::Give(DriveResource::TraceBlock, DriveUsers::Trace);
        }
        TraceEnded(m_nRun);
        return;
    }
    if (++m_nLampCount >= 1000000)
        m_nLampCount = 0;
    update(QRect(item(IDC_LAMP_FRAME)->geometry().topLeft(), QSize(16, 16)));
}

void CTraceDlg::accept() {
    OnOK();
}

void CTraceDlg::reject() {
    OnCancel();
}

void CTraceDlg::OnOK() {
    {
        CommLock::Guard guard(*g_hCommMutex);
        g_bPollTrace = 0;
    }
    DestroyWindow();
}

void CTraceDlg::OnCancel() {
    OnOK();
}

void CTraceDlg::DestroyWindow() {
    if (m_bDetached)
        return;
    hide();
    m_pMeasureDlg->hide();
    m_pHistoryDlg->hide();
    StopLampTimer();
    PostNcDestroy();
}

void CTraceDlg::PostNcDestroy() {
    {
        CommLock::Guard guard(*g_hCommMutex);
        g_bPollTrace = 0;
        if (m_pFrame) {
            m_pFrame->m_traceSettings = m_settings.toArray();
            if (m_pFrame->m_pTraceDlg == this)
                m_pFrame->m_pTraceDlg = nullptr;
        }
    }
    m_bDetached = true;
    LeaveArmed();
    // The Trace command's dialog belongs to nobody but itself once its window is gone.
    if (m_pFrame)
        deleteLater();
}
