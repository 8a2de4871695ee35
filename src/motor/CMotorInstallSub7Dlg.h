#pragma once
// Wizard page 7, data confirmation: the values downloaded from page 4 against the values after phase and
// pole detection. Save and Open keep the list in a motor parameter file (Open takes only the drive's own
// files); for some encoders the Encoder ROM button offers the motor image to the encoder's EEPROM.

#include "motor/MotorParamListPage.h"

class CMotorInstallSub7Dlg : public MotorParamListPage {
    Q_OBJECT
public:
    static constexpr int IDD = 434;

    explicit CMotorInstallSub7Dlg(QWidget* parent = nullptr);

    // Builds the encoder motor image from the list and runs the encoder EEPROM dialog with it.
    void OnEncoderRom();

    int m_nSingleTurnBits = 0;
};
