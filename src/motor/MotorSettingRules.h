#pragma once
// The rules of the motor parameter settings dialog, which edits one motor directly as the drive's PnF02 to
// PnF1C and its encoder setting PnE00, PnE04 and PnE07: the values and their limits, the drive image into
// values and back, the encoder setting into the dialog's fields and back, and the entry checks.

#include <cstdint>
#include <string>
#include <vector>

struct MotorParaValues {
    int power = 0;
    double ratedCurrent = 0;
    double maxCurrent = 0;
    double ratedTorque = 0; // Nm; linear: N
    double maxTorque = 0;
    int ratedSpeed = 0;
    int maxSpeed = 0;
    int poles = 0;
    double polePitch = 0;
    double backEmf = 0;
    double resistance = 0;
    double inertia = 0; // 10^-6 kg m2; linear: kg
    int offsetAngle = 0;
    double ld = 0;
    double lq = 0;
    int kp = 0;
    int ki = 0;
    int overloadBase = 0;
    int overloadMiddle = 0;
    int overloadMax = 0;
    int overloadMiddleTime = 0;
    int overloadMaxTime = 0;
};

// PnF02 to PnF1C, 27 registers.
constexpr int kSettingImageFirst = 0xF02;
constexpr int kSettingImageRegs = 27;

namespace MotorSettingRules {

MotorParaValues ValuesFromDrive(const uint16_t image[kSettingImageRegs], bool linear);
// The registers a Write to Drive sends; pnF1C is the drive's PnF1C (its low byte stays, the high byte
// becomes 0x10). A rotary motor's pole pitch is written as 0.
void ValuesToDrive(const MotorParaValues& v, bool linear, uint16_t pnF1C, uint16_t image[kSettingImageRegs]);

// Encoder type codes: 0 reserved, 1 ABZ, 2 ABZ with Hall signals (W2 series); 3 Tamagawa, 4 Nikon, 5 BiSS-C,
// 6 EnDat 2.2 (other series).
struct EncoderFields {
    int typeCode = 0;
    int first = 0;  // edit 2319
    int second = 0; // edit 2321
};
// The combo index of a type code on the series' list, and back.
int ComboIndexOfType(bool w2, int typeCode);
int TypeOfComboIndex(bool w2, int index);

// How the encoder setting is read: at opening, by Load from Drive and the motor kind buttons (which take a
// W2 rotary resolution from PnE07 when PnE01 says the motor is the user's), and by the type change (which
// reads nothing and gives Tamagawa 23/16 outside the nibbles 3 to 8).
enum class EncoderRead { Opening, Load, KindButton, TypeChange };
// The fields from the drive's setting; `fields` supplies what a rule leaves as it is. typeWord is the first
// word of 0xC00E; a type change passes the chosen type in fields.typeCode.
EncoderFields EncoderFromDrive(bool w2, bool linear, EncoderRead how, uint16_t pnE00, uint16_t pnE01,
                               uint16_t pnE04, uint16_t pnE07, int typeWord, EncoderFields fields);

// The encoder setting a Write to Drive (update false) or Update Encoder Setting (update true) sends; the
// fields may be corrected to the range the drive takes (stored back).
struct EncoderSetting {
    uint16_t pnE00;
    uint16_t pnE04;
    uint16_t pnE07;
};
EncoderSetting EncoderToDrive(bool w2, bool linear, bool update, EncoderFields& fields, EncoderSetting drive);

// The entry check of one edit: empty when the text is taken (value set), else the message to show. The text
// must be a number within the field's limits, which keep its register in range (an empty or non-numeric
// text is refused, never read as 0).
struct FieldCheck {
    std::string message;
    double value = 0;
};
// editId 2259..2280, 2319 or 2321.
FieldCheck CheckField(int editId, const std::string& text, bool w2, bool linear);
// What Write to Drive refuses before it writes anything: values that each keep their limits but together
// do not fit the registers or the parameters' ranges (a rated speed beyond its byte in the unit the maximum
// speed sets, a maximum torque beyond PnF06's range in percent of the rated one, a mass or inertia beyond
// PnF0C for the motor kind, any register value outside its parameter's range). Empty: fits.
std::string CheckValuesForDrive(const MotorParaValues& values, bool linear);
// The text of a stored value in its field's format.
std::string FieldText(int editId, double value);

} // namespace MotorSettingRules
