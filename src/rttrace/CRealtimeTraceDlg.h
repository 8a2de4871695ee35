#pragma once
// The realtime trace window: samples two data and two IO channels of the drive continuously, shows them as
// a scrolling picture with zoom and measurement cursors, and records them to files on request. Modeless:
// the Realtime Trace command creates one, keeps it in the frame's slot, and the window clears the slot
// (under the exchange lock) and deletes itself when it closes.
//
// The drive side (programming the trace control block, the poll, the record files) is the sampler; the
// picture's model holds the samples and axes. This class ties them to the controls.

#include "platform/ui/DialogTemplate.h"
#include "rttrace/RealtimePictureModel.h"
#include "rttrace/RealtimeSampler.h"

#include <QColor>
#include <QString>
#include <array>

class DriveWindow;
class QScrollBar;
class CRealtimeTracePicture;
class CRealTimeCursorDlg;

class CRealtimeTraceDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 286 };
    enum {
        IDC_PICTURE = 1437,
        IDC_DATA1_SCALE = 1433,
        IDC_DATA2_SCALE = 1441,
        IDC_OFFSET_UP = 1442,
        IDC_OFFSET_DOWN = 1443,
        IDC_SCROLL = 1444,
        IDC_IO1 = 1445,
        IDC_IO2 = 1446,
        IDC_TIME_SCALE = 1447,
        IDC_SETTINGS = 1448,
        IDC_START_STOP = 1449,
        IDC_SAVE_DIR = 1452,
        IDC_START_TIME = 1454,
        IDC_PERIOD = 1456,
        IDC_READOUT_FIRST = 1539, // 1539..1547: time, Data1, Data2 at A, at B, B - A
        IDC_CURSOR_A_COLOR = 1457,
        IDC_CURSOR_B_COLOR = 1458,
        IDC_ZOOM = 1534,
        IDC_ZOOM_RESET = 1535,
        IDC_CURSOR = 1536,
        IDC_RECORDING = 2318,
        IDC_LOST_SAMPLES = 2319, // how many samples the drive overwrote before they were read
    };

    // slot: the frame's member that holds this window; cleared under the exchange lock when it goes away.
    explicit CRealtimeTraceDlg(QWidget* parent = nullptr, CRealtimeTraceDlg** slot = nullptr);
    ~CRealtimeTraceDlg() override;

    // Texts, pictures, the scale words and the cursor window; false when it stopped early (the window stays
    // open, without a cursor window).
    bool OnInitDialog();

    void OnBnClickedSettings();
    void OnBnClickedStartStop();
    void OnBnClickedIO1();
    void OnBnClickedIO2();
    void OnCbnSelchangeTimeScale();
    void OnBnClickedCursor();
    void OnBnClickedZoom();
    void OnBnClickedZoomReset();
    void OnBnClickedOffsetUp();
    void OnBnClickedOffsetDown();
    void OnCbnSelchangeData1Scale();
    void OnCbnSelchangeData2Scale();
    void OnHScroll(int action);

    // The poll of the scheduler's realtime row (poll thread, exchange lock held).
    void PollRealtimeSamples();

    CRealtimeTracePicture* Picture() const { return m_picture; }
    // The window's drive; the realtime row polls for it.
    DriveWindow* Drive() const { return m_drive; }
    RealtimeSampler& Sampler() { return m_sampler; }
    CRealTimeCursorDlg* CursorWindow() const { return m_pCursorDlg; }
    // Writes the readouts 1539..1547 that carry a text.
    void ShowReadouts(const RtReadouts& readouts);

    void accept() override;
    void reject() override;

    int m_nOffsetIO = 1; // the IO trace the offset buttons move
    int m_nRedrawInterval = 1;
    QColor m_clrData1{255, 0, 0}, m_clrData2{0, 255, 0}, m_clrIO1{0, 128, 192}, m_clrIO2{255, 255, 255};
    QColor m_clrCursorA{255, 255, 0}, m_clrCursorB{0, 255, 255};
    std::array<QString, 4> m_strChannelName; // Data1, Data2, IO1, IO2

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void destroyWindow();
    void stopAndForget();
    void setScrollRange(int position);
    // The sampler's news on the GUI thread: the lost count, and the controls of a sampling that stopped.
    void onSamplerEvent();
    void showLostSamples();
    // The view's controls (cursor, zoom, scroll, the scale lists): offered while nothing samples.
    void setViewEnabled(bool enabled);
    // The controls of a stopped sampling (after Stop, or when the drive stopped it).
    void showStopped();
    // Whether this sampling records: the indicator, and the folder field with the folder, or saying that the
    // recording ended before its stop (and why, as its tip).
    void showRecording();
    void updatePicture();

    CRealtimeTraceDlg** m_ppSlot;
    CRealtimeTracePicture* m_picture;
    RealtimeSampler m_sampler;
    DriveWindow* m_drive = nullptr;
    CRealTimeCursorDlg* m_pCursorDlg = nullptr;
    QScrollBar* m_scroll;
    // Made by the first accepted Settings, one each however many follow.
    QObject* m_pendingStopLine = nullptr;
    QObject* m_linkWatch = nullptr;
    bool m_bDestroyed = false;
};
