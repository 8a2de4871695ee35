#pragma once
// How the realtime trace reaches the main frame. The frame calls, once while it is being built:
//   RegisterRealtimeTraceFeature(*frame);
// which attaches command 32888 (Realtime Trace) and the scheduler row kRowRealtimeTrace. The start-up
// passes the record folder of "Config.xml" (<RealTime><FileDir>) once it is loaded:
//   SetRealtimeRecordFolder(names.realtimeDir);
// The folder picker of the settings opens there (a relative folder counts from the program's folder).

#include <string>

class FrameServices;

void RegisterRealtimeTraceFeature(FrameServices& frame);

// Realtime Trace (32888): when the frame's slot is empty, creates the realtime dialog with the frame's
// window as parent, enters it in the slot, initialises it (it reads the drive's scale words), shows it and
// centres it; an open dialog stays as it is.
void OnRealtimeTrace(FrameServices& frame);

void SetRealtimeRecordFolder(const std::string& folder);
// The folder as the picker starts in: absolute, or empty when none was set.
std::string RealtimeRecordFolder();
