#include "testrun/JogProgramProfile.h"

#include <climits>
#include <cmath>

namespace {

// The durations of one movement and the speeds each reaches, for the forward direction.
struct Movement {
    std::vector<double> durations;
    std::vector<double> speeds;
};

Movement ComputeMovement(const JogProgramConditions& c) {
    const int64_t gear = c.gearNumerator != 0 ? c.gearNumerator : c.pulsesPerUnit;
    const double pulses = static_cast<double>(c.travel * gear / c.gearDenominator);
    const double rate = c.motorKind == 4 ? static_cast<double>(c.speed * c.pulsesPerUnit)
                                         : static_cast<double>(c.pulsesPerUnit) / 60.0 * c.speed;
    double t = c.accTime / 1000.0;
    const double acceleration = rate / t;
    const double rampTravel = std::trunc(std::trunc(acceleration) * t * t + 0.5);
    if (rampTravel < pulses) {
        const double constant = (pulses - rampTravel) / rate;
        return {{double(c.waitTime), 1000 * t, 1000 * constant, 1000 * t},
                {0, double(c.speed), double(c.speed), 0}};
    }
    t = std::sqrt(pulses / acceleration);
    const double peakRate = acceleration * t;
    const double ppu = static_cast<double>(c.pulsesPerUnit);
    const double peak =
        c.motorKind == 4 ? std::trunc(peakRate / ppu + 0.5) : std::trunc(peakRate * 60 / ppu + 0.5);
    return {{double(c.waitTime), 1000 * t, 1000 * t}, {0, peak, 0}};
}

void Append(JogProgramProfile& p, const Movement& m, double sign) {
    for (size_t k = 0; k < m.durations.size(); ++k) {
        p.times.push_back(p.times.back() + m.durations[k]);
        p.speeds.push_back(sign * m.speeds[k] + 0.0);
    }
}

} // namespace

bool BuildJogProgramProfile(const JogProgramConditions& c, JogProgramProfile* profile) {
    *profile = {};
    profile->runCommand = c.pattern % 2 != 0 ? 3 : 2;
    if (c.gearDenominator == 0 || c.pulsesPerUnit == 0 || c.speed <= 0 || c.accTime <= 0)
        return false;
    const Movement m = ComputeMovement(c);
    profile->times.push_back(0);
    profile->speeds.push_back(0);
    const int n = c.moveCount != 0 ? c.moveCount : 1;
    for (int i = 0; i < n; ++i) {
        switch (c.pattern) {
        case 0:
            Append(*profile, m, 1);
            break;
        case 1:
            Append(*profile, m, -1);
            break;
        case 4:
            Append(*profile, m, 1);
            Append(*profile, m, -1);
            break;
        case 5:
            Append(*profile, m, -1);
            Append(*profile, m, 1);
            break;
        default:
            break;
        }
    }
    // Patterns 2 and 3 run all movements one way, then all the other way.
    if (c.pattern == 2 || c.pattern == 3)
        for (double sign : {c.pattern == 2 ? 1.0 : -1.0, c.pattern == 2 ? -1.0 : 1.0})
            for (int i = 0; i < n; ++i)
                Append(*profile, m, sign);
    const double total = std::trunc(profile->times.back() + 0.5);
    profile->totalTime = total < INT_MAX ? static_cast<int>(total) : INT_MAX;
    return true;
}

int MaxMotorSpeed(uint16_t mantissa, uint16_t exponent) {
    const double v = std::trunc(mantissa * std::pow(10.0, static_cast<int16_t>(exponent)));
    if (!(v < INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}
