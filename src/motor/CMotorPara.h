#pragma once
// The record of one motor: one line of a motor library file, the content of the wizard's motor data,
// overload and feedback pages, and the input of the conversion into drive parameters. The field order is the
// field order of a library line. A linear motor keeps its force, coil mass and mm/s speeds in the torque,
// inertia and speed fields.

#include <string>

class CMotorPara {
public:
    CMotorPara() = default;
    CMotorPara(const CMotorPara&) = default;
    CMotorPara& operator=(const CMotorPara&) = default;
    virtual ~CMotorPara() = default;

    // Copies the 31 numeric fields of other (the model name stays).
    void CopyNumbers(const CMotorPara& other);
    bool operator==(const CMotorPara& other) const = default;

    std::string m_strModel;     // UTF-8; the key of a motor in a library, compared exactly
    int m_nPower = 0;           // W
    double m_dRatedCurrent = 0; // A rms
    double m_dMaxCurrent = 0;   // A rms
    double m_dRatedTorque = 0;  // Nm; linear: N
    double m_dMaxTorque = 0;    // Nm; linear: N
    int m_nRatedSpeed = 0;      // min-1; linear: mm/s
    int m_nMaxSpeed = 0;        // min-1; linear: mm/s
    double m_dInertia = 0;      // 10^-6 kg m2; linear: coil mass, kg
    double m_dPolePitch = 0;    // mm per 180 electrical degrees; 0 for a rotary motor
    int m_nPoles = 0;
    double m_dBackEmf = 0;    // mV/min-1; linear: V/(m/s)
    double m_dResistance = 0; // line resistance, ohm
    double m_dLd = 0;         // mH
    double m_dLq = 0;         // mH
    int m_nLeadAngle0 = 0;
    int m_nLeadAngle1 = 0;
    int m_nLeadAngle2 = 0;
    int m_nCurrentKp = 0;
    int m_nCurrentKi = 0;
    int m_nOffsetAngle = 0; // degrees
    int m_nReserved1 = 0;
    int m_nAdvFunc2 = 0;
    int m_nOverloadBase = 0;    // %
    int m_nOverloadMiddle1 = 0; // %
    int m_nOverloadMiddle2 = 0; // %
    int m_nOverloadTime1 = 0;   // s
    int m_nOverloadTime2 = 0;   // s
    int m_nEncoderType = 0;     // index in the feedback page's type list
    int m_nSingleTurnBits = 0;  // single-turn bits, or counts per turn
    int m_nMultiTurnBits = 0;   // multi-turn bits, or the linear scale's nm
    int m_nReserved2 = 0;       // in the wizard's record: the phase sequence selection
};
