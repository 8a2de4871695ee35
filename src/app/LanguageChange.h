#pragma once
// The Language command: the language dialog, "lan.set" rewritten with the choice, the message that the
// change takes effect after a restart (in the language still in use), the main window closed and the
// program started again.
//
// The restart and the single-instance check: the running copy holds the instance lock until it ends, and
// a new copy that finds it held gives up at once. So the restart first releases this copy's lock and only
// then starts the new copy; the new copy shows its splash while this one closes. The application, which
// holds the lock, wires the command as
//   frame->SetCommandHandler(32901, [this] {
//       RunLanguageCommand(frame, ProgramRelauncher([this] { ReleaseInstanceLock(); }));
//   });

#include <functional>
#include <string>

class QWidget;

// Starts the new copy; false when it could not be started.
using Relauncher = std::function<bool()>;

// Starts the program's own executable again: its full path, no arguments, detached.
bool StartProgramCopy();

// The program's relauncher: releases the instance lock through releaseInstanceLock, then starts the new
// copy through startCopy.
Relauncher ProgramRelauncher(std::function<void()> releaseInstanceLock,
                             std::function<bool()> startCopy = StartProgramCopy);

// Replaces "lan.set" beside the executable with the language (no line end); false when it cannot be
// written, the old file then staying as it was.
bool WriteLanguageFile(const std::string& language);

// Command 32901 (Language Selection): nothing changes unless the dialog ends with OK. Then the file is
// written (even for the language in use), the message shown, a close request posted to mainWindow (when
// given) and relaunch called. A file that cannot be written is said instead, and the program neither
// closes nor restarts. GUI thread.
void RunLanguageCommand(QWidget* mainWindow, const Relauncher& relaunch);
