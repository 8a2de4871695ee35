#pragma once
// The autotuning conditions as the drive holds them (0x2090 to 0x2095) with what converts the moving distance
// (the electronic gear ratio, the motor kind and its encoder scale): read by the tuning window's launch, read
// again by the conditions and run windows when they must show the drive's values once more, and handed from
// one of those windows to the other.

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

    // Read again for a window (the lock taken, a failure reported with the warning icon) in the mode the
    // window is in, and copied into its members; false at the first failed read.
    template <class Dialog> bool ReloadInto(Dialog& d) {
        const bool hostReference = d.m_bHostReference != 0;
        if (!ReadAgain(hostReference))
            return false;
        CopyTo(d, hostReference);
        return true;
    }
    // The read of ReloadInto.
    bool ReadAgain(bool hostReference);

    // What the conditions window and the run window hand each other (Next opens the run window, its Back a
    // conditions window): the conditions as the members of the program's names hold them.
    template <class From, class To> static void HandOver(const From& from, To& to) {
        to.m_bHostReference = from.m_bHostReference;
        to.m_nLoadMoveSel = from.m_nLoadMoveSel;
        to.m_nTuningMode = from.m_nTuningMode;
        to.m_nMechanism = from.m_nMechanism;
        to.m_nMoveDistance = from.m_nMoveDistance;
        to.m_nRatioDen = from.m_nRatioDen;
        to.m_nRatioNum = from.m_nRatioNum;
        to.m_nEncoderScale = from.m_nEncoderScale;
        to.m_nMotorKind = from.m_nMotorKind;
    }
};
