#pragma once
// Why a file or folder could not be read or written, from the system's error number, in the interface
// language: the reasons an engineer meets most (missing, no right, full, read-only) in both languages, any
// other in the system's own words.

#include <string>

std::string SystemReason(int err);
