#pragma once
// The setup commands of the main frame's menus and the wiring check's poll row. The frame calls
//   RegisterSetupFeature(frame);
// once while it is built, before its poll timer starts. It attaches
//   32875 Wire Check, 32876 Axis Name, 32877 Software Reset, 32878 Absolute Coder Reset,
//   32879 Write Protection Setting
// and registers the row kRowWireCheck (the wiring check's poll while its slot and g_bPollWireCheck are set).
// Each command runs on the GUI thread and takes the exchange lock only around its own exchanges.

class FrameServices;

namespace SetupCommand {
constexpr int kWireCheck = 32875;
constexpr int kAxisName = 32876;
constexpr int kSoftwareReset = 32877;
constexpr int kAbsoluteEncoderReset = 32878;
constexpr int kWriteProtection = 32879;
} // namespace SetupCommand

void RegisterSetupFeature(FrameServices& frame);

// The commands as the menu runs them.
void OnWireCheck(FrameServices& frame);
void OnAxisName();
void OnSoftwareReset();
void OnAbsoluteEncoderReset();
void OnWriteProtection();
