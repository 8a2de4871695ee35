#include "app/CMainFrame.h"

#include "app/DriveIdentity.h"
#include "app/ToolbarIcons.h"
#include "app/shell/Globals.h"
#include "monitor/CInputSignalFormView.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/CMotionFormView.h"
#include "monitor/COutSignalFormView.h"
#include "monitor/CStatusFormView.h"
#include "platform/DeviceWatcher.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <algorithm>

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
bool IsChinese() {
    return g_strLanguage == "Chinese";
}
} // namespace

CMainFrame::CMainFrame()
    : m_scheduler({[] { return g_bOnlineMode.load() != 0; }, [] { return g_bConnected.load() != 0; }}) {
    const DriveIdentity identity = ReadDriveIdentity();
    g_bW2Series = identity.w2Series;
    g_nVoltageClass = identity.voltageClass;
    g_nServoSoftVersion = identity.softVersion;
    OnCreate();
}

CMainFrame::~CMainFrame() {
    SetLinkLostTarget(nullptr);
    StopPollTimer();
    // A tick may be handing something to this thread: let it finish before the poll thread is joined.
    m_scheduler.Halt([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    m_pollTimer.shutdown();
    delete m_pMonitorDlg;
}

void CMainFrame::OnCreate() {
    setWindowTitle(Q(g_strWindowTitle));
    setWindowIcon(ApplicationIcon());
    CreateMenuBar();
    CreateToolBar();

    m_wndStatusPane = new QLabel("在线", this);
    m_wndStatusPane->setMinimumWidth(500);
    statusBar()->addWidget(m_wndStatusPane);

    CreateClient();

    m_hDevNotify = new DeviceWatcher(this);

    if (!m_pMonitorDlg) {
        m_pMonitorDlg = new CMonitorDlg(this);
        m_pMonitorDlg->OnInitDialog();
        m_pMonitorDlg->show();
        m_pMonitorDlg->m_bShown = true;
    }
    RegisterViewRows();
    StartPollTimer();
    m_nStatusTimerId = startTimer(1000);
    SetLinkLostTarget(this);
    UpdateCommandUI();
}

void CMainFrame::CreateMenuBar() {
    QFont menuFont = menuBar()->font();
    menuFont.setPixelSize(16);
    menuBar()->setFont(menuFont);
    // Only the ten entries of the current language are built.
    for (const MenuDef& def : MainMenuTable()) {
        QMenu* menu = menuBar()->addMenu(IsChinese() ? def.chinese : def.english);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        for (const MenuItemDef& item : def.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            auto* action = new QAction(IsChinese() ? item.chinese : item.english, this);
            action->setData(item.id);
            action->setIcon(ToolbarIcon(item.id));
            action->setIconVisibleInMenu(false);
            const std::string tip = ToolTipText(item.id, g_strLanguage);
            if (!tip.empty())
                action->setToolTip(Q(tip));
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

void CMainFrame::RegisterViewRows() {
    auto row = [](CMonitorFormView* view) { return PollRow{{}, [view] { view->PollValues(); }}; };
    m_scheduler.setRow(kRowStatusView, row(m_pStatusView));
    m_scheduler.setRow(kRowMotionView, row(m_pMotionView));
    m_scheduler.setRow(kRowInputView, row(m_pInputView));
    m_scheduler.setRow(kRowOutputView, row(m_pOutputView));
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
    if (!IsCommandEnabled(id))
        return;
    // Copied: a handler may replace itself.
    const std::function<void()> handler = m_handlers[id];
    handler();
    UpdateCommandUI();
}

void CMainFrame::StartPollTimer() {
    if (m_nPollTimerId != 0 || !g_hCommMutex)
        return;
    CommLock* lock = g_hCommMutex;
    m_pollTimer.start([this, lock] { m_scheduler.TickUnderLock(*lock); });
    m_nPollTimerId = 1;
}

void CMainFrame::StopPollTimer() {
    if (m_nPollTimerId == 0)
        return;
    m_pollTimer.stop();
    m_nPollTimerId = 0;
}

void CMainFrame::OnLinkLost() {
    if (m_pMonitorDlg)
        m_pMonitorDlg->ShowLinkLost();
}

void CMainFrame::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nStatusTimerId)
        OnStatusTimer();
    QMainWindow::timerEvent(event);
}

void CMainFrame::OnStatusTimer() {
    const char* text = nullptr;
    if (!g_bOnlineMode)
        text = IsChinese() ? "离线" : "Offline";
    else if (g_bConnected)
        text = IsChinese() ? "通讯连接" : "Connected";
    else
        text = IsChinese() ? "通讯中断" : "Disconnected";
    m_wndStatusPane->setText(text);
    UpdateCommandUI();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    StopPollTimer();
    QMainWindow::closeEvent(event);
}
