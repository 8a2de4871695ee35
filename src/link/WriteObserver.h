#pragma once
// The process-wide observer of every write the drive took (a confirming answer came back), called by the
// register link (link/ModbusLink.cpp) on the writing thread with the registers and words written, before the
// call returns; it must only note or post. The shell installs it (shell/WrittenValues.h: a value the program
// wrote is shown as written).

#include <cstdint>

void SetWriteObserver(void (*observer)(int addr, int count, const uint16_t* words));
