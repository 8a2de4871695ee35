// The rules of the motor parameter settings dialog: the drive image into values and back, the encoder
// setting into the dialog's fields and back, and the entry checks.

#include "motor/MotorParamTable.h"
#include "motor/MotorSettingRules.h"
#include "shell/Globals.h"

#include <gtest/gtest.h>
#include <map>

using namespace MotorSettingRules;

namespace {
uint16_t& At(uint16_t* image, int row) {
    return image[row - kRowPnF02];
}
} // namespace

TEST(MotorSettingRules, DriveImageIntoValues) {
    uint16_t image[kSettingImageRegs] = {};
    At(image, kRowPnF02) = 1500;
    At(image, kRowPnF0E) = 0x0001;
    At(image, kRowPnF03) = 0x1E0A;
    EXPECT_EQ(ValuesFromDrive(image, false).power, 15000);
    EXPECT_EQ(ValuesFromDrive(image, false).ratedSpeed, 1000);
    EXPECT_EQ(ValuesFromDrive(image, false).maxSpeed, 3000);
    At(image, kRowPnF0E) = 0xFF00;
    EXPECT_EQ(ValuesFromDrive(image, false).ratedSpeed, 100);
    EXPECT_EQ(ValuesFromDrive(image, false).maxSpeed, 300);
    At(image, kRowPnF05) = 5;
    At(image, kRowPnF18) = 0x00FF;
    EXPECT_DOUBLE_EQ(ValuesFromDrive(image, true).ratedTorque, 0.5);
}

TEST(MotorSettingRules, ValuesIntoTheDriveImage) {
    const struct {
        const char* name;
        bool linear;
        double torque;
        int maxSpeed;
        uint16_t f05, f18low, f0eHigh, f16;
    } cases[] = {
        {"700 Nm", false, 700, 3000, 7000, 1, 0, 1200},
        {"6600 Nm", false, 6600, 3000, 6600, 2, 0, 1200},
        {"6.5 Nm", false, 6.5, 3000, 650, 0, 0, 1200},
        {"speed 999", false, 6.5, 999, 650, 0, 0xFF, 2000},
        {"linear 0.5 N", true, 0.5, 3000, 5, 0xFF, 0, 1200},
    };
    for (const auto& c : cases) {
        MotorParaValues v;
        v.ratedTorque = c.torque;
        v.maxTorque = c.torque * 3;
        v.ratedSpeed = 500;
        v.maxSpeed = c.maxSpeed;
        v.polePitch = 12.5;
        v.overloadMiddle = 150;
        v.overloadBase = 100;
        uint16_t image[kSettingImageRegs] = {};
        ValuesToDrive(v, c.linear, 0x0C03, image);
        EXPECT_EQ(At(image, kRowPnF05), c.f05) << c.name;
        EXPECT_EQ(At(image, kRowPnF18) & 0xFF, c.f18low) << c.name;
        EXPECT_EQ(At(image, kRowPnF0E) >> 8, c.f0eHigh) << c.name;
        EXPECT_EQ(At(image, kRowPnF16), c.f16) << c.name;
        EXPECT_EQ(At(image, kRowPnF06), 300) << c.name;
        EXPECT_EQ(At(image, kRowPnF19), 3940) << c.name;
        EXPECT_EQ(At(image, kRowPnF1C), 0x1003) << c.name;
        EXPECT_EQ(At(image, kRowPnF15), c.linear ? 125 : 0) << c.name;
        EXPECT_EQ(At(image, kRowPnF03), c.maxSpeed < 1000 ? 50 + 99 * 256 : 5 + 30 * 256) << c.name;
    }
    MotorParaValues zero;
    uint16_t image[kSettingImageRegs] = {};
    ValuesToDrive(zero, false, 0, image);
    EXPECT_EQ(At(image, kRowPnF06), 0) << "no rated torque, no ratio";
}

TEST(MotorSettingRules, EncoderSettingIntoFields) {
    const struct {
        const char* name;
        bool w2, linear;
        EncoderRead how;
        uint16_t e00, e01, e04, e07;
        int typeWord;
        EncoderFields want;
    } cases[] = {
        {"W1 nibble 3 Tamagawa", false, false, EncoderRead::Opening, 0x3000, 0x2000, 0, 0, 1, {3, 17, 16}},
        {"W1 nibble 8 Nikon", false, false, EncoderRead::Opening, 0x8000, 0x2000, 0, 0, 1, {4, 17, 16}},
        {"W1 nibble 0 BiSS", false, false, EncoderRead::Opening, 0x0000, 0x2000, 0x23, 0, 1, {5, 20, 12}},
        {"W1 nibble 9 Tamagawa no entry",
         false,
         false,
         EncoderRead::Opening,
         0x9000,
         0x2000,
         0,
         0,
         0x30,
         {3, 7, 8}},
        {"button: Tamagawa 23/16 outside",
         false,
         false,
         EncoderRead::KindButton,
         0x9000,
         0x2000,
         0,
         0,
         0x30,
         {3, 23, 16}},
        {"W bits 7 EnDat linear",
         false,
         true,
         EncoderRead::Opening,
         0x1000,
         0x2000,
         0x03,
         50,
         0x70,
         {6, 20, 200}},
        {"W bits 0 reserved", false, false, EncoderRead::Opening, 0x5000, 0x2000, 0x03, 50, 0x00, {0, 7, 8}},
        {"W2 rotary hall at opening",
         true,
         false,
         EncoderRead::Opening,
         0x1000,
         0x2000,
         0,
         8192,
         1,
         {1, 2500, 8}},
        {"W2 rotary hall loaded", true, false, EncoderRead::Load, 0x1000, 0x2000, 0, 8192, 1, {1, 8192, 8}},
        {"W2 rotary hall, maker's", true, false, EncoderRead::Load, 0x1000, 0x1000, 0, 8192, 1, {1, 2500, 8}},
        {"W2 linear", true, true, EncoderRead::Opening, 0x0000, 0x2000, 0, 200, 1, {0, 7, 50}},
    };
    for (const auto& c : cases) {
        const EncoderFields got =
            EncoderFromDrive(c.w2, c.linear, c.how, c.e00, c.e01, c.e04, c.e07, c.typeWord, {9, 7, 8});
        EXPECT_EQ(got.typeCode, c.want.typeCode) << c.name;
        EXPECT_EQ(got.first, c.want.first) << c.name;
        EXPECT_EQ(got.second, c.want.second) << c.name;
    }
}

TEST(MotorSettingRules, FieldsIntoTheEncoderSetting) {
    EncoderFields tamagawa{3, 17, 0};
    EXPECT_EQ(EncoderToDrive(false, false, false, tamagawa, {0x0123, 0xAB45, 9}).pnE00, 0x3123);
    EncoderFields biss{5, 20, 12};
    const EncoderSetting b = EncoderToDrive(false, false, false, biss, {0x6123, 0xAB45, 9});
    EXPECT_EQ(b.pnE00, 0x0123);
    EXPECT_EQ(b.pnE04, 0xAB23);
    EXPECT_EQ(b.pnE07, 0);
    EncoderFields endat{6, 50, 20};
    const EncoderSetting e = EncoderToDrive(false, false, false, endat, {0x6123, 0xAB45, 9});
    EXPECT_EQ(e.pnE00, 0x1123);
    EXPECT_EQ(endat.first, 17) << "corrected and kept";
    EXPECT_EQ(endat.second, 10);
    EncoderFields nikon{4, 20, 0};
    EXPECT_EQ(EncoderToDrive(false, false, true, nikon, {0x0123, 0xAB45, 9}).pnE04, 0xAB00)
        << "the update clears the low byte";
    EncoderFields w2Linear{1, 0, 50};
    const EncoderSetting w = EncoderToDrive(true, true, false, w2Linear, {0x0123, 0xAB45, 9});
    EXPECT_EQ(w.pnE00, 0x1123);
    EXPECT_EQ(w.pnE07, 200);
    EXPECT_EQ(w.pnE04, 0xAB45);
}

TEST(MotorSettingRules, EntryChecks) {
    g_strLanguage = "English";
    EXPECT_EQ(CheckField(2259, "2.5", false, false).message, "The input value should be an integer.");
    EXPECT_EQ(CheckField(2260, "2.5", false, false).message, "");
    EXPECT_DOUBLE_EQ(CheckField(2260, "2.5", false, false).value, 2.5);
    EXPECT_EQ(CheckField(2259, "70000", false, false).message, "Input value range from 0 to 65535 .");
    EXPECT_EQ(CheckField(2321, "0", false, false).message, "") << "rotary multi-turn may be 0";
    EXPECT_EQ(CheckField(2321, "5", false, false).message,
              "Input value range from 10 to 32, or equal to zero.");
    EXPECT_EQ(CheckField(2319, "", false, false).message, "Input value range from 17 to 48 .");
    EXPECT_EQ(CheckField(2319, "100", true, false).message, "Input value range from 180 to 16384 .");
    g_strLanguage = "Chinese";
    EXPECT_EQ(CheckField(2271, "400", false, false).message, "输入的电机磁极偏移角度应在0~359之间!");
    EXPECT_EQ(CheckField(2267, "300", false, true).message, "输入的直线电机磁极距值应在0.00~255.00之间!");
    EXPECT_EQ(FieldText(2269, 1.25), "1.25");
    EXPECT_EQ(FieldText(2259, 400), "400");
    g_strLanguage = "English";
}

// Typed text in the settings dialog: the message that refuses it, or the word its register receives.
// Limits, empty and non-numeric entries, values beyond 16 and 32 bits.
TEST(MotorSettingRules, TypedTextGivesTheWordOrARefusal) {
    g_strLanguage = "English";
    const struct {
        int edit;
        const char* text;
        bool linear;
        const char* message; // empty: accepted
        int row;
        uint16_t word;
    } cases[] = {
        {2273, "0.29", false, "", kRowPnF0D, 29},
        {2272, "4.35", false, "", kRowPnF0A, 435},
        {2262, "2.01", false, "", kRowPnF05, 201},
        {2260, "6553.5", false, "", kRowPnF07, 65535},
        {2260, "6553.51", false, "Input value range from 0.00 to 6553.50 .", 0, 0},
        {2260, "-1", false, "Input value range from 0.00 to 6553.50 .", 0, 0},
        {2268, "6553.6", false, "Input value range from 0.00 to 6553.50 .", 0, 0},
        {2269, "131.07", false, "", kRowPnF0B, 65535},
        {2269, "70000", false, "Input value range from 0.000 to 131.070 .", 0, 0},
        {2273, "655.36", false, "Input value range from 0.00 to 655.35 .", 0, 0},
        {2270, "655350", false, "", kRowPnF0C, 65535},
        {2270, "6553.5", true, "", kRowPnF0C, 65535},
        {2270, "6553.6", true, "Input value range from 0.00 to 6553.50 .", 0, 0},
        {2274, "65535", false, "", kRowPnF10, 65535},
        {2274, "65536", false, "Input value range from 0 to 65535 .", 0, 0},
        {2275, "4294967296", false, "Input value range from 0 to 65535 .", 0, 0},
        {2276, "115", false, "", kRowPnF19, 115},
        {2276, "116", false, "Input value range from 0 to 115 .", 0, 0},
        {2279, "2550", false, "", kRowPnF1B, 255},
        {2279, "2551", false, "Input value range from 0 to 2550 .", 0, 0},
        {2265, "10001", false, "Input value range from 0 to 10000 .", 0, 0},
        {2276, "", false, "Input value range from 0 to 115 .", 0, 0},
        {2321, "", false, "Input value range from 10 to 32, or equal to zero.", 0, 0},
        {2273, "abc", false, "Input value range from 0.00 to 655.35 .", 0, 0},
        {2259, "12W", false, "Input value range from 0 to 65535 .", 0, 0},
        {2259, "1e10", false, "Input value range from 0 to 65535 .", 0, 0},
        {2274, "12.5", false, "The input value should be an integer.", 0, 0},
    };
    for (const auto& c : cases) {
        const FieldCheck check = CheckField(c.edit, c.text, false, c.linear);
        EXPECT_EQ(check.message, c.message) << c.edit << " " << c.text;
        if (!check.message.empty() || *c.message)
            continue;
        MotorParaValues v;
        v.maxSpeed = 3000;
        const std::map<int, double MotorParaValues::*> doubles = {
            {2260, &MotorParaValues::ratedCurrent}, {2262, &MotorParaValues::ratedTorque},
            {2269, &MotorParaValues::resistance},   {2270, &MotorParaValues::inertia},
            {2272, &MotorParaValues::lq},           {2273, &MotorParaValues::ld}};
        const std::map<int, int MotorParaValues::*> ints = {{2274, &MotorParaValues::kp},
                                                            {2276, &MotorParaValues::overloadBase},
                                                            {2279, &MotorParaValues::overloadMiddleTime}};
        if (doubles.count(c.edit))
            v.*doubles.at(c.edit) = check.value;
        else
            v.*ints.at(c.edit) = static_cast<int>(check.value);
        EXPECT_EQ(CheckValuesForDrive(v, c.linear), "") << c.edit << " " << c.text;
        uint16_t image[kSettingImageRegs] = {};
        ValuesToDrive(v, c.linear, 0, image);
        EXPECT_EQ(At(image, c.row), c.word) << c.edit << " " << c.text;
    }
}

TEST(MotorSettingRules, ValuesThatTogetherDoNotFitAreRefusedBeforeWriting) {
    g_strLanguage = "English";
    MotorParaValues v;
    v.ratedSpeed = 3000;
    v.maxSpeed = 999;
    EXPECT_EQ(CheckValuesForDrive(v, false), "Input value range from 0 to 2559 .")
        << "rated speed in 10 min-1";
    v.ratedSpeed = 2559;
    EXPECT_EQ(CheckValuesForDrive(v, false), "");
    // PnF06 takes the maximum in whole percent of the rated one within its range, 0～800.
    v.ratedTorque = 0.01;
    v.maxTorque = 1000;
    EXPECT_EQ(CheckValuesForDrive(v, false),
              "The maximum torque (force) must not exceed 800 % of the rated one.");
    v.ratedTorque = 1.27;
    v.maxTorque = 10.18;
    EXPECT_EQ(CheckValuesForDrive(v, false),
              "The maximum torque (force) must not exceed 800 % of the rated one.");
    v.maxTorque = 10.17;
    EXPECT_EQ(CheckValuesForDrive(v, false), "");
    // A value each field lets through but its parameter's range does not is refused before the first write.
    v.offsetAngle = 361;
    EXPECT_EQ(CheckValuesForDrive(v, false),
              "Parameter PnF14: the value 361 is outside its range 0\xEF\xBD\x9E"
              "360");
    v.offsetAngle = 0;
    v.maxTorque = 1000;
    v.ratedTorque = 0;
    EXPECT_EQ(CheckValuesForDrive(v, false), "The rated torque (force) must not be 0.");
    v.maxTorque = 0;
    v.inertia = 655350;
    EXPECT_EQ(CheckValuesForDrive(v, false), "");
    EXPECT_EQ(CheckValuesForDrive(v, true), "Input value range from 0.00 to 6553.50 .")
        << "a rotary inertia kept when the kind became linear";
}
