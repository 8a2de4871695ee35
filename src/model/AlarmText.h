#pragma once
// The one-line alarm text of the alarm dialogs.

#include <string>

// Code 0 gives "Normal"; any other code "A." + its hexadecimal digits + ":" + the alarm's description, or
// "Unknown Alarm" when no definition has that code. 0 with errText only when the code cannot be written
// as hexadecimal text; *text is then unchanged.
int FormatAlarmText(int code, std::string* text, std::string& errText);
