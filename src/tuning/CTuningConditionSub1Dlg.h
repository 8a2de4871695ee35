#pragma once
// Page 1 of the identification wizard, "Condition Setting" (dialog 329): the speed loop gain Pn100, its
// integral time Pn101 and the identification start level Pn324 (the first and last editable in the drive at
// once), and the reference move: acceleration, speed and distance from a preset, typed, or dragged with the
// three sliders, always inside bounds that follow from the motor's data. The move goes on to pages 2 and 3.

#include "tuning/ReferenceConditions.h"
#include "tuning/TuningDialog.h"

class CSliderStatic;
class CTuningConditionSettingDlg;

class CTuningConditionSub1Dlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 329 };
    enum {
        IDC_PN100 = 1742,
        IDC_EDIT_PN100 = 1743,
        IDC_PN101 = 1746,
        IDC_PN324 = 1747,
        IDC_EDIT_PN324 = 1748,
        IDC_CAUTION = 1749,
        IDC_REFERENCE = 1752,
        IDC_CONFIRM = 1753,
        IDC_ACCEL = 1756,
        IDC_SPEED = 1758,
        IDC_DISTANCE = 1760,
        IDC_ACCEL_SLIDER = 1761,
        IDC_ACCEL_RANGE = 1762,
        IDC_SPEED_RANGE = 1763,
        IDC_DISTANCE_RANGE = 1764,
        IDC_SPEED_SLIDER = 1778,
        IDC_DISTANCE_SLIDER = 1779,
        IDC_ACCEL_UNIT = 2247,
        IDC_SPEED_UNIT = 2248,
        IDC_DISTANCE_UNIT = 2249,
    };

    CTuningConditionSub1Dlg(CTuningConditionSettingDlg* wizard, QWidget* parent);

    QFont m_fontXml;
    QFont m_font;
    int m_nPn100 = 0;
    int m_nPn101 = 0;
    int m_nStartLevel = 0;
    int m_nMotorKind = 0;
    double m_dMotorInertia = 0;
    double m_dTorqueFactor = 0;
    double m_dMaxSpeed = 0;
    // The move, its bounds and times.
    ReferenceConditions m_ref;

    // The recomputation every change of the move runs: bounds, times handed to pages 2 and 3, then the
    // sliders, edits and range texts.
    void Recompute();
    void ApplyReferenceCondition();
    void RefreshReferenceValues();

    void OnEditSpeedGain();
    void OnEditStartLevel();
    void OnReferenceSelChange(int index);
    void OnConfirmReference();
    void OnAccelKillFocus();
    void OnSpeedKillFocus();
    void OnDistanceKillFocus();

    CSliderStatic* Slider(int id) const;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnPaint(QPainter& painter) override;

private:
    void TypedValue(int editId, bool (ReferenceConditions::*type)(double), double low, double high,
                    double current, const char* message);

    CTuningConditionSettingDlg* m_pWizard;
    bool m_bTextsLoaded = false;
};

// The driving pattern of the reference move (dialog 331).
class CReferenceConfirmDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 331 };
    enum {
        IDC_DISTANCE = 1766,
        IDC_PICTURE = 1768,
        IDC_OK = 1769,
        IDC_SPEED = 1770,
        IDC_T1 = 1771,
        IDC_T2 = 1772,
        IDC_TOTAL = 1773
    };

    explicit CReferenceConfirmDlg(QWidget* parent = nullptr);

    double m_dDistance = 0;
    double m_dSpeed = 0;
    int m_nAccelTime = 0;
    int m_nConstTime = 0;
    int m_nTotalTime = 0;

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;
};
