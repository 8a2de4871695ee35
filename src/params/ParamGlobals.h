#pragma once
// Process-wide state of parameter editing that outlives its windows.

#include <QRect>
#include <array>
#include <atomic>
#include <string>

// The parameter numbers of the online editor's five panels ("" = empty panel); kept until exit, never stored.
extern std::array<std::string, 5> g_strOnlineParaIds;

// The online editor's loading state: 0 loading its panels, 1 loaded and not yet painted, 2 painted.
extern std::atomic<int> g_nOnlineEditPaintState;
// The online editor's window at full height, taken at its first size in this run.
extern QRect g_rcOnlineEditFull;
