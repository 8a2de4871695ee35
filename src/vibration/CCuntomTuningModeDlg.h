#pragma once
// The custom tuning mode selection (dialog 355): tuning mode, mechanism and friction compensation, with their
// descriptions. Next runs the movement check and, when that ends with OK, custom tuning with these choices.

#include "tuning/TuningDialog.h"

#include <string>

class CCuntomTuningModeDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 355 };
    enum {
        IDC_MODE = 1843,
        IDC_MODE_TEXT = 1845,
        IDC_MECHANISM = 1846,
        IDC_MECHANISM_TEXT = 1847,
        IDC_ENABLE = 1850,
        IDC_DISABLE = 1851,
        IDC_NEXT = 1853,
        IDC_CANCEL = 1854
    };

    explicit CCuntomTuningModeDlg(QWidget* parent = nullptr);

    int m_nTuningMode = 0;
    std::string m_strTuningMode;
    int m_nMechanism = 0;
    std::string m_strMechanism;
    int m_nPn408 = 0;
    int m_nVibSuppSelect = 0;
    int m_nVibSuppFreq = 0;
    int m_nAntiResSelect = 0;
    int m_nAntiResFreq = 0;
    int m_nNotchSelect = 0;
    int m_nNotch1Freq = 0;
    int m_nNotch2Freq = 0;

    // 1 once Pn408 has been read at the opening: custom tuning starts from the drive's values, never from
    // zeros.
    int m_bPn408Read = 0;
    // Pn408 as last read: a friction digit other than its own is the engineer's choice.
    int m_nPn408AsRead = 0;

    // Reads the countermeasure selections and frequencies the opener hands in (the vibration suppression,
    // anti-resonance and notch registers), for an opener that has not read them itself. False, with the
    // failure reported, when a read fails.
    bool ReadDriveSelections();

    // The description of a custom tuning mode (0 stability, 1 response, 2 positioning, 3 no overshoot).
    static std::string ModeDescription(int mode, bool chinese);

    void OnSelchangeTuningMode(int index);
    void OnSelchangeMechanism(int index);
    void OnFrictionEnable();
    void OnFrictionDisable();
    void OnNext();
    void OnCancelButton();

protected:
    bool OnInitDialog() override;

private:
    void UpdateFrictionButtons();
    // Reads Pn408 (friction compensation and the notch filters' use); false, with the failure reported, when
    // the read fails.
    bool ReadPn408();
};
