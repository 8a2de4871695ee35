#pragma once
// The Easy FFT command and the scheduler rows of custom tuning and vibration control, as the main frame wires
// them at its construction (after RegisterTuningFeature):
//   RegisterVibrationFeature(frame);
// which attaches 32883 ("Easy FFT..."), registers kRowCustomTuning, kRowCustomTuningRun, kRowAntiResonance,
// kRowVibSuppression, kRowEasyFFTMeasure (every 50 ticks) and kRowEasyFFTStatus (every 100 ticks), and hands
// the tuning window its openers of the advanced adjustment chooser and of the custom tuning mode selection.

#include "shell/FrameServices.h"

void RegisterVibrationFeature(FrameServices& frame);

// "Easy FFT..." (32883): the safety warning, the servo status and write prohibition checks, Pn408 read, then
// the search in the step its notch selections give (modal, in the frame's slot). GUI thread.
void RunEasyFFTCommand(FrameServices& frame);
// The advanced adjustment chooser, modal.
void RunAdvancedChooser();
// The custom tuning mode selection, modal, with a tuning mode and mechanism.
void RunCustomTuningModeDialog(int tuningMode, int mechanism);
