#pragma once
// The trace settings dialog (resource 285), run modally by the trace dialog's settings button: the three data
// and three IO channels with their colours, the sampling time, 16-bit or high-precision 32-bit samples, and
// the trigger (condition, targets A and B with level and edge, pre-trigger), or most of it at once from a
// preset of Special.xml. The caller sets the value members before the run and reads them after OK; Cancel
// hands nothing back. No drive exchange.

#include "platform/ui/DialogTemplate.h"
#include "uitext/InterfaceWalk.h"

#include <QString>
#include <array>
#include <cstdint>

class ColorButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class UpDownButtons;

class CTraceSettingDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum {
        IDD = 285,
        IDC_PRESET = 1326,
        IDC_SET = 1327,
        IDC_SAMPLING_TIME = 1328,
        IDC_SAMPLING_SPIN = 1329,
        IDC_SAMPLE_COUNT = 1330,
        IDC_TOTAL_TIME = 1331,
        IDC_HIGH_PRECISION = 1335,
        IDC_DATA1 = 1337,
        IDC_DATA2 = 1338,
        IDC_DATA3 = 1339,
        IDC_COLOR_DATA1 = 1340,
        IDC_COLOR_DATA2 = 1341,
        IDC_COLOR_DATA3 = 1342,
        IDC_IO1 = 1347,
        IDC_IO2 = 1348,
        IDC_IO3 = 1349,
        IDC_COLOR_IO1 = 1350,
        IDC_COLOR_IO2 = 1351,
        IDC_COLOR_IO3 = 1352,
        IDC_CONDITION = 1355,
        IDC_PRETRIGGER_SPIN = 1359,
        IDC_TARGET_A = 1361,
        IDC_LEVEL_A = 1363,
        IDC_LEVEL_A_SPIN = 1364,
        IDC_EDGE_A = 1366,
        IDC_AXIS_A = 1367,
        IDC_PRETRIGGER = 1267,
        IDC_TARGET_B = 1371,
        IDC_LEVEL_B = 1372,
        IDC_LEVEL_B_SPIN = 1373,
        IDC_EDGE_B = 1374,
        IDC_AXIS_B = 1375,
        IDC_OK = 1378,
        IDC_CANCEL = 1379,
    };

    CTraceSettingDlg(QWidget* parent = nullptr);

    // Texts, lists, presets and colours; false (after its message) when initialisation stops early.
    bool OnInitDialog();
    // Initialises and runs the dialog modally (DialogRunner); QDialog::Accepted for OK.
    int DoModal();

    void OnClickedOk();
    void OnClickedSetPreset();
    void OnClickedHighPrecision();
    void OnDeltaPosSamplingTime(int delta);
    void OnDeltaPosLevelA(int delta);
    void OnDeltaPosLevelB(int delta);
    void OnDeltaPosPreTrigger(int delta);
    void OnSelChangeData(int channel); // 0..2
    void OnSelChangeIO(int channel);   // 0..2
    void OnSelChangeCondition();
    void OnSelChangeTargetA();
    void OnSelChangeTargetB();
    void OnSelChangeEdgeA();
    void OnSelChangeEdgeB();

    bool FillDataLists();
    bool FillIOLists();
    void SelectDataChannels();
    void SelectIOChannels();
    void FillTriggerTargets();
    void RebuildTriggerTargets();
    void ApplyConditionRule();
    void ApplyTargetRule();
    void ShowSamplingTime();

    // Controls.
    std::array<ColorButton*, 3> m_btnColorData{};
    std::array<ColorButton*, 3> m_btnColorIO{};
    QComboBox* m_cmbPreset = nullptr;
    std::array<QComboBox*, 3> m_cmbData{};
    std::array<QComboBox*, 3> m_cmbIO{};
    QComboBox* m_cmbCondition = nullptr;
    QComboBox* m_cmbTargetA = nullptr;
    QLineEdit* m_editLevelA = nullptr;
    QComboBox* m_cmbEdgeA = nullptr;
    QLineEdit* m_editPreTrigger = nullptr;
    QComboBox* m_cmbTargetB = nullptr;
    QLineEdit* m_editLevelB = nullptr;
    QComboBox* m_cmbEdgeB = nullptr;
    QComboBox* m_cmbAxisA = nullptr;
    QComboBox* m_cmbAxisB = nullptr;
    QComboBox* m_cmbSampleCount = nullptr;
    QLineEdit* m_editSamplingTime = nullptr;
    QCheckBox* m_chkHighPrecision = nullptr;
    QLabel* m_stcTotalTime = nullptr;
    UpDownButtons* m_spinLevelA = nullptr;
    UpDownButtons* m_spinLevelB = nullptr;

    // Values handed in and back.
    IndexMap m_mapPresets;
    std::array<uint32_t, 6> m_colors{0x0000FF, 0x00FF00, 0xC08000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
    int m_bHighPrecision = 0;
    int m_nCondition = 0;
    int m_nTriggerA = 0;
    int m_nLevelA = 0;
    int m_nEdgeA = 0;
    int m_nTriggerB = 0;
    int m_nLevelB = 0;
    int m_nEdgeB = 0;
    int m_nPreTrigger = 0;
    int m_nCycle = 0;
    std::array<int, 3> m_nDataAddr{};
    std::array<int, 3> m_nIOAddr{};
    std::array<QString, 3> m_strDataName{"NULL", "NULL", "NULL"};
    std::array<QString, 3> m_strIOName{};
    QString m_strAxisA;
    QString m_strAxisB;

private:
    // The selected texts of the six channel lists, Data1..3 then IO1..3 (empty when nothing is selected).
    std::array<QString, 6> ChannelTexts() const;
    // Fills both target lists with "No Trigger" and the channels in use.
    void FillTargetLists();
    void SetAControls(bool on);
    void SetBControls(bool on);
    // The trigger word the target list and edge list describe (lastMatch: trigger B's rule).
    int TriggerWord(const QComboBox* target, const QComboBox* edge, bool lastMatch, int& edgeCode) const;
};
