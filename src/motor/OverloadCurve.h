#pragma once
// The overload protection curves of the overload page: inverse-square (I²t) curves of the allowed time over
// the load in percent, through (M1, T1) and (M2, T2) above the continuous level c.

#include <vector>

struct OverloadCurve {
    std::vector<double> x; // load, %
    std::vector<double> y; // allowed time, s
};

// The curve of the five overload values: loads c+1 up to M2 (at most 400 points). Equal middle times, or
// M2 not above c, give no points; points whose time is not a positive number (they cannot be drawn on the
// logarithmic time axis) are left out.
OverloadCurve ComputeOverloadCurve(int c, int m1, int m2, int t1, int t2);

// The drive's curve in percent of the motor's rated current; no points unless every input is above 0.
OverloadCurve ComputeDriveOverloadCurve(double driveRatedCurrent, double driveMaxCurrent, int basePercent,
                                        int middlePercent, int time1, int time2, double motorRatedCurrent);
