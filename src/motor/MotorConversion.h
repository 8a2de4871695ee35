#pragma once
// The conversion between a motor's data (CMotorPara) and the drive's 34 motor parameters, in both
// directions, and the checks of the wizard's pages. Pure arithmetic: products and quotients in double
// precision, in whole units of each register (a value given to the unit is kept); the checks keep every
// value within what its register holds.

#include "motor/CMotorPara.h"
#include "motor/MotorParamTable.h"
#include "params/ParaValueText.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

using MotorParamValues = std::array<uint16_t, kMotorParamCount>;

// The texts of the motor data page (page 1) and the overload page (page 2), as the engineer left them.
struct MotorDataTexts {
    std::string model;
    std::string power, ratedCurrent, maxCurrent, ratedTorque, maxTorque, ratedSpeed, maxSpeed;
    std::string poles, polePitch, backEmf, resistance, inertia, offsetAngle, lq, ld, kp, ki;
    std::string overloadBase, overloadMiddle1, overloadMiddle2, overloadTime1, overloadTime2;
};

namespace MotorConversion {

// The drive's parameters into motor data (the wizard's opening): every field but the model name, the lead
// angles, the reserved fields, the advanced function word and the encoder fields.
void ParametersToMotor(const MotorParamValues& para, bool linear, CMotorPara& motor);

// The pages' texts into the motor record: the numeric fields of both pages (the model name included), and
// the lead angles, reserved fields and advanced function word set to 0.
void ReadMotorTexts(const MotorDataTexts& texts, CMotorPara& motor);

// The new values of rows 1 and 4 to 33 from the motor record and the drive's values; rows 0, 2 and 3 (the
// encoder) are the caller's. `after` starts as a copy of `before`.
MotorParamValues MotorToParameters(const CMotorPara& motor, bool linear, const MotorParamValues& before);

// The range of a row's parameter in the loaded definitions (what its register holds without them).
ParaText::Limits RowLimits(int row);
// The largest number an edit may hold for a row written as the number times perUnit (PnF07 holds a current
// in 0.1 A: perUnit 10): the top of the row's range, in the edit's unit.
double RowUpper(int row, double perUnit);
// The first of the rows whose value lies outside its parameter's range in the loaded definitions, as that
// parameter's range message; empty when every one lies within.
std::string CheckRowRanges(const MotorParamValues& values, std::span<const int> rows);
// Every row of the table, for the check of a whole conversion.
std::span<const int> AllRows();

// The first failing check of the motor data page, as the message to show; empty when the page may be left.
// userLibrary: the motor is to be stored in the user motor library, whose lines cannot hold a comma. Every
// edit must hold a number (a whole one where the record keeps an int) within its lower limit and within
// what its register holds, so the conversion never cuts, wraps or spills a value into a neighbouring byte;
// and every value the page gives a parameter must lie within that parameter's range in the definitions.
// field, when given, receives the text of the edit that failed (a member of texts), or null when the message
// names no one edit, so that the page selects that edit again.
std::string CheckMotorTexts(const MotorDataTexts& texts, bool linear, bool userLibrary,
                            const std::string** field = nullptr);
// The same for the overload page's five edits.
std::string CheckOverloadTexts(const MotorDataTexts& texts, const std::string** field = nullptr);
// The feedback page's two numbers: whole numbers a register can hold (a W2 rotary resolution goes to PnE07
// as it stands). field: as above, first or second.
std::string CheckFeedbackTexts(const std::string& first, const std::string& second,
                               const std::string** field = nullptr);

// The offset angle a stored motor holds (the drive's PnF14 when `model` is empty, else the motor library's
// entry of that model), named when it lies outside what the engineer may enter; empty when it lies within.
// The motor is shown as stored all the same: only Next refuses the angle, as it refuses a typed one.
std::string StoredOffsetAngleNote(int angle, const std::string& model);

// The page's edits of a motor record, in the formats the pages show them.
MotorDataTexts MotorToTexts(const CMotorPara& motor);

} // namespace MotorConversion
