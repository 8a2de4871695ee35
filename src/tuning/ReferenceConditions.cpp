#include "tuning/ReferenceConditions.h"

#include "tuning/TuningText.h"

#include <cmath>

#include <cstdio>

namespace {

const std::vector<ReferenceConditions::Preset> kLinearPresets{
    {"+ -125mm/s (18.75mm MAX) ", 2500.00, 125.00, 18.75},
    {"+ -250mm/s (37.50mm MAX) ", 5000.00, 250.00, 37.50},
    {"+ -500mm/s (75.00mm MAX) ", 10000.00, 500.00, 75.00},
};
const std::vector<ReferenceConditions::Preset> kRotaryPresets{
    {"+ -100min-1 (0.25 turns MAX) ", 2000.00, 100.00, 0.25},
    {"+ -200min-1 (0.50 turns MAX) ", 4000.00, 200.00, 0.50},
    {"+ -400min-1 (1.00 turns MAX) ", 8000.00, 400.00, 1.00},
    {"+ -500min-1 (1.25 turns MAX) ", 10000.00, 500.00, 1.25},
    {"+ -1000min-1 (2.50 turns MAX)", 20000.00, 1000.00, 2.50},
};

} // namespace

ReferenceConditions::ReferenceConditions() = default;

void ReferenceConditions::SetMotor(int motorKind, double motorInertia, double torqueFactor, double maxSpeed) {
    m_nMotorKind = motorKind;
    m_dMotorInertia = motorInertia;
    m_dTorqueFactor = torqueFactor;
    m_dMaxSpeed = maxSpeed;
    m_dSpeedMin = IsLinear() ? 20.0 : 0.15;
    m_dDistanceMin = IsLinear() ? 0.2 : 0.01;
}

void ReferenceConditions::UpdateAccelRange() {
    m_dAccelFactor = 10.0;
    if (IsLinear()) {
        m_dAccelMax = m_dTorqueFactor * 1000 / (m_dMotorInertia * m_dAccelFactor);
        return;
    }
    m_dAccelMax = m_dTorqueFactor * 30 / (m_dMotorInertia * 3.1415926 * m_dAccelFactor);
    if (m_nMotorKind == 8) {
        if (m_dAccelMax > 20 * m_dMaxSpeed)
            m_dAccelMax = 20 * m_dMaxSpeed;
    } else if (m_dAccelMax > 20000) {
        m_dAccelMax /= 5;
    }
}

void ReferenceConditions::UpdateSpeedRange() {
    m_dSpeedMax = m_dAccelMax * 11 / 200;
    if (m_dAccelMax < m_dAccel)
        m_dAccel = m_dAccelMax;
    m_dSpeedLimit = m_dAccel * 11 / 200;
    if (m_dSpeedLimit <= m_dSpeed)
        m_dSpeed = m_dSpeedLimit;
}

void ReferenceConditions::UpdateDistanceRange() {
    if (IsLinear()) {
        m_dDistanceMax = m_dAccelMax * 363 / 40000;
        m_dDistanceLimit = m_dSpeed * m_dSpeed * 3 / m_dAccel;
    } else {
        m_dDistanceMax = m_dAccelMax * 121 / 800000;
        m_dDistanceLimit = m_dSpeed * m_dSpeed / (m_dAccel * 20);
    }
    if (m_dDistanceLimit <= m_dDistance)
        m_dDistance = m_dDistanceLimit;
}

void ReferenceConditions::ApplyReferenceCondition() {
    m_dRefSpeed = m_dSpeed;
    const double t1 = 1000 * m_dRefSpeed / m_dAccel;
    // An acceleration of 0 (motor data missing) gives no time rather than an undefined one.
    m_nAccelTime = t1 > 0 && t1 < 1e9 ? static_cast<int>(t1) : 0;
    m_nConstTime = 2 * m_nAccelTime;
}

void ReferenceConditions::Recompute() {
    UpdateAccelRange();
    UpdateSpeedRange();
    UpdateDistanceRange();
    ApplyReferenceCondition();
}

const std::vector<ReferenceConditions::Preset>& ReferenceConditions::Presets() const {
    return IsLinear() ? kLinearPresets : kRotaryPresets;
}

void ReferenceConditions::LoadPreset(int index) {
    const auto& presets = Presets();
    const Preset& p = index >= 0 && index < static_cast<int>(presets.size()) ? presets[index] : presets[0];
    m_dAccel = p.accel;
    m_dSpeed = p.speed;
    m_dDistance = p.distance;
}

ReferenceConditions::PresetChoice ReferenceConditions::DefaultChoice() const {
    if (IsLinear()) {
        if (m_dSpeedMax > 500)
            return {3, 1};
        if (m_dSpeedMax > 250)
            return {2, 1};
        return {1, 0};
    }
    if (m_dSpeedMax > 1000)
        return {5, 3};
    if (m_dSpeedMax > 500)
        return {4, 2};
    // Up to 500: the middle entry, which the motor reaches with room to spare.
    if (m_dSpeedMax > 400)
        return {3, 1};
    if (m_dSpeedMax > 200)
        return {2, 0};
    return {1, 0};
}

bool ReferenceConditions::TypeAccel(double value) {
    if (value < m_dAccelMin || value > m_dAccelMax)
        return false;
    m_dAccel = value;
    return true;
}

bool ReferenceConditions::TypeSpeed(double value) {
    if (value < m_dSpeedMin || value > m_dSpeedLimit)
        return false;
    m_dSpeed = value;
    return true;
}

bool ReferenceConditions::TypeDistance(double value) {
    if (value < m_dDistanceMin || value > m_dDistanceLimit)
        return false;
    m_dDistance = value;
    return true;
}

bool ReferenceConditions::BoundsUsable() const {
    const double values[] = {m_dAccelMin, m_dAccelMax,    m_dSpeedMin,      m_dSpeedLimit,
                             m_dSpeedMax, m_dDistanceMin, m_dDistanceLimit, m_dDistanceMax};
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return m_dAccelMin <= m_dAccelMax && m_dSpeedMin <= m_dSpeedLimit && m_dDistanceMin <= m_dDistanceLimit;
}

std::string ReferenceConditions::RangeText(double low, double high) {
    // With '.' whatever the system locale is: the edits read '.' only. A bound the motor data cannot give
    // (no motor data offline: a division by zero) shows as unknown rather than "nan" or "inf".
    const auto bound = [](double v) { return std::isfinite(v) ? Format("%.2lf", v) : std::string("----"); };
    return "(" + bound(low) + "~" + bound(high) + ")";
}
