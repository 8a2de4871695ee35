#pragma once
// The reference move of the identification (page 1): acceleration, speed and moving distance, each kept
// inside bounds that follow from the motor's data, the preset moves, and the times the move implies.
// Units follow the motor kind: mm/s2, mm/s and mm for a linear motor, min-1/s, min-1 and revolutions for
// every other kind.

#include <string>
#include <vector>

class ReferenceConditions {
public:
    ReferenceConditions();

    // The motor the bounds come from; sets the speed and distance lower bounds by kind.
    void SetMotor(int motorKind, double motorInertia, double torqueFactor, double maxSpeed);
    bool IsLinear() const { return m_nMotorKind == 4; }

    // The recomputation, always in this order (Recompute runs all four).
    void UpdateAccelRange();
    void UpdateSpeedRange();
    void UpdateDistanceRange();
    void ApplyReferenceCondition();
    void Recompute();

    struct Preset {
        const char* text;
        double accel;
        double speed;
        double distance;
    };
    // The preset moves of the motor kind, in list order.
    const std::vector<Preset>& Presets() const;
    // Loads a preset; an index that is not a row of the kind loads row 0.
    void LoadPreset(int index);
    // How many presets the list offers for the greatest speed bound, and which one is selected by default.
    struct PresetChoice {
        int count;
        int selected;
    };
    PresetChoice DefaultChoice() const;

    // Typed values: false when outside the bounds (both ends allowed); otherwise the member takes the value.
    bool TypeAccel(double value);
    bool TypeSpeed(double value);
    bool TypeDistance(double value);

    // Whether every bound is a finite number and each range holds at least its lower bound: motor data that
    // gives no usable move (a zero inertia or torque factor) fails.
    bool BoundsUsable() const;

    // "(%.2lf~%.2lf)" of a range, with '.' as the decimal point whatever the locale.
    static std::string RangeText(double low, double high);

    int m_nMotorKind = 0;
    double m_dMotorInertia = 0;
    double m_dTorqueFactor = 0;
    double m_dMaxSpeed = 0;
    double m_dAccelMin = 2000.0;
    double m_dAccelMax = 0;
    double m_dAccel = 10000.0;
    double m_dAccelFactor = 10.0;
    double m_dSpeedMin = 0.15;
    double m_dSpeedLimit = 0;
    double m_dSpeedMax = 0;
    double m_dSpeed = 500.0;
    double m_dDistanceMin = 0.01;
    double m_dDistanceLimit = 0;
    double m_dDistanceMax = 0;
    double m_dDistance = 1.25;
    double m_dRefSpeed = 0;
    int m_nAccelTime = 0; // T1, ms
    int m_nConstTime = 0; // T2 = 2 x T1
};
