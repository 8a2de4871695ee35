#include "tuning/IdentificationMath.h"

#include <cmath>
#include <limits>

namespace IdentificationMath {

double TorqueFactor(uint16_t c021, uint16_t c01f, uint16_t scaleA) {
    return std::pow(10.0, static_cast<int16_t>(c021)) * c01f * scaleA / 100.0;
}

double MaxSpeed(uint16_t c01d, uint16_t c01e) {
    return std::trunc(std::pow(10.0, static_cast<int8_t>(c01e & 0xFF)) * c01d);
}

double MotorInertia(uint16_t f0c, uint16_t f18, int motorKind) {
    return std::pow(10.0, static_cast<int8_t>(f18 >> 8)) * f0c *
           (motorKind == kLinearMotor ? 0.01 : 0.000001);
}

std::vector<SetupStep> SetupSteps(int pn100, int savedPn100, int startLevel) {
    using K = SetupStep::Kind;
    return {
        {K::Write, 0x100, pn100, 0, 0x1162},
        {K::Write, 0x102, savedPn100 / 10, 0, 0x1163},
        {K::Write, 0x109, 100, 0, 0x1164},
        {K::Write2, 0x520, 0x0000, 0x0500, 0x0018},
        {K::Write, 0x103, startLevel, 0, 0x1165},
        // The trace control block: mode 3, 32-bit samples, 2048 samples, torque on the second channel and
        // speed on the third, no I/O signals, one sample every 0.5 ms.
        {K::Write, 0x2100, 3, 0, 0x1166},
        {K::Write, 0x2101, 4, 0, 0x1167},
        {K::Write, 0x210A, 2048, 0, 0x1168},
        {K::Write, 0x2140, 0, 0, 0x1169},
        {K::Write, 0x2150, 0, 0, 0x116A},
        {K::Write, 0x2141, 0, 0, 0x116B},
        {K::Write, 0x2151, 0, 0, 0x116C},
        {K::Write, 0x2142, 0, 0, 0x116D},
        {K::Write, 0x2152, 0, 0, 0x116E},
        {K::Write, 0x2121, 0, 0, 0x116F},
        {K::Write, 0x2131, 0x81, 0, 0x1170},
        {K::Write, 0x2122, 0, 0, 0x1171},
        {K::Write, 0x2132, 0x82, 0, 0x1172},
        {K::Write, 0x2103, 4, 0, 0x1173},
        // The identification block.
        {K::Write, 0x2301, 0, 0, 0x1174},
        {K::Write, 0x2300, 3, 0, 0x1175},
        {K::Write, 0x2303, 0x0700, 0, 0x1176},
        {K::Read, 0x1100, 0, 0, 0x2105},
    };
}

int32_t Trunc32(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

Reference BuildReference(double accel, double speed, int encoderScale, int motorKind) {
    Reference ref;
    if (encoderScale == 0)
        return ref;
    const double r = encoderScale;
    if (motorKind == kLinearMotor) {
        const double p = 1000000.0 / r;
        ref.accelIncrement = p / 2000 * accel / 2000;
        ref.topSpeed = p * speed / 2000;
    } else {
        ref.accelIncrement = r / 2000 * accel / 120000;
        ref.topSpeed = r * speed / 120000;
    }
    const double a = ref.accelIncrement;
    const double v = ref.topSpeed;
    if (!(a > 0.0) || !(v > 0.0))
        return ref;
    // Page 1's bounds keep n near 110 at most; the table holds 2020 values, so a longer sequence is cut.
    const double steps = std::trunc(v / a);
    ref.accelSteps = steps > 252.0 ? 252 : static_cast<int>(steps);
    const int n = ref.accelSteps;
    auto& out = ref.values;
    out.reserve(8 * n);
    for (int i = 0; i < n; ++i)
        out.push_back(Trunc32(i * a));
    for (int i = 0; i < 2 * n; ++i)
        out.push_back(Trunc32(v));
    for (int i = 1; i <= n; ++i)
        out.push_back(Trunc32(v - i * a));
    for (int i = 1; i <= n; ++i)
        out.push_back(Trunc32(i * (-1.0) * a));
    for (int i = 0; i < 2 * n; ++i)
        out.push_back(Trunc32(-1.0 * v));
    for (int i = 1; i <= n; ++i)
        out.push_back(Trunc32(-1.0 * v + i * a));
    return ref;
}

int BlockAddress(int block) {
    return kTableBase + 24 * block;
}

int BlockRegisters(int block) {
    return block <= 162 ? 24 : 16;
}

std::vector<uint16_t> TableBlock(const std::vector<int32_t>& sequence, int block) {
    // Values before this block: 12 in each of blocks 0..162, 8 in each later one.
    const size_t first = block <= 163 ? static_cast<size_t>(block) * 12 : 163 * 12 + (block - 163) * 8;
    const int regs = BlockRegisters(block);
    std::vector<uint16_t> out;
    out.reserve(regs);
    for (int k = 0; k < regs / 2; ++k) {
        const size_t i = first + k;
        const uint32_t value = i < sequence.size() ? static_cast<uint32_t>(sequence[i]) : 0;
        out.push_back(static_cast<uint16_t>(value & 0xFFFF));
        out.push_back(static_cast<uint16_t>(value >> 16));
    }
    return out;
}

int FetchCount(int block) {
    return block == kFetchBlocks - 1 ? 48 : 100;
}

void AppendSamples(const uint16_t* regs, int count, std::vector<int32_t>& samples) {
    for (int k = 0; k + 1 < count; k += 2)
        samples.push_back(static_cast<int32_t>(static_cast<uint32_t>(regs[k + 1]) << 16 | regs[k]));
}

RatioEstimate EstimateRatio(const std::vector<int32_t>& torque, const std::vector<int32_t>& speed,
                            int accelTime, int scaleB, int motorKind, double torqueFactor,
                            double motorInertia) {
    const int n = accelTime;
    const size_t end = 12 * static_cast<size_t>(n > 0 ? n : 0);
    if (n <= 0 || end > torque.size() || end > speed.size())
        return {};
    int64_t deltaS = 0;
    int64_t sumT = 0;
    for (size_t k = 4 * static_cast<size_t>(n); k < end; ++k) {
        deltaS += static_cast<int32_t>(static_cast<uint32_t>(speed[k]) - static_cast<uint32_t>(speed[k - 1]));
        sumT += torque[k];
    }
    const double twoTo24 = 16777216.0;
    const double kv = motorKind == kLinearMotor ? (scaleB + scaleB) / twoTo24
                                                : (2 * scaleB) * 3.1415926 * 2000 / 1006632960.0;
    const double kt = torqueFactor / twoTo24;
    const double e = static_cast<double>(deltaS) * kv;
    const double f = static_cast<double>(sumT) * kt;
    if (e == 0.0 || motorInertia == 0.0 || !std::isfinite(e) || !std::isfinite(f))
        return {};
    const double j = f / e;
    const double r = (j - motorInertia) / motorInertia;
    if (!std::isfinite(r))
        return {};
    return {true, r < 0.0 ? 0.0 : r};
}

int IdentifiedRatio(const std::vector<double>& ratios) {
    if (ratios.empty())
        return 0;
    double sum = 0;
    for (double r : ratios)
        sum += r;
    return Trunc32(sum / static_cast<double>(ratios.size()) * 100.0);
}

std::string LimitStateText(int status, bool chinese) {
    switch (status) {
    case 100:
        return chinese ? "位置限制中，解除限制后再执行" : "Position Limited";
    case 101:
        return chinese ? "转矩(推力)限制中，解除限制后再执行" : "Torque(Force) Limited";
    case 102:
        return chinese ? "BB状态，解除限制后再执行" : "BB status";
    case 103:
        return chinese ? "OFF状态，解除限制后再执行" : "OFF status";
    case 104:
        return chinese ? "Power OFF状态，解除限制后再执行" : "Power OFF status";
    case 105:
        return chinese ? "ALM状态，解除限制后再执行" : "ALM status";
    default:
        return chinese ? "HWBB状态，解除限制后再执行" : "HWBB status";
    }
}

} // namespace IdentificationMath
