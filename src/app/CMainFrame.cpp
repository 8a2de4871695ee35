#include "app/CMainFrame.h"

#include "app/AdvancedUserLogin.h"
#include "app/BusScanner.h"
#include "app/CLoginDlg.h"
#include "app/ToolbarIcons.h"
#include "monitor/CInputSignalFormView.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/CMotionFormView.h"
#include "monitor/COutSignalFormView.h"
#include "monitor/CStatusFormView.h"
#include "monitor/DisplayCommands.h"
#include "motor/MotorCommands.h"
#include "params/ParamCommands.h"
#include "platform/DeviceWatcher.h"
#include "platform/GuiThread.h"
#include "platform/ui/DialogRunner.h"
#include "rttrace/RealtimeTraceFeature.h"
#include "setup/SetupCommands.h"
#include "shell/DriveConnection.h"
#include "shell/DriveIdentity.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"
#include "shell/PortAccess.h"
#include "testrun/TestRunCommands.h"
#include "trace/TraceCommands.h"
#include "tuning/TuningFeature.h"
#include "vibration/VibrationFeature.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
QString MainFrameQ(const std::string& s) {
    return QString::fromStdString(s);
}
bool MainFrameIsChinese() {
    return g_strLanguage == "Chinese";
}
// Lets the GUI thread run while it waits for another thread.
void PumpGuiEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
// Closes the frame's visible modeless feature windows as their close boxes would.
void CloseFeatureWindows(QWidget& frame) {
    for (QDialog* dlg : frame.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (dlg->isVisible())
            dlg->reject();
}
} // namespace

CMainFrame::CMainFrame()
    : m_scheduler({[] { return g_bOnlineMode.load() != 0; }, [] { return g_bConnected.load() != 0; }}) {
    SetMainFrame(this);
    TakeDriveIdentity();
    OnCreate();
}

CMainFrame::~CMainFrame() {
    DropDriveIdentity();
    SetLinkLostTarget(nullptr);
    StopPollTimer();
    m_reconnectTimer.stop();
    // A tick may be handing something to this thread: let it finish before the poll thread is joined.
    m_scheduler.Halt(PumpGuiEvents);
    m_pollTimer.shutdown();
    // Modeless feature dialogs are closed as their close box would (stopping their motions, leaving their
    // drive functions and clearing their slots) while the frame's services still exist and the link still
    // counts as up: the status panel marks it down as it goes. Deleting them is left to the frame.
    CloseFeatureWindows(*this);
    // The link closes after this: whatever is still held or owed to its drive goes while it answers.
    DriveOwner::EndAllHoldsBeforeClose();
    // A stop the drive still refuses is not sent again once the program has ended: the engineer is told which
    // drive may still be in its function.
    if (g_bConnected &&
        PendingStops::RefusedFor(PendingStops::ConnectedSlave(), PendingStops::ConnectedIdentity())) {
        // A stop whose answer came back garbled may have been taken: the drive has not said so.
        const int slave = PendingStops::ConnectedSlave();
        const bool refused = PendingStops::RefusalKeptFor(slave, PendingStops::ConnectedIdentity());
        char text[300];
        std::snprintf(text, sizeof text,
                      refused
                          ? Tr("地址为%d的驱动器未接受停止命令：程序结束后不再发送。请检查该驱动器。",
                               "The drive at address %d has not taken the stop: the program ends without "
                               "sending it again. Check that drive.")
                          : Tr("地址为%d的驱动器未正确应答停止命令：程序结束后不再发送。请检查该驱动器。",
                               "The drive at address %d has not answered the stop properly: the program ends "
                               "without sending it again. Check that drive."),
                      slave);
        ShowMessageUnlocked(text, MsgIcon::Warning);
    }
    delete m_pMonitorDlg;
    m_pMonitorDlg = nullptr;
    SetMainFrame(nullptr);
}

void CMainFrame::OnCreate() {
    setWindowTitle(MainFrameQ(g_strWindowTitle));
    setWindowIcon(ApplicationIcon());
    CreateMenuBar();
    CreateToolBar();

    m_wndStatusPane = new QLabel("在线", this);
    m_wndStatusPane->setMinimumWidth(500);
    statusBar()->addWidget(m_wndStatusPane);
    m_modalNote = new QLabel(this);
    m_modalNote->setWordWrap(true);
    m_modalNote->hide();
    statusBar()->addWidget(m_modalNote, 1);

    CreateClient();

    m_hDevNotify = new DeviceWatcher(this);
    connect(m_hDevNotify, &DeviceWatcher::deviceArrived, this,
            [this](const QString& name) { OnDeviceChange(DeviceEvent::Arrival, name); });
    connect(m_hDevNotify, &DeviceWatcher::deviceRemoved, this,
            [this](const QString& name) { OnDeviceChange(DeviceEvent::Removal, name); });
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(kReconnectDelayMs);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &CMainFrame::OnReconnectTimer);

    CreateStatusPanel();
    RegisterPollRows();
    RegisterCommands();
    // The features attach their commands and poll rows before the timer starts.
    RegisterTestRunFeature(*this);
    RegisterSetupFeature(*this);
    RegisterTraceFeature(*this);
    RegisterRealtimeTraceFeature(*this);
    RegisterMotorFeature(*this);
    RegisterTuningFeature(*this);
    RegisterVibrationFeature(*this);
    StartPollTimer();
    m_nStatusTimerId = startTimer(1000);
    SetLinkLostTarget(this);
    UpdateCommandUI();
}

void CMainFrame::CreateStatusPanel() {
    if (m_pMonitorDlg)
        return;
    m_pMonitorDlg = new CMonitorDlg(this);
    // The status panel shows whichever drive is connected: it belongs to none.
    DriveWindow::ProgramWindow(m_pMonitorDlg);
    // The quick buttons run the frame's commands as the menu would: a disabled one does nothing.
    connect(m_pMonitorDlg, &CMonitorDlg::commandRequested, this, &CMainFrame::RunCommand,
            Qt::DirectConnection);
    m_pMonitorDlg->EnsureInit();
    m_pMonitorDlg->ShowPanel();
}

void CMainFrame::RegisterCommands() {
    SetCommandHandler(ID_ONLINE_CONNECT, [this] { OnOnlineConnect(); });
    SetCommandHandler(ID_DISCONNECT, [this] { OnDisconnect(); });
    SetCommandHandler(ID_SYSTEM_MONITOR, [this] { m_pMonitorDlg->ShowPanel(); });
    SetCommandHandler(ID_EDIT_PARAMETER, [] { OnEditParameter(); });
    SetCommandHandler(ID_EDIT_ONLINE_PARAMETER,
                      [this] { OnEditOnlineParameter(this, m_pOnlineParaEditDlg); });
    SetCommandHandler(ID_DISPLAY_ALARM, [this] { RunDisplayAlarmCommand(m_pAlarmDisplayDlg); });
    SetCommandHandler(ID_PRODUCT_INFO, [] { RunProductInfoCommand(); });
    SetCommandHandler(ID_ADVANCED_USER, [] { RunAdvancedUserCommand(); });
}

void CMainFrame::CreateMenuBar() {
    QFont menuFont = menuBar()->font();
    menuFont.setPixelSize(16);
    menuBar()->setFont(menuFont);
    // Only the ten entries of the current language are built.
    for (const MenuDef& def : MainMenuTable()) {
        QMenu* menu = menuBar()->addMenu(MainFrameIsChinese() ? def.chinese : def.english);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        for (const MenuItemDef& item : def.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            auto* action = new QAction(MainFrameIsChinese() ? item.chinese : item.english, this);
            action->setData(item.id);
            action->setIcon(ToolbarIcon(item.id));
            action->setIconVisibleInMenu(false);
            const std::string tip = ToolTipText(item.id, g_strLanguage);
            if (!tip.empty())
                action->setToolTip(MainFrameQ(tip));
            connect(action, &QAction::triggered, this, [this, id = item.id] { RunCommand(id); });
            menu->addAction(action);
            m_actions[item.id] = action;
        }
    }
}

void CMainFrame::CreateToolBar() {
    QToolBar* bar = addToolBar("Standard");
    bar->setObjectName("Standard");
    bar->setIconSize(QSize(18, 16));
    bar->setMovable(true);
    for (int id : ToolbarCommands()) {
        if (id == 0)
            bar->addSeparator();
        else if (QAction* a = GetCommandAction(id))
            bar->addAction(a);
    }
}

void CMainFrame::CreateClient() {
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    m_wndSplitter->setObjectName("MonitorSplitter");
    m_wndSplitter->setChildrenCollapsible(false);
    // Visible boundaries between the four views.
    m_wndSplitter->setHandleWidth(4);
    m_wndSplitter->setStyleSheet("QSplitter::handle { background: palette(mid); }");
    for (auto*& row : m_rows) {
        row = new QSplitter(Qt::Horizontal, m_wndSplitter);
        row->setChildrenCollapsible(false);
        row->setHandleWidth(4);
    }
    m_pStatusView = new CStatusFormView(m_rows[0]);
    m_pMotionView = new CMotionFormView(m_rows[0]);
    m_pInputView = new CInputSignalFormView(m_rows[1]);
    m_pOutputView = new COutSignalFormView(m_rows[1]);
    for (CMonitorFormView* v : std::initializer_list<CMonitorFormView*>{m_pStatusView, m_pMotionView,
                                                                        m_pInputView, m_pOutputView}) {
        v->setMinimumSize(100, 100);
        v->OnInitialUpdate();
    }
    // The two rows share one column boundary, as in a 2 x 2 grid.
    for (int i = 0; i < 2; ++i)
        connect(m_rows[i], &QSplitter::splitterMoved, this,
                [this, i] { m_rows[1 - i]->setSizes(m_rows[i]->sizes()); });
    setCentralWidget(m_wndSplitter);
}

void CMainFrame::RegisterPollRows() {
    // The program's own rows: they poll the connected drive for no window.
    auto view = [](CMonitorFormView* v) { return PollRow::OfProgram({}, [v] { v->PollValues(); }); };
    m_scheduler.setRow(kRowStatusView, view(m_pStatusView));
    m_scheduler.setRow(kRowMotionView, view(m_pMotionView));
    m_scheduler.setRow(kRowInputView, view(m_pInputView));
    m_scheduler.setRow(kRowOutputView, view(m_pOutputView));

    // The panel exists as long as the frame; its rows run while it is meant to be visible.
    auto panelShown = [this] { return m_pMonitorDlg && m_pMonitorDlg->m_bShown; };
    m_scheduler.setRow(kRowAlarmCode, PollRow::OfProgram(panelShown, [this] { PollAlarmCode(); }));
    m_scheduler.setRow(kRowDriveStatus, PollRow::OfProgram(panelShown, [this] { PollDriveStatus(); }));
    m_scheduler.setRow(kRowControlMode, PollRow::OfProgram(panelShown, [this] { PollControlMode(); }));
    m_scheduler.setRow(kRowReferenceBits, PollRow::OfProgram(panelShown, [this] { PollReferenceBits(); }));
    m_scheduler.setRow(kRowStatusBits, PollRow::OfProgram(panelShown, [this] { PollStatusBits(); }));
    m_scheduler.setRow(kRowKeepAlive, PollRow::OfProgram({}, [this] { PollKeepAlive(); }));
    m_scheduler.setRow(kRowAlarmDisplay, AlarmDisplayPollRow(m_pAlarmDisplayDlg));
}

QWidget* CMainFrame::Pane(int row, int column) const {
    if (row < 0 || row > 1 || column < 0 || column > 1)
        return nullptr;
    return m_rows[row]->widget(column);
}

void CMainFrame::HalveSplitter() {
    if (!m_wndSplitter || m_wndSplitter->height() <= 0)
        return;
    const int w = m_wndSplitter->width();
    const int h = m_wndSplitter->height();
    const int left = std::max(w / 2, 100);
    const int top = std::max(h / 2, 100);
    for (QSplitter* r : m_rows)
        r->setSizes({left, std::max(w - left, 0)});
    m_wndSplitter->setSizes({top, std::max(h - top, 0)});
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A minimised frame (no height) leaves the splitter as it was.
    if (isVisible() && event->size().height() > 0)
        HalveSplitter();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    HalveSplitter();
}

QAction* CMainFrame::GetCommandAction(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler) {
    if (handler)
        m_handlers[id] = std::move(handler);
    else
        m_handlers.erase(id);
    UpdateCommandUI();
}

bool CMainFrame::IsCommandEnabled(int id) const {
    return m_handlers.count(id) != 0 &&
           CommandRuleAllows(id, {g_bOnlineMode.load() != 0, g_bConnected.load() != 0, g_nUserLevel.load()});
}

void CMainFrame::UpdateCommandUI() {
    for (auto& [id, action] : m_actions)
        action->setEnabled(IsCommandEnabled(id));
}

void CMainFrame::RunCommand(int id) {
    // While Online Connect owns the link (its dialog, its scan, the link's opening) no other command runs:
    // the dialog is modal, and a command reached some other way would work on the scan's connection.
    if (!IsCommandEnabled(id) || g_nPollHold.load() > 0)
        return;
    // With the link lost such a command would end at its first read without a word, after its warning: it
    // is refused before it, with the way back.
    if (!CommandRunsWithTheLinkLost(id) && CommandRefusedWithNoLink())
        return;
    // Copied: a handler may replace itself.
    const std::function<void()> handler = m_handlers[id];
    const DriveWindow::ForProgram command(ProgramExchange::MenuCommand);
    handler();
    UpdateCommandUI();
}

void CMainFrame::StartPollTimer() {
    if (m_nPollTimerId != 0 || !g_hCommMutex)
        return;
    m_pollTimer.start([this] { PollTimerProc(); });
    m_nPollTimerId = 1;
}

void CMainFrame::StopPollTimer() {
    if (m_nPollTimerId == 0)
        return;
    m_pollTimer.stop();
    m_nPollTimerId = 0;
}

void CMainFrame::PollTimerProc() {
    TickScope inTick;
    m_scheduler.TickUnderLock(*g_hCommMutex);
}

bool CMainFrame::PollRead(int address, int count, uint16_t* regs, const char* tag) {
    return m_pollReads.Read(address, count, regs, tag, MsgIcon::Warning, [this] { OnLinkLost(); });
}

void CMainFrame::PollAlarmCode() {
    uint16_t code = 0;
    const int rc = ReadRegisters(0xE50A, 1, &code);
    // Only a lost link matters here (a refusal is the drive's answer); the panel decides what a code of 0
    // shows.
    if (LosesLink(rc))
        OnLinkLost();
    else if (rc == 0 && m_pMonitorDlg)
        m_pMonitorDlg->ShowAlarm(code);
}

void CMainFrame::PollDriveStatus() {
    uint16_t value = 0;
    if (PollRead(0xE51B, 1, &value, "0x208B") && m_pMonitorDlg)
        m_pMonitorDlg->ShowDriveStatus(value);
}

void CMainFrame::PollControlMode() {
    uint16_t value = 0;
    if (PollRead(0xE51C, 1, &value, "0x2089") && m_pMonitorDlg)
        m_pMonitorDlg->ShowControlMode(value);
}

void CMainFrame::PollReferenceBits() {
    uint16_t regs[2] = {};
    if (PollRead(0xE130, 2, regs, "0x2087") && m_pMonitorDlg)
        m_pMonitorDlg->ShowReferenceBits(regs[0], regs[1]);
}

void CMainFrame::PollStatusBits() {
    uint16_t regs[2] = {};
    if (PollRead(0xE110, 2, regs, "0x2085") && m_pMonitorDlg)
        m_pMonitorDlg->ShowStatusBits(regs[0], regs[1]);
}

void CMainFrame::PollKeepAlive() {
    uint16_t code = 0;
    PollRead(0xC000, 1, &code, "0x208D");
}

void CMainFrame::OnLinkLost() {
    if (m_pMonitorDlg)
        m_pMonitorDlg->ShowLinkLost();
    // Whichever row noticed, the session is over: every hold ends here, its leave kept for its own drive,
    // and its holder hears it through its end notice.
    DriveOwner::EndAllHolds();
}

void CMainFrame::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nStatusTimerId)
        OnStatusTimer();
    QMainWindow::timerEvent(event);
}

void CMainFrame::SetStatusText(const char* chinese, const char* english) {
    const QString text = MainFrameIsChinese() ? chinese : english;
    if (m_wndStatusPane->text() == text)
        return;
    m_wndStatusPane->setText(text);
    emit statusTextChanged(text);
}

void CMainFrame::OnStatusTimer() {
    // A road into a connection other than Online Connect's choice names the drive it took (DriveConnection).
    if (windowTitle() != MainFrameQ(g_strWindowTitle))
        setWindowTitle(MainFrameQ(g_strWindowTitle));
    if (!g_bOnlineMode)
        SetStatusText("离线", "Offline");
    else if (g_bConnected)
        SetStatusText("通讯连接", "Connected");
    else
        SetStatusText("通讯中断", "Disconnected");
    UpdateModalNote();
    UpdateCommandUI();
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        UpdateModalNote();
    return QMainWindow::event(event);
}

void CMainFrame::UpdateModalNote() {
    const QWidget* blocker = QApplication::activeModalWidget();
    while (blocker && qobject_cast<const QMessageBox*>(blocker))
        blocker = blocker->parentWidget() ? blocker->parentWidget()->window() : nullptr;
    if (!blocker || blocker == this || !blocker->isModal()) {
        m_modalNote->hide();
        m_modalNote->clear();
        return;
    }
    const std::string title = blocker->windowTitle().toStdString();
    char text[600];
    if (title.empty())
        std::snprintf(
            text, sizeof text, "%s",
            Tr("有窗口在主窗口之上打开期间，主窗口不接受操作：如需断开连接或退出程序，请先关闭该窗口。",
               "While a window is open over it, the main window takes no input: to disconnect or to "
               "exit, close that window first."));
    else
        std::snprintf(
            text, sizeof text,
            Tr("窗口“%s”打开期间，主窗口不接受操作：如需断开连接或退出程序，请先关闭该窗口。",
               "While the window \"%s\" is open, the main window takes no input: to disconnect or to "
               "exit, close that window first."),
            title.c_str());
    m_modalNote->setText(QString::fromUtf8(text));
    m_modalNote->show();
}

void CMainFrame::OnOnlineConnect() {
    std::vector<std::string> ports;
    std::string err;
    if (!EnumSerialPorts(ports, err)) {
        ShowMessage(err, MsgIcon::Warning);
        return;
    }
    // The ports as they are before the dialog: the ids of an adapter that goes while it is open are known.
    m_portsAtConnect = SerialPorts::list();
    {
        // From here until the link is open no tick polls: the bus scan probes on the shared context without
        // the lock, setting the connected flag as it goes, and closes and re-creates the context.
        PollHold hold;
        WaitForTickEnd();
        ConnectAfterDialog(ports);
    }
    // An adapter pulled while the hold was on is handled as any removal: the link waits for its return.
    HandleRemovalAfterHold();
    setWindowTitle(MainFrameQ(g_strWindowTitle));
}

void CMainFrame::ConnectAfterDialog(const std::vector<std::string>& ports) {
    {
        CLoginDlg dlg;
        dlg.m_comPorts = ports;
        if (DialogRunner::run(dlg) == QDialog::Accepted) {
            g_strComPort = dlg.GetPortText();
            g_nBaudRate = std::atoi(dlg.GetBaudText().c_str());
            g_nSlaveAddr = dlg.GetSlaveAddr();
        }
    }
    // A device that went while the dialog was open matters only when it is the adapter of the link's port:
    // another device's removal neither hides a failure to open the link nor has its ids kept as the link's.
    if (!m_removalDuringHold.isEmpty() && !IsLinkAdapter(m_removalDuringHold))
        m_removalDuringHold.clear();
    if (!g_bOnlineMode || g_bConnected) {
        StartPollTimer();
        return;
    }
    LinkOpenFailure failure = LinkOpenFailure::None;
    int rc = 0;
    DriveConnection::Result taken = DriveConnection::Result::Silent;
    std::string err;
    // A port that no longer opens, or a drive that no longer answers, after the link's adapter went while the
    // dialog was open is that removal's state (the link returns with the adapter), not a failure to report.
    const bool adapterWent = !m_removalDuringHold.isEmpty();
    {
        CommLock::Guard guard(*g_hCommMutex);
        // A context left from the lost link is dropped, so the link opens afresh on the chosen port.
        CloseModbusContext();
        if (OpenModbusLink(err, &failure))
            taken = DriveConnection::Take(&rc);
        // A drive that does not say what it is, or is of another type, is not connected to.
        if (failure == LinkOpenFailure::None && taken != DriveConnection::Result::Connected)
            OnLinkLost();
        if (failure == LinkOpenFailure::None && rc != 0 && !adapterWent)
            ReportLinkError(rc, "0x2083", {.icon = MsgIcon::Error, .notifyLinkLost = false});
        if (taken == DriveConnection::Result::TypeChanged)
            CloseModbusContext();
    }
    if (taken == DriveConnection::Result::Connected) {
        // The link works without the device that went.
        m_removalDuringHold.clear();
        StartPollTimer();
        return;
    }
    if (taken == DriveConnection::Result::TypeChanged) {
        ShowMessage(DriveConnection::TypeChangedText(), MsgIcon::Warning);
        return;
    }
    if (adapterWent)
        return;
    if (failure == LinkOpenFailure::Context)
        ShowMessage("初始化Modbus串口失败!", MsgIcon::Warning);
    else if (failure == LinkOpenFailure::Connect)
        ShowMessage(PortOpenFailureText("COM串口连接失败", g_strComPort, LastOpenError()), MsgIcon::Error);
}

bool CMainFrame::IsLinkAdapter(const QString& deviceName) const {
    int vid = 0;
    int pid = 0;
    if (!ParseUsbIds(deviceName, vid, pid))
        return false;
    for (const SerialPortInfo& port : m_portsAtConnect)
        if (port.name == g_strComPort)
            return port.vendorId == vid && port.productId == pid;
    return false;
}

void CMainFrame::OnDisconnect() {
    StopPollTimer();
    // The drive still answers: it is stopped and out of every function before the link goes.
    DriveOwner::EndAllHoldsBeforeClose();
    CommLock::Guard guard(*g_hCommMutex);
    OnLinkLost();
    DriveOwner::LinkClosedByDisconnect();
    // The engineer's own choice: the panel shows no drive rather than a lost link or the last state read.
    if (m_pMonitorDlg)
        m_pMonitorDlg->ShowDisconnected();
    CloseModbusContext();
    g_bOnlineMode = 0;
}

void CMainFrame::OnDeviceChange(DeviceEvent event, const QString& deviceName) {
    if (!g_bOnlineMode)
        return;
    if (event == DeviceEvent::Removal)
        OnDeviceRemoved(deviceName);
    else
        OnDeviceArrived(deviceName);
}

void CMainFrame::OnDeviceRemoved(const QString& deviceName) {
    // Online Connect owns the link while its dialog is open: the bus scan probes on the shared context
    // without the lock, so asking the drive or closing the context here would pull it from under the scan.
    // The removal is handled when Online Connect has ended.
    if (g_nPollHold > 0) {
        m_removalDuringHold = deviceName;
        return;
    }
    // With the lock no tick is inside an exchange. The link may not depend on the device that went: ask the
    // drive.
    const DriveWindow::ForProgram asking(ProgramExchange::DeviceRemovalCheck);
    CommLock::Guard guard(*g_hCommMutex);
    uint16_t code = 0;
    // Any answer of the drive, a refusal or a garbled reply included, says the link outlived the removal.
    const bool alive = !LosesLink(ReadRegisters(0xC000, 1, &code));
    g_bConnected = alive ? 1 : 0;
    if (alive)
        return;
    ParseUsbIds(deviceName, g_nRemovedUsbVid, g_nRemovedUsbPid);
    StopPollTimer();
    SetStatusText("离线", "Offline");
    OnLinkLost();
    CloseModbusContext();
}

void CMainFrame::HandleRemovalAfterHold() {
    const QString removed = std::exchange(m_removalDuringHold, QString());
    if (removed.isEmpty() || !g_bOnlineMode)
        return;
    OnDeviceRemoved(removed);
}

void CMainFrame::OnDeviceArrived(const QString& deviceName) {
    ParseUsbIds(deviceName, g_nArrivedUsbVid, g_nArrivedUsbPid);
    // A port that came while Online Connect's dialog is open may be the one it connects to. A port that went
    // meanwhile keeps its ids: when it was the link's, its removal is the link's.
    if (g_nPollHold > 0)
        for (const SerialPortInfo& port : SerialPorts::list()) {
            const auto known = std::find_if(m_portsAtConnect.begin(), m_portsAtConnect.end(),
                                            [&](const SerialPortInfo& p) { return p.name == port.name; });
            if (known == m_portsAtConnect.end())
                m_portsAtConnect.push_back(port);
            else
                *known = port;
        }
    // The adapter that went while Online Connect held the link is back before it ended: nothing to do.
    if (g_nPollHold > 0 && !m_removalDuringHold.isEmpty()) {
        int vid = 0;
        int pid = 0;
        ParseUsbIds(m_removalDuringHold, vid, pid);
        if (vid == g_nArrivedUsbVid && pid == g_nArrivedUsbPid)
            m_removalDuringHold.clear();
        return;
    }
    // Only the return of the adapter whose removal dropped the link reconnects.
    const bool removedKnown = g_nRemovedUsbVid != 0 || g_nRemovedUsbPid != 0;
    if (g_bConnected || !removedKnown || g_nArrivedUsbVid != g_nRemovedUsbVid ||
        g_nArrivedUsbPid != g_nRemovedUsbPid)
        return;
    g_nRemovedUsbVid = 0;
    g_nRemovedUsbPid = 0;
    // The adapter needs a moment before its port opens; the GUI keeps running meanwhile.
    m_reconnectTimer.start();
}

void CMainFrame::OnReconnectTimer() {
    // Disconnect, Online Connect or its still open connection dialog took over while we waited.
    if (!g_bOnlineMode || g_bConnected || g_nPollHold > 0)
        return;
    DriveConnection::Result taken = DriveConnection::Result::Silent;
    {
        // The timer is stopped, but another thread may use the context (inside a modal loop of ours).
        CommLock::Guard guard(*g_hCommMutex);
        if (modbus_t* old = GetModbusContext())
            modbus_close(old);
        modbus_t* ctx = nullptr;
        std::string err;
        if (!CreateModbusContext(&ctx, g_strComPort, g_nBaudRate, 'N', 8, 1, err))
            return;
        modbus_set_debug(ctx, 0);
        if (modbus_connect(ctx) != -1) {
            modbus_set_slave(ctx, g_nSlaveAddr);
            modbus_set_debug(ctx, 0);
            // The adapter may come back on another drive at the same address: it is taken only for what it
            // says it is, so the windows and the kept stops of the drive before tell the two apart.
            g_bConnected = 1;
            taken = DriveConnection::Take();
        }
        if (taken != DriveConnection::Result::Connected)
            CloseModbusContext();
    }
    if (taken == DriveConnection::Result::Silent) {
        ShowMessage("Modbus Communication connection failed");
        return;
    }
    if (taken == DriveConnection::Result::TypeChanged) {
        ShowMessage(DriveConnection::TypeChangedText());
        return;
    }
    StartPollTimer();
    SetStatusText("在线", "Online");
}

namespace {
// What is kept for drives the program cannot write to now, drive by drive; empty when nothing is.
std::string KeptOutOfReachText() {
    const std::vector<PendingStops::KeptForDrive> kept = PendingStops::KeptOutOfReach();
    if (kept.empty())
        return {};
    const bool english = !MainFrameIsChinese();
    std::string text =
        english ? "These writes are kept for drives the program is not connected to; each goes to "
                  "its drive first once the program is connected to it again:\n"
                : "以下写入是为程序当前未连接的驱动器保留的，程序再次连接到该驱动器时将首先写入：\n";
    const auto join = [](const std::vector<std::string>& items) {
        std::string joined;
        for (const std::string& item : items)
            joined += (joined.empty() ? "" : ", ") + item;
        return joined;
    };
    for (const PendingStops::KeptForDrive& drive : kept) {
        // The identity is "model code|model|serial": a twin at the same address differs by its serial number.
        const size_t bar = drive.identity.rfind('|');
        const std::string serial = bar == std::string::npos ? std::string() : drive.identity.substr(bar + 1);
        text += "\n" + (english ? "The drive at address " + std::to_string(drive.slave) +
                                      (serial.empty() ? "" : " (serial number " + serial + ")") + ": "
                                : "地址为" + std::to_string(drive.slave) + "的驱动器" +
                                      (serial.empty() ? "" : "（序列号" + serial + "）") + "：");
        if (!drive.stops.empty())
            text +=
                (english ? "the stop and leave of its function " : "功能的停止和退出 ") + join(drive.stops);
        if (!drive.restores.empty())
            text += std::string(drive.stops.empty() ? ""
                                : english           ? "; "
                                                    : "；") +
                    (english ? "the saved values put back " : "写回保存的数值 ") + join(drive.restores);
        text += english ? "." : "。";
    }
    text += english
                ? "\n\nIf the program ends now, none of them is written. End the program all the same? "
                  "No keeps it open: connect to that drive with Online Connect, and they are written to it."
                : "\n\n程序现在结束，这些写入都不会写入。仍要结束程序吗？选择“否”程序保持打开："
                  "用在线连接连接到该驱动器，这些写入将写入该驱动器。";
    return text;
}
} // namespace

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The feature windows close first, as their close boxes would: what they put back either reaches its
    // drive now or is kept for it. What stays kept for a drive out of reach is lost with the program, so the
    // engineer hears it, drive by drive, and may stay to connect instead.
    CloseFeatureWindows(*this);
    if (const std::string kept = KeptOutOfReachText();
        !kept.empty() && ShowMessage(kept, MsgIcon::Question, MsgButtons::YesNo) != IDYES) {
        event->ignore();
        return;
    }
    StopPollTimer();
    QMainWindow::closeEvent(event);
}
