#pragma once
// What program JOG reads from the drive: the motor's maximum speed, the motor kind with the JOG program's
// conditions and the electronic gear, and the encoder's pulses per unit. The command reads the three groups
// before it opens the dialog, with its own write and check between them; the dialog reads them again, in the
// same order, after the link came back. With the exchange lock held; each group stops at its first failure.

#include "setup/DriveSteps.h"

#include <cstdint>

struct ProgramJogReads {
    uint16_t mantissa = 0;
    uint16_t exponent = 0;
    int motorKind = 0;
    uint32_t travel = 0;
    uint16_t speed = 0;
    uint16_t accTime = 0;
    uint16_t waitTime = 0;
    uint16_t moveCount = 0;
    uint16_t pattern = 0;
    uint32_t gearNumerator = 0;
    uint32_t gearDenominator = 0;
    uint32_t pulsesPerUnit = 0;
    uint32_t regC02A = 0;
};

// 0xC01D and 0xC01E.
StepResult ReadProgramJogMaxSpeed(ProgramJogReads* r);
// The motor kind (0xE705), Pn531, Pn533 (Pn585 for a linear motor), Pn534, Pn535, Pn536, Pn530, and the
// electronic gear at 0x20E and 0x210.
StepResult ReadProgramJogConditions(ProgramJogReads* r);
// 0xC022 and 0xC02A.
StepResult ReadProgramJogScaling(ProgramJogReads* r);
