#pragma once
// The Tuning and Tuning less level commands and the two tuning rows of the poll scheduler, as the main frame
// wires them at its construction:
//   RegisterTuningFeature(frame);
// which attaches 32891 ("Tuning...") and 32880 ("Tuning less level...") and registers kRowTuningCondition
// (the identification wizard, every 2 ticks) and kRowAutoTuning (the autotuning run, every 40 ticks).

#include "shell/FrameServices.h"

void RegisterTuningFeature(FrameServices& frame);

// "Tuning..." (32891): the safety warning, Pn170 and Pn103 read, then either the tuning-less change prompt
// or the main tuning window (modeless, kept in the frame's slot). GUI thread.
void RunTuningCommand(FrameServices& frame);
// "Tuning less level..." (32880): the tuning-less level dialog, modal, without a slot. GUI thread.
void RunTuningLessLevelCommand();

// The rows: each polls while its slot and running flag are set.
PollRow TuningConditionPollRow(FrameServices& frame);
PollRow AutoTuningPollRow(FrameServices& frame);
