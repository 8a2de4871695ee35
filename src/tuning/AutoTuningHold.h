#pragma once
// Autotuning is one function however many windows show it (the conditions, the movement check they open, the
// run window): it holds the drive's function from the first write any of them makes, and each of them writes
// under that one hold. The conditions take it at Next, before their first write, and a function that holds
// the drive refuses Next there with its name, before anything is written. The run window takes the hold over
// as it opens and enters the function under it; the function ends when the run window closes. A Next that
// opens no run window gives the hold back with nothing owed (nothing under it entered the function), but
// never while a run window goes on under it (a movement check's Back opened the run from a nested
// conditions window).

class DriveHold;

namespace AutoTuningHold {
// The function's one hold (GUI thread).
DriveHold& Hold();
// Before the function's first write: true when autotuning holds the drive's function, taken now or held
// already by another of its windows; otherwise the refusal naming the holder (or why the window may not take)
// has been shown once and false is returned.
bool Take();
// A Next that opened no run window: the hold goes back with nothing owed unless a run window goes on under
// it.
void GiveBackUnlessRun();
} // namespace AutoTuningHold
