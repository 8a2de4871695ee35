#pragma once
// The connection dialog: lists the serial ports, offers five baud rates and a range of slave addresses,
// scans that range for drives of our family and ends with Connect on one drive found (online) or with
// Offline and a drive type from "ServoType.xml". It remembers the last choices in "config.set" and builds
// the main window's title, the drive label and the drive model text. It opens no lasting link: the scan
// opens and closes its own context, and the caller opens the real link after OK, where the drive says what
// it is (shell/DriveConnection.h).

#include "app/BusScanner.h"
#include "app/CServoType.h"
#include "app/LoginConfig.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/HeldInput.h"

#include <QFont>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class CLoginDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 307 };
    enum ControlId {
        IDC_GROUP = 1589,
        IDC_PORT = 1590,
        IDC_PORT_LABEL = 1591,
        IDC_SLAVE_LABEL = 1592,
        IDC_FIRST_ADDRESS = 1593,
        IDC_BAUD_LABEL = 1594,
        IDC_SCAN = 1599,
        IDC_LAST_ADDRESS = 1601,
        IDC_FIRST_SPIN = 1602,
        IDC_LAST_SPIN = 1603,
        IDC_RESULTS = 1604,
        IDC_CONNECT = 1606,
        IDC_BAUD = 1615,
        IDC_OFFLINE = 1616,
        IDC_TYPE_LABEL = 2217,
        IDC_TYPE = 2230,
        IDC_PROGRESS = 2320,
        IDC_SCAN_STATUS = 2321, // what a scan that listed nothing met
    };

    // The addresses a slave can have: 0 is the broadcast, above 247 is reserved.
    static constexpr int kFirstSlave = 1;
    static constexpr int kLastSlave = 247;

    explicit CLoginDlg(QWidget* parent = nullptr);
    ~CLoginDlg() override;

    // Filled by the caller before the dialog runs.
    std::vector<std::string> m_comPorts;

    // What the caller takes over after OK.
    std::string GetPortText() const { return m_strPort; }
    std::string GetBaudText() const { return m_strBaud; }
    int GetSlaveAddr() const { return m_nSlaveAddr; }
    // The drive type code chosen for offline work.
    int GetOfflineServoId() const { return m_nOfflineServoId; }

    // The dialog's steps, public so tests drive them as a user would.
    bool OnInitDialog() override;
    // Starts a scan; while one runs, the Scan button (and Esc) stops it before the next address.
    void OnScan();
    void OnConnect();
    void OnOffline();
    void OnPortTimer();
    void reject() override;

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetTexts();
    void SetPorts(const std::vector<std::string>& ports, const std::string& select);
    void AddResultRow(const ScanRow& row);
    void WriteConfig(const std::string& port);
    void StepAddress(QLineEdit* edit, int delta);
    void StopScan();

    QComboBox* m_comboPort;
    QComboBox* m_comboBaud;
    QComboBox* m_comboType;
    QLineEdit* m_editFirst;
    QLineEdit* m_editLast;
    QTreeWidget* m_listResults;
    QPushButton* m_btnScan;
    QPushButton* m_btnConnect;
    QPushButton* m_btnOffline;
    QProgressBar* m_progress;
    QFont m_font;

    std::string m_strPort;
    std::string m_strBaud = "19200";
    int m_nBaudRate = 0;
    int m_nSlaveAddr = 1;
    std::vector<CServoType> m_servoTypes;
    int m_nOfflineServoId = 0;
    int m_nPortTimerId = 0;
    bool m_bScanning = false;
    std::atomic<bool> m_bCancelScan{false};
    std::optional<HeldInput> m_scanInput; // while a scan runs: the input it holds back
    std::vector<ScanRow> m_rows;          // one per result row, in row order
    LoginConfig m_config;
};
