#pragma once
// The realtime trace settings: the four channels (Data1, Data2, IO1, IO2) with their colours, the sample
// period, how often the picture is redrawn, and whether and where the samples are recorded. The realtime
// dialog fills the members, runs it modally and takes the members back after OK.

#include "platform/ui/DialogTemplate.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QSlider;
class ColorButton;

class CRealtimeTraceSettingDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 287 };
    enum {
        IDC_DATA1 = 1460,
        IDC_DATA2 = 1464,
        IDC_IO1 = 1466,
        IDC_IO2 = 1470,
        IDC_COLOR_DATA1 = 1462,
        IDC_COLOR_DATA2 = 1465,
        IDC_COLOR_IO1 = 1467,
        IDC_COLOR_IO2 = 1471,
        IDC_PERIOD = 1266,
        IDC_PERIOD_SPIN = 1475,
        IDC_NO_SAVE = 1477,
        IDC_BROWSE = 1478,
        IDC_SAVE_DIR = 1479,
        IDC_REDRAW = 1481,
        IDC_REDRAW_TEXT = 1521,
        IDC_OK = 1482,
        IDC_CANCEL = 1483,
    };

    explicit CRealtimeTraceSettingDlg(QWidget* parent = nullptr);

    // Runs once before the dialog is shown; false (after the message) when the interface texts failed.
    bool OnInitDialog();
    void FillChannelLists();

    void OnBnClickedOk();
    void OnDeltaposSpin(int delta);
    void OnSelchangeChannel(int channel); // 0 Data1, 1 Data2, 2 IO1, 3 IO2
    void OnBnClickedNoSave();
    void OnBnClickedBrowse();
    void OnRedrawSlider(int position);

    // The caller sets these before the dialog runs and reads them after OK.
    int m_nData1Addr = 0, m_nData2Addr = 0, m_nIO1Addr = 0, m_nIO2Addr = 0;
    std::array<QString, 4> m_strChannelName; // Data1, Data2, IO1, IO2
    QColor m_clrData1, m_clrData2, m_clrIO1, m_clrIO2;
    int m_nSamplePeriod = 10;
    bool m_bSaveToFile = false;
    QString m_strSaveDir;
    int m_nRedrawInterval = 1;

    QComboBox* m_cmbData1;
    QComboBox* m_cmbData2;
    QComboBox* m_cmbIO1;
    QComboBox* m_cmbIO2;
    ColorButton* m_btnColorData1;
    ColorButton* m_btnColorData2;
    ColorButton* m_btnColorIO1;
    ColorButton* m_btnColorIO2;
    QLineEdit* m_editPeriod;
    QCheckBox* m_chkNoSave;
    QPushButton* m_btnBrowse;
    QLabel* m_stcSaveDir;
    QLabel* m_stcRedrawInterval;
    QSlider* m_sliderRedraw;

private:
    QComboBox* list(int channel) const;
    int* address(int channel);

    QFont m_font;
};
