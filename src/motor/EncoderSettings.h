#pragma once
// The motor's encoder as the feedback page describes it (a type index and two numbers) and as the drive keeps
// it (the top four bits of PnE00, PnE04 and PnE07). The lower twelve bits of PnE00 and the high byte of
// PnE04 always stay as the drive had them.
//
// Type index S: W2 series 0 reserved, 1 quadrature ABZ, 2 quadrature with Hall signals; other series 0
// reserved, 1 Tamagawa, 2 Nikon, 3 BiSS-C, 4 EnDat 2.2; -1 for no selection. A and B are the page's first
// and second numbers (single-turn bits or counts per turn; multi-turn bits or the linear scale's nm).

#include <cstdint>

struct EncoderPage {
    int kind = 0; // what the drive held at opening: 0..2 on W2, 3 Tamagawa, 4 Nikon, 5 BiSS-C, 6 EnDat
    int type = 0; // S
    int a = 0;
    int b = 0;
};

struct EncoderParams {
    uint16_t pnE00 = 0;
    uint16_t pnE04 = 0;
    uint16_t pnE07 = 0;
};

// The top four bits of PnE00 for a rotary serial encoder of these single-turn and multi-turn data lengths;
// the wizard and the settings dialog differ only in the Tamagawa code of lengths the table does not hold.
int TamagawaRotaryCode(int a, int b, int otherwise);
int NikonRotaryCode(int a, int b);

// The page's settings into the three parameters, starting from the drive's values.
EncoderParams EncoderSettingsToParameters(bool w2, bool linear, int type, int a, int b, EncoderParams drive);

// The drive's parameters into the page's settings; `page` supplies the numbers a rule leaves unchanged.
// driveTypeWord is register 0xC00E (1 when it could not be read).
EncoderPage ParametersToEncoderSettings(bool w2, bool linear, int driveTypeWord, EncoderParams drive,
                                        EncoderPage page);
