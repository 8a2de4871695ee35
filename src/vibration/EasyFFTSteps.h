#pragma once
// How the Easy FFT search's result reaches a notch filter stage: which step the search runs in, from Pn408's
// notch selections (digit 0 the first stage, digit 2 the second), and the Pn408 value that switches a stage
// on.

namespace EasyFFTSteps {

// What the command opens.
enum Choice {
    kNothing = 0,
    kFirstStage = 1,  // the first stage is free
    kSecondStage = 2, // the first is in use, the second free
    kBothInUse = 3,   // both in use: ask first, then search without a stage
};
Choice ChooseStep(int pn408);

// Pn408 with the step's stage switched on; the other digits as they were. Any other step leaves it.
int NotchSelection(int pn408, int step);
// The search result register of a step: 0x2411 in step 1, 0x2412 in step 2, 0x2410 otherwise.
int ResultRegister(int step);

} // namespace EasyFFTSteps
