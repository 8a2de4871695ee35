#pragma once
// The autotuning conditions as the drive holds them (0x2090 to 0x2095) with what converts the moving distance
// (the electronic gear ratio, the motor kind and its encoder scale): read by the tuning window's launch, and
// read again by the conditions and run windows when they must show the drive's values once more.

#include "tuning/AutoTuningMath.h"

class DriveExchange;

struct AutoTuningConditions {
    int loadMoveSel = 0;
    int tuningMode = 0;
    int mechanism = 0;
    int moveDistance = 0; // in units of 1000 reference units
    int ratioNum = 0;
    int ratioDen = 0;
    int encoderScale = 0;
    int motorKind = 0;

    // With the lock held, in the launch's order with its tags: with a host reference only the mode and the
    // mechanism, otherwise everything. False at the first failed read, which ex has reported.
    bool Read(DriveExchange& ex, bool hostReference);

    float Distance() const {
        return AutoTuningMath::ConvertDistance(moveDistance, ratioNum, ratioDen, encoderScale, motorKind);
    }

    // Into a dialog's members of the program's names (what Read read, for the mode it read them for).
    template <class Dialog> void CopyTo(Dialog& d, bool hostReference) const {
        d.m_nTuningMode = tuningMode;
        d.m_nMechanism = mechanism;
        if (hostReference)
            return;
        d.m_nLoadMoveSel = loadMoveSel;
        d.m_nMoveDistance = moveDistance;
        d.m_nRatioNum = ratioNum;
        d.m_nRatioDen = ratioDen;
        d.m_nEncoderScale = encoderScale;
        d.m_nMotorKind = motorKind;
    }
};
