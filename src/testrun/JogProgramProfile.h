#pragma once
// The speed profile of a JOG program as the program JOG dialog draws it: each movement waits, accelerates,
// runs at the set speed and decelerates (a trapezoid), or, when the travel is too short to reach the speed,
// accelerates and decelerates at once (a triangle). Times in ms, speeds in the speed parameter's unit.

#include <cstdint>
#include <vector>

struct JogProgramConditions {
    int64_t travel = 0;          // Pn531, reference units per movement
    int speed = 0;               // Pn533 (Pn585 for a linear motor); already divided by 10 for motor kind 8
    int accTime = 0;             // Pn534, ms
    int waitTime = 0;            // Pn535, ms
    int moveCount = 0;           // Pn536; 0 = endless, drawn as one
    int pattern = 0;             // Pn530
    int64_t gearNumerator = 0;   // Pn20E; 0 = use the pulses per unit
    int64_t gearDenominator = 0; // Pn210
    int64_t pulsesPerUnit = 0;   // 0xC022: pulses per revolution, or per mm for a linear motor
    int motorKind = 0;           // 4 = linear
};

struct JogProgramProfile {
    std::vector<double> times;
    std::vector<double> speeds;
    int runCommand = 2; // re-sent while running: 3 for an odd pattern, 2 otherwise
    int totalTime = 0;  // the last time, rounded
};

// False (and an empty profile) when the conditions give no motion to compute: a gear denominator, pulses
// per unit, speed or acceleration time of 0.
bool BuildJogProgramProfile(const JogProgramConditions& c, JogProgramProfile* profile);

// The motor's maximum speed, mantissa x 10^exponent truncated (the exponent is a signed word), within int.
int MaxMotorSpeed(uint16_t mantissa, uint16_t exponent);
