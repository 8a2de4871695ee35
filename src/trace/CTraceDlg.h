#pragma once
// The trace window (resource 278): a modeless dialog the Trace command creates once and keeps in the frame's
// slot. It owns the trace settings, arms the drive's trace control block on Start, is polled by the
// scheduler (PollTrace, row kRowTrace, every 5 ticks) until the drive reports a capture complete, and shows
// the capture in its picture with the display controls, the three pages, the measurement window, the
// history of the last ten captures and the trace file commands.
//
// Threads: PollTrace runs on the poll thread with the exchange lock held. It reads the drive there and hands
// the finished capture to the GUI thread (with every hold released), where the capture lists, the picture
// and the history change; so those are only ever touched on the GUI thread and a paint never sees a capture
// half replaced. m_settings, m_nDriveLevelA/B, m_armedScale and m_bSingleShot, which the poll reads, change
// under the lock.

#include "platform/ui/DialogTemplate.h"
#include "shell/RecordIdentity.h"
#include "trace/TraceCapture.h"
#include "trace/TraceHistory.h"
#include "trace/TraceSettings.h"

#include <QFont>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSubDataDlg;
class CSubIODlg;
class CSubTriggerDlg;
class CTraceHistoryDlg;
class CTraceMeasureDlg;
class CTracePicture;
class DriveWindow;
class FrameServices;
class QComboBox;
class QPushButton;
class QScrollBar;
class QTabWidget;

class CTraceDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum {
        IDD = 278,
        IDC_TAB_FRAME = 1318,
        IDC_SETTINGS = 1319,
        IDC_START = 1317,
        IDC_MODE = 1320,
        IDC_LAMP_FRAME = 1325,
        IDC_PICTURE = 1380,
        IDC_AUTO1 = 1426,
        IDC_AUTO2 = 1427,
        IDC_AUTO3 = 1428,
        IDC_SCALE1 = 1429,
        IDC_SCALE2 = 1430,
        IDC_SCALE3 = 1431,
        IDC_IO1 = 1548,
        IDC_IO2 = 1549,
        IDC_IO3 = 1550,
        IDC_TIME_DIV = 1551,
        IDC_IO_UP = 1552,
        IDC_IO_DOWN = 1553,
        IDC_SCROLL = 1554,
        IDC_MEASURE = 1555,
        IDC_ZOOM = 1556,
        IDC_ZOOM_RESET = 1557,
        IDC_SAVE = 2004,
        IDC_OPEN = 2005,
        IDC_HISTORY = 2313,
        IDC_TAB = 500,
    };
    // The lamp timer's period.
    static constexpr int kLampPeriodMs = 500;

    // frame: the main frame whose slot and settings the dialog gives back when it goes (may be null).
    explicit CTraceDlg(FrameServices* frame = nullptr, QWidget* parent = nullptr);
    ~CTraceDlg() override;

    bool OnInitDialog();
    // The window's drive; the trace row polls for it.
    DriveWindow* Drive() const { return m_drive; }
    void OnSettings();
    void OnStartStop();
    void OnModeChange(int selection);
    // The capture poll; on the poll thread with the exchange lock held, which it returns holding.
    void PollTrace();
    void OnOK();
    void OnCancel();

    // Settings on the pages; false when there is no trace feedback manager (after its message).
    // levelWithUnit: the file reader's form of the level cells.
    bool ShowSettings(bool levelWithUnit = false);
    void OnSaveTraceFile();
    void OnOpenTraceFile();

    void AppendHistory();
    void OnShowHistory();
    void OnRestoreHistory(int index);
    void OnDeleteHistory(const std::vector<int>& ascendingIndices);

    void OnAuto(int channel); // 1..3
    void OnScale(int channel);
    void OnTimeDiv(int index);
    void OnHScroll(int position);
    void OnZoom();
    void OnZoomReset();
    void OnMeasure();
    void OnIOSelect(int io);
    void OnIOUp();
    void OnIODown();
    // The scale combos' index of a step per division (16 items in high precision, 13 otherwise).
    static int ScaleToComboIndex(int step);

    int m_bSingleShot = 1;
    int m_nTimerId = 0;
    int m_nLampCount = 0;
    std::unique_ptr<CTraceMeasureDlg> m_pMeasureDlg;
    QTabWidget* m_pTabWnd = nullptr;
    std::atomic<int> m_bRunning{0};
    // Counts the starts; a capture handed over by the poll carries the number of the trace it belongs to.
    std::atomic<int> m_nRun{0};
    CSubDataDlg* m_pDataPage = nullptr;
    CSubTriggerDlg* m_pTriggerPage = nullptr;
    CSubIODlg* m_pIOPage = nullptr;
    CTracePicture* m_pPicture = nullptr;
    std::array<uint32_t, 6> m_colors{0x0000FF, 0x00FF00, 0xC08000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    TraceSettings m_settings;
    int m_nDriveLevelA = 0;
    int m_nDriveLevelB = 0;
    // The scale words of the window's drive, as its last read gave them, and those the running trace was
    // armed with, which its captures carry.
    ScaleWords m_scale;
    ScaleWords m_armedScale;
    TraceHistory m_history;
    std::string m_strAxisA = "AXIS#00";
    std::string m_strAxisB = "AXIS#00";
    std::vector<int> m_vecData1, m_vecData2, m_vecData3, m_vecIO1, m_vecIO2, m_vecIO3;
    int m_nIOSelect = 1;
    std::string m_strStamp;
    QFont m_font;
    std::unique_ptr<CTraceHistoryDlg> m_pHistoryDlg;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void accept() override;
    void reject() override;

private:
    // The window goes: lamp timer, settings back to the frame, slot and running flag cleared, deleted later.
    void DestroyWindow();
    void PostNcDestroy();
    // On the GUI thread: a completed capture made with `settings` goes into the lists, picture and history.
    // endsTrace: the poll ended trace number `run` (a single capture, or a stop or re-arm that failed).
    void TakeCapture(const TraceCaptureData& capture, const TraceSettings& settings, bool endsTrace, int run);
    // GUI thread: the link was lost, or the program moved to another drive, while run `run` waited for its
    // capture; the poll has ended.
    void TraceEnded(int run);
    // Reads the drive's two scale words into the window; false after the failure was reported.
    bool ReadScaleWords();
    // The identity a saved capture carries, its drive's: read there (and kept) while the program is connected
    // to it; elsewhere, or with the link down, the one read last, or what the drive said it is as its link
    // opened (its motor then unknown). False after a failed read was reported.
    bool ItsDriveRecord(RecordIdentity& identity);
    // The window goes with the trace armed or not: nothing is owed, the block is free.
    void LeaveArmed();
    // The controls of a stopped trace: Start again, the buttons a trace disables enabled, the lamp grey; the
    // trace block is given back.
    void ShowStopped();
    void StopLampTimer();
    // The ms/div list for the current cycle and precision, and the scale ladders.
    void FillDisplayCombos();
    void SelectScaleCombos();
    // The time window back to the whole capture: time axis, scroll bar, "FULL".
    void ResetTimeWindow();
    std::array<std::vector<int>*, 6> CaptureLists();
    QComboBox* ScaleCombo(int channel) const;
    // The three scale lists and the time per division.
    std::array<QComboBox*, 4> DisplayCombos() const;
    QScrollBar* ScrollBar() const;
    QPushButton* Button(int id) const;

    FrameServices* m_pFrame;
    DriveWindow* m_drive = nullptr;
    std::optional<RecordIdentity> m_itsDriveRecord;
    bool m_bDetached = false;
};
