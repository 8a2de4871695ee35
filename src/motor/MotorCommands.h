#pragma once
// The main frame's Motor Parameters Setting command (32905) and the scheduler row of the motor installation
// wizard's detection poll. The frame wires both with one call:
//   RegisterMotorFeature(*frame);

class FrameServices;

// Attaches command 32905 and the row kRowMotorInstall: every 30 ticks the wizard's detection poll while the
// wizard is in the frame's slot and g_bPollMotorInstall is set, and the pole detection dialog's poll while it
// is in its slot and g_bPollPolarityDetect is set.
void RegisterMotorFeature(FrameServices& frame);

// Runs the wizard modally (no parent) in the frame's slot. The slot is cleared under the exchange lock when
// the modal loop returns, and the wizard is kept until no tick is inside its poll any more. GUI thread.
void RunMotorInstallCommand(FrameServices& frame);
