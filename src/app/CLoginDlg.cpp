#include "app/CLoginDlg.h"

#include "link/ModbusLink.h"
#include "platform/AppPaths.h"
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "shell/DriveConnection.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/PortAccess.h"
#include "shell/UpDownButtons.h"
#include "uitext/DlgTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <thread>

namespace {

const char* const kBaudRates[] = {"9600", "19200", "38400", "57600", "115200"};

const DlgTemplate kLoginTemplate{
    CLoginDlg::IDD,
    400,
    240,
    "Connect",
    {
        {CLoginDlg::IDC_GROUP, CtlKind::GroupBox, 7, 4, 386, 62, "Modbus Setting"},
        {CLoginDlg::IDC_PORT_LABEL, CtlKind::Static, 16, 19, 34, 8, "COM"},
        {CLoginDlg::IDC_PORT, CtlKind::DropList, 52, 17, 110, 80, ""},
        {CLoginDlg::IDC_BAUD_LABEL, CtlKind::Static, 16, 35, 34, 8, "Baud"},
        {CLoginDlg::IDC_BAUD, CtlKind::DropList, 52, 33, 110, 80, ""},
        {CLoginDlg::IDC_SLAVE_LABEL, CtlKind::Static, 16, 51, 34, 8, "Slave"},
        {CLoginDlg::IDC_FIRST_ADDRESS, CtlKind::Edit, 52, 49, 40, 12, "1"},
        {CLoginDlg::IDC_FIRST_SPIN, CtlKind::Custom, 92, 49, 10, 12, "",
         [](QWidget* p) { return new UpDownButtons(p); }},
        {CLoginDlg::IDC_LAST_ADDRESS, CtlKind::Edit, 112, 49, 40, 12, "1"},
        {CLoginDlg::IDC_LAST_SPIN, CtlKind::Custom, 152, 49, 10, 12, "",
         [](QWidget* p) { return new UpDownButtons(p); }},
        {CLoginDlg::IDC_TYPE_LABEL, CtlKind::Static, 180, 19, 30, 8, "Servo"},
        {CLoginDlg::IDC_TYPE, CtlKind::DropList, 212, 17, 120, 80, ""},
        {CLoginDlg::IDC_OFFLINE, CtlKind::Button, 336, 16, 50, 14, "Offline"},
        {CLoginDlg::IDC_SCAN, CtlKind::Button, 336, 47, 50, 14, "Serach"},
        {CLoginDlg::IDC_RESULTS, CtlKind::ListCtrl, 7, 72, 386, 132, ""},
        {CLoginDlg::IDC_PROGRESS, CtlKind::Progress, 7, 208, 386, 8, ""},
        {CLoginDlg::IDC_SCAN_STATUS, CtlKind::Static, 7, 218, 330, 20, ""},
        {CLoginDlg::IDC_CONNECT, CtlKind::DefButton, 343, 220, 50, 14, "Connect"},
    },
};

QString LoginQ(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CLoginDlg::CLoginDlg(QWidget* parent) : TemplateDialog(kLoginTemplate, parent) {
    // Online Connect chooses the drive: it belongs to none.
    DriveWindow::ProgramWindow(this);
    m_comboPort = itemAs<QComboBox>(IDC_PORT);
    m_comboBaud = itemAs<QComboBox>(IDC_BAUD);
    m_comboType = itemAs<QComboBox>(IDC_TYPE);
    m_editFirst = itemAs<QLineEdit>(IDC_FIRST_ADDRESS);
    m_editLast = itemAs<QLineEdit>(IDC_LAST_ADDRESS);
    m_listResults = itemAs<QTreeWidget>(IDC_RESULTS);
    m_btnScan = itemAs<QPushButton>(IDC_SCAN);
    m_btnConnect = itemAs<QPushButton>(IDC_CONNECT);
    m_btnOffline = itemAs<QPushButton>(IDC_OFFLINE);
    m_progress = itemAs<QProgressBar>(IDC_PROGRESS);
    m_listResults->viewport()->installEventFilter(this);
    // What a scan met takes up to two lines under the progress bar, in either language.
    itemAs<QLabel>(IDC_SCAN_STATUS)->setWordWrap(true);
    // A row chosen with the keyboard counts as a click on it.
    connect(m_listResults, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current && !m_bScanning)
            m_btnConnect->setEnabled(true);
    });

    connect(m_btnScan, &QPushButton::clicked, this, &CLoginDlg::OnScan);
    connect(m_btnConnect, &QPushButton::clicked, this, &CLoginDlg::OnConnect);
    connect(m_btnOffline, &QPushButton::clicked, this, &CLoginDlg::OnOffline);
    connect(m_comboPort, &QComboBox::currentIndexChanged, this,
            [this] { m_strPort = m_comboPort->currentText().toStdString(); });
    connect(m_comboBaud, &QComboBox::currentIndexChanged, this, [this] {
        m_strBaud = m_comboBaud->currentText().toStdString();
        m_nBaudRate = std::atoi(m_strBaud.c_str());
    });
    connect(m_comboType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(m_servoTypes.size()))
            m_nOfflineServoId = m_servoTypes[index].m_nId;
    });
    connect(static_cast<UpDownButtons*>(item(IDC_FIRST_SPIN)), &UpDownButtons::stepped, this,
            [this](int delta) { StepAddress(m_editFirst, delta); });
    connect(static_cast<UpDownButtons*>(item(IDC_LAST_SPIN)), &UpDownButtons::stepped, this,
            [this](int delta) { StepAddress(m_editLast, delta); });
}

CLoginDlg::~CLoginDlg() = default;

bool CLoginDlg::OnInitDialog() {
    CreateDefaultDlgFont(&m_font);
    for (QWidget* w : {static_cast<QWidget*>(m_btnScan), static_cast<QWidget*>(m_btnOffline),
                       static_cast<QWidget*>(m_btnConnect), static_cast<QWidget*>(m_listResults)})
        w->setFont(m_font);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->hide();

    m_config = LoginConfig::Read(AppPaths::exeFile("config.set"));
    if (m_config.tooLarge())
        ShowMessage(m_config.path() +
                        Tr("\n文件过大，不是连接设置文件，未读取；将使用默认设置。",
                           "\nThe file is far too large for connection settings and was not read; the "
                           "defaults are used."),
                    MsgIcon::Warning);

    SetPorts(m_comPorts, m_config.port());

    for (const char* rate : kBaudRates)
        m_comboBaud->addItem(rate);
    const int baudIndex = m_config.baudIndex();
    m_comboBaud->setCurrentIndex(baudIndex >= 0 && baudIndex <= 4 ? baudIndex : 0);
    m_strBaud = m_comboBaud->currentText().toStdString();
    m_nBaudRate = std::atoi(m_strBaud.c_str());

    // A stored address outside the slave range is shown as the nearest one a slave can have.
    m_editFirst->setText(QString::number(std::clamp(m_config.firstAddress(), kFirstSlave, kLastSlave)));
    m_editLast->setText(QString::number(std::clamp(m_config.lastAddress(), kFirstSlave, kLastSlave)));

    m_btnConnect->setEnabled(false);
    m_listResults->setColumnCount(5);
    m_listResults->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listResults->setAllColumnsShowFocus(true);
    m_listResults->setStyleSheet("QTreeView::item { border-right: 1px solid palette(mid); "
                                 "border-bottom: 1px solid palette(mid); }");
    const int widths[] = {50, 110, 140, 151, 150};
    for (int i = 0; i < 5; ++i)
        m_listResults->setColumnWidth(i, widths[i]);
    SetTexts();

    if (!LoadServoTypes(AppPaths::exeFile("ServoType.xml"), m_servoTypes)) {
        m_servoTypes.clear();
        ShowMessage(Tr("读取伺服XML文件失败!", "Fail to load Servo XML file!"), MsgIcon::Warning);
        return true;
    }
    for (const CServoType& t : m_servoTypes)
        m_comboType->addItem(LoginQ(t.m_strName));
    const int typeIndex = m_config.typeIndex();
    m_comboType->setCurrentIndex(
        typeIndex >= 0 && typeIndex < static_cast<int>(m_servoTypes.size()) ? typeIndex : 0);
    m_nOfflineServoId = m_servoTypes.empty() ? 0 : m_servoTypes[m_comboType->currentIndex()].m_nId;

    m_nPortTimerId = startTimer(1000);
    return true;
}

void CLoginDlg::SetTexts() {
    setWindowTitle(Tr("连接", "Connect"));
    item(IDC_PORT_LABEL)->setProperty("text", Tr("串口", "COM"));
    item(IDC_BAUD_LABEL)->setProperty("text", Tr("波特率", "Baud"));
    item(IDC_GROUP)->setProperty("title", Tr("Modbus通讯设置", "Modbus Setting"));
    m_btnScan->setText(Tr("搜索", "Serach"));
    m_btnConnect->setText(Tr("连接", "Connect"));
    m_btnOffline->setText(Tr("离线", "Offline"));
    item(IDC_TYPE_LABEL)->setProperty("text", Tr("伺服", "Servo"));
    item(IDC_SLAVE_LABEL)->setProperty("text", Tr("从站", "Slave"));
    m_listResults->setHeaderLabels({Tr("地址", "Slave"), Tr("伺服型号", "ServoDrive"),
                                    Tr("电机型号", "Servomotor"), QString(), Tr("名称", "Axis name")});
}

void CLoginDlg::SetPorts(const std::vector<std::string>& ports, const std::string& select) {
    m_comPorts = ports;
    m_comboPort->clear();
    int selected = 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        m_comboPort->addItem(LoginQ(ports[i]));
        if (ports[i] == select)
            selected = static_cast<int>(i);
    }
    if (!ports.empty())
        m_comboPort->setCurrentIndex(selected);
    m_strPort = m_comboPort->currentText().toStdString();
    m_btnScan->setEnabled(!ports.empty());
}

void CLoginDlg::StepAddress(QLineEdit* edit, int delta) {
    // The up arrow reports -1 and counts up, within the slave range.
    edit->setText(QString::number(std::clamp(edit->text().toInt() - delta, kFirstSlave, kLastSlave)));
}

void CLoginDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nPortTimerId)
        OnPortTimer();
    else
        TemplateDialog::timerEvent(event);
}

void CLoginDlg::OnPortTimer() {
    std::vector<std::string> ports;
    std::string err;
    if (!EnumSerialPorts(ports, err) || ports.size() == m_comPorts.size())
        return;
    SetPorts(ports, ports.empty() ? std::string() : ports.front());
    m_btnConnect->setEnabled(false);
    m_listResults->clear();
    m_rows.clear();
}

void CLoginDlg::StopScan() {
    m_bCancelScan = true;
    m_btnScan->setEnabled(false);
}

void CLoginDlg::OnScan() {
    if (m_bScanning) {
        StopScan();
        return;
    }
    item(IDC_SCAN_STATUS)->setProperty("text", QString());
    m_strPort = m_comboPort->currentText().toStdString();
    if (m_strPort.empty()) {
        ShowMessage("请选择COM串口!", MsgIcon::Warning);
        return;
    }
    bool firstOk = false;
    bool lastOk = false;
    const int first = m_editFirst->text().trimmed().toInt(&firstOk);
    const int last = m_editLast->text().trimmed().toInt(&lastOk);
    auto inRange = [](int a) { return a >= kFirstSlave && a <= kLastSlave; };
    if (!firstOk || !lastOk || !inRange(first) || !inRange(last)) {
        ShowMessage(Tr("从站地址必须在1到247之间!", "The slave address must be between 1 and 247."),
                    MsgIcon::Warning);
        return;
    }
    m_btnConnect->setEnabled(false);
    m_listResults->clear();
    m_rows.clear();
    m_strPort = BusScanner::DeviceName(m_strPort);

    // The scan waits on the bus for up to 0.8 s per silent address, so it runs on a worker while this
    // dialog keeps painting its progress; input to the dialog is held back until it ends.
    const bool timerRan = m_nPortTimerId != 0;
    if (timerRan)
        killTimer(m_nPortTimerId);
    m_bScanning = true;
    m_bCancelScan = false;
    m_btnScan->setText(Tr("停止", "Stop"));
    m_scanInput.emplace(m_btnScan);
    qApp->installEventFilter(this);
    m_progress->setValue(5);
    m_progress->show();
    bool opened = false;
    std::string openError;
    int openErrno = 0;
    {
        PollHold hold;
        QEventLoop loop;
        BusScanner::Callbacks cb;
        // Everything the worker posts arrives before the loop's end, which it posts last.
        cb.progress = [this](int pos) {
            GuiThread::post([this, pos] { m_progress->setValue(std::min(pos, 100)); });
        };
        cb.found = [this](const ScanRow& row) { GuiThread::post([this, row] { AddResultRow(row); }); };
        cb.foreign = [this](int) {
            GuiThread::post([this] {
                m_btnConnect->setEnabled(false);
                m_btnOffline->setEnabled(false);
            });
        };
        cb.cancelled = [this] { return m_bCancelScan.load(); };
        const std::string device = m_strPort;
        const int baud = m_nBaudRate;
        std::thread worker([&, device, baud] {
            opened = BusScanner::Run(device, baud, first, last, cb, &openError, &openErrno);
            GuiThread::post([&loop] { loop.quit(); });
        });
        loop.exec();
        worker.join();
    }
    m_progress->setValue(100);
    m_progress->hide();
    qApp->removeEventFilter(this);
    m_scanInput.reset();
    m_bScanning = false;
    m_btnScan->setText(Tr("搜索", "Serach"));
    m_btnScan->setEnabled(true);
    QString status;
    if (!opened)
        status = Tr("串口打开失败: ", "Cannot open the port: ") + LoginQ(openError);
    else if (m_bCancelScan)
        status = Tr("搜索已停止。", "Search stopped. ");
    if (m_rows.empty() && opened)
        status += Tr("未找到伺服，请检查串口、波特率和从站地址范围。",
                     "No servo drive found. Check the port, the baud rate and the slave address range.");
    item(IDC_SCAN_STATUS)->setProperty("text", status);
    if (timerRan)
        m_nPortTimerId = startTimer(1000);
    // A port this user may not open is met here first: say at once what to change, not only after a drive
    // was found and connected.
    if (!opened && (openErrno == EACCES || openErrno == EPERM))
        ShowMessage(PortOpenFailureText(Tr("串口打开失败", "Cannot open the port"), m_strPort, openErrno),
                    MsgIcon::Warning);
}

void CLoginDlg::AddResultRow(const ScanRow& row) {
    auto* it = new QTreeWidgetItem(m_listResults);
    it->setText(0, QString::number(row.address));
    it->setText(1, LoginQ(row.driveModel));
    it->setText(2, LoginQ(row.motorModel));
    it->setText(4, LoginQ(row.axisName));
    m_rows.push_back(row);
}

bool CLoginDlg::eventFilter(QObject* watched, QEvent* event) {
    if (m_scanInput) {
        // Esc stops the scan, as the Stop button does; every other input but the Stop button's is held back,
        // the close box included: the dialog stays, modal, until the scan has ended.
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            w && w->window() == this) {
            StopScan();
            return true;
        }
        return m_scanInput->holdsBack(watched, event);
    }
    if (watched == m_listResults->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        m_btnConnect->setEnabled(m_listResults->itemAt(me->position().toPoint()) != nullptr);
    }
    return TemplateDialog::eventFilter(watched, event);
}

void CLoginDlg::reject() {
    if (m_bScanning)
        StopScan();
    else
        TemplateDialog::reject();
}

void CLoginDlg::WriteConfig(const std::string& port) {
    // The connection goes ahead either way; only the remembered choices are lost, and that is said.
    if (!m_config.Write(
            LoginConfig::Format(port, m_comboBaud->currentIndex(), m_editFirst->text().toStdString(),
                                m_editLast->text().toStdString(), std::max(m_comboType->currentIndex(), 0))))
        ShowMessage(IsEnglish() ? "The connection settings could not be saved: the file " + m_config.path() +
                                      " cannot be written. They will not be remembered at the next start."
                                : "连接设置无法保存：文件" + m_config.path() +
                                      "无法写入，下次启动时不会记住这些设置。",
                    MsgIcon::Warning);
}

void CLoginDlg::OnConnect() {
    QTreeWidgetItem* current = m_listResults->currentItem();
    const int index = current ? m_listResults->indexOfTopLevelItem(current) : -1;
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || !current->isSelected()) {
        ShowMessage(Tr("请选中需要连接伺服后，再点连接!",
                       "Please select the servo to be connected, then click Connect."),
                    MsgIcon::Warning);
        return;
    }
    const ScanRow& row = m_rows[index];
    // Named only once the drive is accepted, so a refused drive leaves no trace.
    if (g_nServoId != 0 && row.modelCode != g_nServoId) {
        ShowMessage(DriveConnection::TypeChangedText(), MsgIcon::Warning);
        return;
    }
    WriteConfig(m_comboPort->currentText().toStdString());
    m_nSlaveAddr = row.address;
    DriveConnection::NameChosen(row.driveModel, row.motorModel, row.axisName, row.address);
    g_bConnected = 0;
    g_bOnlineMode = 1;
    accept();
}

void CLoginDlg::OnOffline() {
    const int index = m_comboType->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_servoTypes.size())) {
        ShowMessage(Tr("读取伺服XML文件失败!", "Fail to load Servo XML file!"), MsgIcon::Warning);
        return;
    }
    // The definitions loaded at start-up belong to one drive type; another needs a restart.
    if (g_nServoId != 0 && m_nOfflineServoId != g_nServoId) {
        ShowMessage(DriveConnection::TypeChangedText(), MsgIcon::Warning);
        return;
    }
    g_bConnected = 0;
    g_bOnlineMode = 0;
    g_nServoId = m_nOfflineServoId;
    const std::string port =
        m_comboPort->currentIndex() >= 0 ? m_comboPort->currentText().toStdString() : m_config.port();
    WriteConfig(port);
    g_strWindowTitle = "Lumeto+: " + m_servoTypes[index].m_strName + "  Offline";
    accept();
}
