#pragma once
// Tick label numbers: fixed notation with a given number of decimals, the same in every locale.

#include <string>

std::string FormatFixed(double value, int decimals);
