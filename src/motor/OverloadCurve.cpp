#include "motor/OverloadCurve.h"

#include "motor/MotorValueText.h"

#include <algorithm>
#include <cmath>

using MotorText::TruncInt;

OverloadCurve ComputeOverloadCurve(int c, int m1, int m2, int t1, int t2) {
    OverloadCurve curve;
    if (t1 == t2)
        return curve;
    // Wide integers: the edits take any int, and the squares times the times must not overflow.
    const __int128 cc = static_cast<__int128>(c) * c;
    const __int128 mm1 = static_cast<__int128>(m1) * m1;
    const __int128 mm2 = static_cast<__int128>(m2) * m2;
    const __int128 z = (mm1 * t1 - mm2 * t2) / (static_cast<__int128>(t1) - t2);
    const long long n = std::min<long long>(static_cast<long long>(m2) - c, 400);
    for (long long i = 0; i < n; ++i) {
        const long long x = c + 1 + i;
        const __int128 xx = static_cast<__int128>(x) * x;
        double y;
        if (x < m1)
            y = static_cast<double>((mm1 - cc) * t1) / static_cast<double>(xx - cc);
        else
            y = static_cast<double>((mm2 - z) * t2) / static_cast<double>(xx - z);
        if (!std::isfinite(y) || y <= 0)
            continue;
        curve.x.push_back(static_cast<double>(x));
        curve.y.push_back(y);
    }
    return curve;
}

OverloadCurve ComputeDriveOverloadCurve(double driveRated, double driveMax, int base, int middle, int time1,
                                        int time2, double motorRated) {
    if (!(driveRated > 0 && motorRated > 0 && base > 0 && middle > 0 && driveMax > 0 && time1 > 0 &&
          time2 > 0))
        return {};
    return ComputeOverloadCurve(TruncInt(base * driveRated / motorRated),
                                TruncInt(middle * driveRated / motorRated),
                                TruncInt(100 * driveMax / motorRated), time1, time2);
}
