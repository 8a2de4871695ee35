#pragma once
// Parameter initialisation, the editor's Initialise button: warning, confirmation, the write-prohibition
// check (0x2020), the drive function 0x1005 (0x2000) with its execute command (0x2001), one second of
// progress while the drive resets, the read-back of every parameter into the definitions and the editor's
// grids, and the closing caution. Nothing is written to the drive after the execute command.

class CEditParaDlg;

namespace ParaInit {

// Runs the whole command on the GUI thread.
void Run(CEditParaDlg& editor);

} // namespace ParaInit
