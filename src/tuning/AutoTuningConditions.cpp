#include "tuning/AutoTuningConditions.h"

#include "shell/ExchangeLock.h"
#include "tuning/DriveExchange.h"

bool AutoTuningConditions::ReadAgain(bool hostReference) {
    ExchangeHold hold;
    DriveExchange ex({.icon = MsgIcon::Warning});
    return Read(ex, hostReference);
}

bool AutoTuningConditions::Read(DriveExchange& ex, bool hostReference) {
    uint16_t load = 0, mode = 0, mech = 0;
    if (hostReference) {
        if (!(ex.Read(0x2091, mode, 0x20F0) && ex.Read(0x2095, mech, 0x20F1)))
            return false;
        tuningMode = mode;
        mechanism = mech;
        return true;
    }
    uint32_t distance = 0, num = 0, den = 0, scale = 0;
    uint16_t e705[2] = {};
    if (!(ex.Read(0x2090, load, 0x20D3) && ex.Read(0x2091, mode, 0x20D4) &&
          ex.Read32(0x2092, distance, 0x20D5) && ex.Read(0x2095, mech, 0x20D6) &&
          ex.Read32(0x20E, num, 0x20D7) && ex.Read32(0x210, den, 0x20D8)))
        return false;
    const MsgIcon icon = ex.report().icon;
    ex.report().icon = MsgIcon::Error;
    const bool kindRead = ex.Read(0xE705, 2, e705, 0x209C);
    ex.report().icon = icon;
    if (!kindRead)
        return false;
    const int kind = (e705[0] >> 8) & 0xE;
    if (!ex.Read32(kind == AutoTuningMath::kLinearMotor ? 0xC02A : 0xC022, scale, 0x20D9))
        return false;
    loadMoveSel = load;
    tuningMode = mode;
    mechanism = mech;
    moveDistance = static_cast<int>(distance);
    ratioNum = static_cast<int>(num);
    ratioDen = static_cast<int>(den);
    encoderScale = static_cast<int>(scale);
    motorKind = kind;
    return true;
}
