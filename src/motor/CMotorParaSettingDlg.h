#pragma once
// The motor parameter settings dialog (421): one motor edited directly as the drive's motor parameters PnF02
// to PnF1C and its encoder setting PnE00, PnE04 and PnE07. It reads them from the drive, checks each entry,
// writes them back, and opens pole detection, the software reset and the installation wizard. No command or
// dialog of the program opens it.
//
// The dialog belongs to the drive it was opened for (shell/DriveWindow.h): on another drive it writes
// nothing; after the link came back it loads the drive's values again before a write is made from them.
//
// Write and Update Encoder Setting stop at their first failed row. The drive then holds part of the new
// values: until a Write goes through whole, closing the dialog (its close box, Escape) or starting the wizard
// puts back what the stopped writes changed, as the drive held it before them, and says so.
//
// GUI thread only; every handler takes the exchange lock around its exchanges and releases it before its
// message boxes and the dialogs it runs.

#include "motor/MotorSettingRules.h"
#include "motor/MotorWriteLedger.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/DriveOwner.h"

#include <cstdint>

class CMotorParaSettingDlg;
class DriveWindow;

namespace DriveUsers {
// The owner of the dialog's put-back while it is kept for its drive.
inline constexpr DriveUser MotorSettings{"电机参数设置", "motor parameter settings"};
} // namespace DriveUsers
class QComboBox;

// The dialog while it exists (the pole detection dialog stores its result through it).
extern CMotorParaSettingDlg* g_pMotorParaSettingDlg;
// What the dialog keeps between its openings.
extern int g_bMotorParaEditable;
extern int g_bNewMotorMode;
extern uint16_t g_nLastPnE00;
extern uint16_t g_nLastPnE04;

class CMotorParaSettingDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 421;
    enum ControlId {
        IDC_NEW_MOTOR = 2256,
        IDC_WRITE = 2257,
        IDC_LOAD = 2303,
        IDC_WIZARD = 2304,
        IDC_ROTARY = 2309,
        IDC_LINEAR = 2310,
        IDC_PROGRESS = 2311,
        IDC_RESET = 2312,
        IDC_ENCODER_TYPE = 2316,
        IDC_FIRST_LABEL = 2318,
        IDC_FIRST = 2319,
        IDC_SECOND_LABEL = 2320,
        IDC_SECOND = 2321,
        IDC_POLARITY = 2322,
        IDC_UPDATE_ENCODER = 2323,
        IDC_OFFSET_ANGLE = 2271,
    };
    static constexpr int kKindRotary = 2;
    static constexpr int kKindLinear = 4;

    explicit CMotorParaSettingDlg(QWidget* parent = nullptr);
    ~CMotorParaSettingDlg() override;

    // Reads the drive and fills the dialog; false when a read failed (the dialog keeps what it had).
    bool OnInitDialog() override;
    int RunModal();

    void OnLoadFromDrive();
    void OnWriteToDrive();
    void OnUpdateEncoderSetting();
    void OnNewMotor();
    void OnRotaryMotor();
    void OnLinearMotor();
    void OnEncoderTypeChange();
    void OnPolarityDetection();
    void OnResetDriver();
    void OnSetupWizard();
    // The entry check of an edit, when it loses the focus.
    void ValidateField(int editId);
    // The close box and Escape: a write stopped part-way is undone first.
    void reject() override;

    bool IsLinear() const { return m_nMotorKind == kKindLinear; }

    int m_nMotorKind = kKindRotary;
    MotorParaValues m_values;
    MotorSettingRules::EncoderFields m_encoder;

protected:
    // Not opened while another feature keeps the drive in its function: every write of the dialog changes the
    // motor data or resets the drive.
    bool MayRun() override;

private:
    // Load from Drive without its box; false after a failed read (reported).
    bool LoadFromDrive();
    void ShowValues();
    void ShowEncoderFields();
    // A value edit shows text read from the drive; read again for the window (its reload), what the engineer
    // typed there stays, and so in the values Write to Drive sends.
    void ShowField(int editId, const std::string& text);
    // Labels, list, visibility and enabling of the encoder controls for the current kind and type.
    void ShowEncoderControls(int nibble);
    void FillEncoderList();
    void SetKind(int kind, bool loadLabels);
    void SetValueEditsEnabled(bool enabled);
    // The kind buttons read the drive's encoder setting afresh.
    void ReloadEncoderForKind();
    // After a write stopped part-way: the registers it changed get back what they held before, and the
    // dialog says so, or which were not put back.
    void PutBackStoppedWrites();
    double* DoubleField(int editId);
    int* IntField(int editId);

    QComboBox* m_cbType;
    int m_nTypeWord = 1;
    DriveWindow* m_drive = nullptr;
    // The window was let open (the drive's function was free): only then does it leave the function as it goes.
    bool m_bOpened = false;
    MotorWriteLedger m_writes;
};
