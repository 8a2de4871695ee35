#pragma once
// The motor image the data confirmation page offers to the encoder EEPROM: 40 words built from the after
// values of the parameter list. Word 0 names the voltage class, word 1 the encoder code and single-turn bits,
// words 2 to 31 hold PnF02 to PnF1F, and word 39 a check byte over all of them.

#include "motor/MotorParaFile.h"

#include <array>
#include <cstdint>
#include <vector>

struct EncoderImageResult {
    enum Outcome { Built, NoParameters, MissingParameters } outcome = NoParameters;
    std::array<uint16_t, 40> words{};
};

// rows: the list as it stands (collection stops at the first row without index, number or after value).
EncoderImageResult BuildEncoderImage(const std::vector<MotorListRow>& list, int voltageClass,
                                     int singleTurnBits);
