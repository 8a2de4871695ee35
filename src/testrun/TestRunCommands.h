#pragma once
// The test run commands of the main frame's menus and their poll rows. The frame calls
//   RegisterTestRunFeature(frame);
// once while it is built, before its poll timer starts. It attaches
//   32882 Search Original, 32884 JOG Operation, 32889 JOG Program
// and registers the rows kRowJogProgram (every 3 ticks), kRowSearchOrigin and kRowJogOperation (50),
// kRowJogKeepAlive and kRowSearchOriginKeepAlive (100), each running while its dialog's slot and running
// flag are set. The commands run on the GUI thread; each shows its safety warning first, checks the drive
// and refuses while writing is prohibited (0x2020 = 1).

class FrameServices;

namespace TestRunCommand {
constexpr int kSearchOrigin = 32882;
constexpr int kJogOperation = 32884;
constexpr int kJogProgram = 32889;
} // namespace TestRunCommand

void RegisterTestRunFeature(FrameServices& frame);

// The commands as the menu runs them.
void OnSearchOrigin(FrameServices& frame);
void OnJogOperation(FrameServices& frame);
void OnJogProgram(FrameServices& frame);
