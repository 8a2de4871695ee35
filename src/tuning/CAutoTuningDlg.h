#pragma once
// The autotuning conditions (dialog 322). Without a host reference the drive moves the load by itself over
// the distance entered here; with one the host controller's reference moves it and the distance group is
// hidden. Next checks the distance, writes the conditions, saves the drive's tuning set, optionally has the
// default tuning set written, runs the movement check (host reference) and opens the run window.
//
// Modeless when the tuning window or the run window's Back opens it (kept in the main frame's slot, deleting
// itself when its window is destroyed); modal on its opener's stack when custom tuning or the movement check
// opens it (no slot, no self-deletion).

#include "tuning/SavedGains.h"
#include "tuning/TuningDialog.h"

class DriveWindow;
struct AutoTuningConditions;

class CAutoTuningDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 322 };
    enum {
        IDC_LOAD_GROUP = 1658,
        IDC_LOAD_MOVE = 1659,
        IDC_MODE_GROUP = 1660,
        IDC_MODE = 1661,
        IDC_MODE_TEXT = 1662,
        IDC_DISTANCE_GROUP = 1663,
        IDC_DISTANCE_HINT = 1664,
        IDC_DISTANCE = 1665,
        IDC_REFERENCE_UNITS = 1666,
        IDC_UNITS_LABEL = 1667,
        IDC_INVALID_RANGE = 1668,
        IDC_CONVERTED = 1669,
        IDC_PARAM_GROUP = 1670,
        IDC_DEFAULT_PARAMS = 1671,
        IDC_NEXT = 1672,
        IDC_CANCEL = 1673,
        IDC_UNIT = 1675,
        IDC_MECHANISM_GROUP = 1676,
        IDC_MECHANISM = 1677,
        IDC_MECHANISM_TEXT = 1678,
        IDC_TIMES_1000 = 1726,
        IDC_RANGE = 1727,
    };

    // The distance the edit takes, in units of 1000 reference units (the range its label shows).
    static constexpr int kMinDistance = -99990;
    static constexpr int kMaxDistance = 99990;

    explicit CAutoTuningDlg(QWidget* parent = nullptr);
    ~CAutoTuningDlg() override;

    int m_bDefaultParams = 0;
    int m_bHostReference = 0;
    int m_nRatioNum = 0;
    int m_nRatioDen = 0;
    int m_nEncoderScale = 0;
    int m_nMotorKind = 0;
    float m_fMoveDistance = 0;
    int m_nLoadMoveSel = 0;
    int m_nTuningMode = 0;
    int m_nMechanism = 0;
    int m_nMoveDistance = 0;
    SavedGains m_nSavedGains;
    QFont m_font;

    void OnLoadMoveSelChange(int index);
    void OnTuningModeSelChange(int index);
    void OnMechanismSelChange(int index);
    void OnDefaultParamsClicked();
    void OnDistanceChange();
    void OnNext();
    void OnCancelButton();
    // Shown again by the tuning window with the conditions it has just read from the drive connected (for a
    // host reference or not): on this window's drive and for its own kind they are what it shows and works
    // from in this session, what the engineer chose or typed kept, so Next acts at once.
    void ShowAgain(const AutoTuningConditions& read, bool hostReference);

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    void ArrangeForHostReference();
    // Shows the conditions the members hold.
    void ShowConditions();
    // Reads the conditions again from the drive and shows them; true when every read went through.
    bool ReloadConditions();
    void RecomputeDistance();
    bool NextWithoutReference();
    bool NextWithReference();
    bool WriteDefaultSet();
    void OpenRunDialog();
    // A run window goes on for the function: it is brought forward, and what Next would write is not; true
    // when Next ends here.
    bool RunWindowGoesOn();
    // How the saved set goes back: one register a request, Pn103 only without a host reference.
    std::vector<RegisterBlock> RestoreWrites() const;
    // A set owed to the drive (the run's Back handed back one the drive refused in part) goes back as the
    // window closes.
    void PutBackOwed();
    // The drive the dialog was opened for: its conditions are that drive's.
    DriveWindow* m_drive = nullptr;
};
