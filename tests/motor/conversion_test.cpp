// The motor record and the drive's 34 motor parameters: value texts, the conversion both ways, the page
// checks and the encoder codes.

#include "common/ShippedParameters.h"
#include "motor/EncoderSettings.h"
#include "motor/MotorConversion.h"
#include "motor/MotorValueText.h"
#include "shell/Globals.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace MotorConversion;

namespace {

// The checks read the parameters' ranges from the loaded definitions, as the program has them.
class ShippedParametersEnvironment : public testing::Environment {
public:
    void SetUp() override { LoadShippedParameters(); }
    void TearDown() override { CKorvexParaManger::DeleteInstance(); }
};
const testing::Environment* const kShippedParameters =
    testing::AddGlobalTestEnvironment(new ShippedParametersEnvironment);

class LanguageScope {
public:
    explicit LanguageScope(const char* language) : m_saved(g_strLanguage) { g_strLanguage = language; }
    ~LanguageScope() { g_strLanguage = m_saved; }

private:
    std::string m_saved;
};

CMotorPara RotaryExample() {
    CMotorPara m;
    m.m_nPower = 400;
    m.m_dRatedCurrent = 2.5;
    m.m_dMaxCurrent = 7.5;
    m.m_dRatedTorque = 1.27;
    m.m_dMaxTorque = 3.8;
    m.m_nRatedSpeed = 3000;
    m.m_nMaxSpeed = 5000;
    m.m_dInertia = 0.42;
    m.m_nPoles = 8;
    m.m_dBackEmf = 26.5;
    m.m_dResistance = 2.2;
    m.m_dLd = 4.2;
    m.m_dLq = 4.5;
    m.m_nCurrentKp = 1200;
    m.m_nCurrentKi = 40;
    m.m_nOffsetAngle = 30;
    m.m_nOverloadBase = 100;
    m.m_nOverloadMiddle1 = 200;
    m.m_nOverloadMiddle2 = 300;
    m.m_nOverloadTime1 = 10;
    m.m_nOverloadTime2 = 3;
    return m;
}

MotorDataTexts GoodRotaryTexts() {
    MotorDataTexts t = MotorToTexts(RotaryExample());
    t.model = "KM-04A";
    return t;
}

} // namespace

TEST(MotorValueText, RowsShowHexOrDecimalAndReadBack) {
    EXPECT_EQ(MotorText::ValueText(kRowPnE01, 0x2000), "2000H");
    EXPECT_EQ(MotorText::ValueText(kRowPnE01, 0x5), "0005H");
    EXPECT_EQ(MotorText::ValueText(kRowPnE00, 0xABC), "0ABCH");
    EXPECT_EQ(MotorText::ValueText(kRowPnE00, 0), "0000H");
    EXPECT_EQ(MotorText::ValueText(kRowPnF02, 1200), "1200");
    EXPECT_EQ(MotorText::ValueText(kRowPnF02, 65535), "65535");
    const struct {
        const char* text;
        uint32_t value;
    } back[] = {{"1A2BH", 0x1A2B}, {"1a2bh", 0x1A2B}, {"300", 300}, {" 42xyz", 42}, {"", 0}, {"H", 0}};
    for (const auto& c : back)
        EXPECT_EQ(MotorText::ParseValueText(c.text), c.value) << c.text;
    EXPECT_TRUE(MotorText::IsHexForm("0190H"));
    EXPECT_FALSE(MotorText::IsHexForm("190H"));
    EXPECT_FALSE(MotorText::IsHexForm("400"));
}

TEST(MotorValueText, NumbersIgnoreTheLocaleAndReadLikeTheCLibrary) {
    EXPECT_EQ(MotorText::LeadingInt("  -12ab"), -12);
    EXPECT_EQ(MotorText::LeadingInt("0.5"), 0);
    EXPECT_EQ(MotorText::LeadingInt("x1"), 0);
    EXPECT_DOUBLE_EQ(MotorText::LeadingDouble(" 2.5A"), 2.5);
    EXPECT_DOUBLE_EQ(MotorText::LeadingDouble(".5"), 0.5);
    EXPECT_DOUBLE_EQ(MotorText::LeadingDouble("-1.7"), -1.7);
    EXPECT_DOUBLE_EQ(MotorText::LeadingDouble("abc"), 0);
    EXPECT_EQ(MotorText::Fixed(1.25, 3), "1.250");
    EXPECT_EQ(MotorText::Fixed(2.5, 1), "2.5");
    EXPECT_EQ(MotorText::Fixed(2.5, 6), "2.500000");
}

TEST(MotorValueText, GuardedNumbers) {
    LanguageScope english("English");
    const struct {
        const char* text;
        bool number;
        double value;
    } numbers[] = {{"2.5", true, 2.5}, {" 42 ", true, 42}, {"-0.5", true, -0.5},
                   {"", false, 0},     {"abc", false, 0},  {"4.2mH", false, 0},
                   {"1,5", false, 0},  {"--1", false, 0},  {"1e999", false, 0}};
    for (const auto& c : numbers) {
        double v = 0;
        EXPECT_EQ(MotorText::ParseNumber(c.text, v), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(MotorText::TruncInt(1e10), 0) << "beyond int: no undefined conversion";
    EXPECT_EQ(MotorText::TruncInt(-2.7), -2);
    EXPECT_EQ(MotorText::TruncInt(std::nan("")), 0);
    EXPECT_EQ(MotorText::Units16(65535.4), 65535);
    EXPECT_EQ(MotorText::Units16(70000), 65535) << "held, never wrapped";
    EXPECT_EQ(MotorText::Units16(-3), 0);
    uint16_t w = 0;
    EXPECT_TRUE(MotorText::ParseRegisterText("1a2bh", w));
    EXPECT_EQ(w, 0x1A2B);
    EXPECT_TRUE(MotorText::ParseRegisterText("65535", w));
    EXPECT_FALSE(MotorText::ParseRegisterText("65536", w));
    EXPECT_FALSE(MotorText::ParseRegisterText("11170H", w));
    EXPECT_FALSE(MotorText::ParseRegisterText("12x", w));
    EXPECT_FALSE(MotorText::ParseRegisterText("", w));
    EXPECT_FALSE(MotorText::ParseRegisterText("-1", w));
    EXPECT_EQ(CheckFeedbackTexts("23", "16"), "");
    EXPECT_EQ(CheckFeedbackTexts("65536", "0"),
              "The encoder settings must be whole numbers from 0 to 65535.");
    EXPECT_EQ(CheckFeedbackTexts("17", ""), "The encoder settings must be whole numbers from 0 to 65535.");
}

TEST(MotorParamTable, RowsAddressTheirRegisters) {
    EXPECT_EQ(MotorParamAddress(0), 0xE00);
    EXPECT_EQ(MotorParamAddress(kRowPnF02), 0xF02);
    EXPECT_EQ(MotorParamAddress(33), 0xF1F);
    for (int row = 1; row < kMotorParamCount; ++row)
        EXPECT_LT(MotorParamAddress(row - 1), MotorParamAddress(row)) << "rows run in register order";
    EXPECT_EQ(ParamNumberAddress("PnE07"), 0xE07);
    EXPECT_EQ(ParamNumberAddress("Pn"), -1);
}

TEST(MotorRecord, ACopyCarriesEveryFieldAndCopyNumbersKeepsTheName) {
    CMotorPara a = RotaryExample();
    a.m_strModel = "A";
    a.m_nReserved1 = 7;
    a.m_nReserved2 = 3;
    a.m_nAdvFunc2 = 9;
    const CMotorPara copy = a;
    EXPECT_EQ(copy, a);
    CMotorPara b;
    b.m_strModel = "B";
    b.CopyNumbers(a);
    EXPECT_EQ(b.m_strModel, "B");
    b.m_strModel = "A";
    EXPECT_EQ(b, a);
}

TEST(MotorConversion, RotaryExampleGivesTheDriveValues) {
    MotorParamValues before{};
    before[kRowPnE01] = 0x1234;
    const MotorParamValues a = MotorToParameters(RotaryExample(), false, before);
    EXPECT_EQ(a[kRowPnE01], 0x2234);
    EXPECT_EQ(a[kRowPnF02], 400);
    EXPECT_EQ(a[kRowPnF03], 0x321E);
    EXPECT_EQ(a[kRowPnF04], 0x080A);
    EXPECT_EQ(a[kRowPnF05], 127);
    EXPECT_EQ(a[kRowPnF06], 299);
    EXPECT_EQ(a[kRowPnF07], 25);
    EXPECT_EQ(a[kRowPnF08], 75);
    EXPECT_EQ(a[kRowPnF09], 265);
    EXPECT_EQ(a[kRowPnF0A], 450);
    EXPECT_EQ(a[kRowPnF0B], 1100);
    EXPECT_EQ(a[kRowPnF0C], 4);
    EXPECT_EQ(a[kRowPnF0D], 420);
    EXPECT_EQ(a[kRowPnF0E], 0);
    EXPECT_EQ(a[kRowPnF10], 1200);
    EXPECT_EQ(a[kRowPnF12], 1200);
    EXPECT_EQ(a[kRowPnF11], 40);
    EXPECT_EQ(a[kRowPnF13], 40);
    EXPECT_EQ(a[kRowPnF14], 30);
    EXPECT_EQ(a[kRowPnF15], 0);
    EXPECT_EQ(a[kRowPnF16], 1200);
    EXPECT_EQ(a[kRowPnF17], 30);
    EXPECT_EQ(a[kRowPnF18], 0xFF00);
    EXPECT_EQ(a[kRowPnF19], 20 * 256 + 100);
    EXPECT_EQ(a[kRowPnF1A], 300);
    EXPECT_EQ(a[kRowPnF1B], 1 + 3 * 256);
    EXPECT_EQ(a[kRowPnF1C], 0x1000) << "the drive's PnE01 was not the user's";
}

TEST(MotorConversion, LaddersAndExponents) {
    const struct {
        const char* name;
        bool linear;
        int power, rated, max;
        double torque, inertia;
        uint16_t f02, f03, f05, f0c, f0e, f16, f18;
    } cases[] = {
        {"slow speeds", false, 400, 500, 999, 1.27, 0.42, 400, 50 + 99 * 256, 127, 4, 0xFF00, 2000, 0xFF00},
        {"speed 1000", false, 400, 500, 1000, 1.27, 0.42, 400, 5 + 10 * 256, 127, 4, 0, 1200, 0xFF00},
        {"big power", false, 70000, 3000, 5000, 1.27, 5, 7000, 0x321E, 127, 5, 1, 1200, 0},
        {"torque 655.35", false, 400, 3000, 5000, 655.35, 5, 400, 0x321E, 6553, 5, 0, 1200, 1},
        {"torque 700", false, 400, 3000, 5000, 700, 5, 400, 0x321E, 7000, 5, 0, 1200, 1},
        {"torque 6600", false, 400, 3000, 5000, 6600, 5, 400, 0x321E, 6600, 5, 0, 1200, 2},
        {"inertia 70000", false, 400, 3000, 5000, 1, 70000, 400, 0x321E, 100, 7000, 0, 1200, 0x0100},
        {"inertia 1e8", false, 400, 3000, 5000, 1, 1e8, 400, 0x321E, 100, 10000, 0, 1200, 0x0400},
        {"linear mass 0.005", true, 400, 3000, 5000, 10, 0.005, 400, 0x321E, 10, 5, 0, 1200, 0xFF00},
        {"linear force 0.5", true, 400, 3000, 5000, 0.5, 1, 400, 0x321E, 5, 100, 0, 1200, 0x00FF},
        {"linear force 70000", true, 400, 3000, 5000, 70000, 1, 400, 0x321E, 7000, 100, 0, 1200, 0x0001},
    };
    for (const auto& c : cases) {
        CMotorPara m = RotaryExample();
        m.m_nPower = c.power;
        m.m_nRatedSpeed = c.rated;
        m.m_nMaxSpeed = c.max;
        m.m_dRatedTorque = c.torque;
        m.m_dInertia = c.inertia;
        const MotorParamValues a = MotorToParameters(m, c.linear, {});
        EXPECT_EQ(a[kRowPnF02], c.f02) << c.name;
        EXPECT_EQ(a[kRowPnF03], c.f03) << c.name;
        EXPECT_EQ(a[kRowPnF05], c.f05) << c.name;
        EXPECT_EQ(a[kRowPnF0C], c.f0c) << c.name;
        EXPECT_EQ(a[kRowPnF0E], c.f0e) << c.name;
        EXPECT_EQ(a[kRowPnF16], c.f16) << c.name;
        EXPECT_EQ(a[kRowPnF18], c.f18) << c.name;
    }
}

TEST(MotorConversion, UserDriveKeepsItsPhaseSequence) {
    MotorParamValues before{};
    before[kRowPnE01] = 0x2345;
    before[kRowPnF1C] = 0x0C01;
    before[kRowPnF1D] = 77;
    const MotorParamValues a = MotorToParameters(RotaryExample(), false, before);
    EXPECT_EQ(a[kRowPnE01], 0x2345);
    EXPECT_EQ(a[kRowPnF1C], 0x0C01);
    EXPECT_EQ(a[kRowPnF1D], 0) << "lead angles come from the record";
}

TEST(MotorConversion, DriveValuesIntoMotorData) {
    MotorParamValues p{};
    p[kRowPnF02] = 123;
    p[kRowPnF0E] = 0xFFFE; // power exponent -2, speed exponent -1
    p[kRowPnF03] = 0x321E;
    p[kRowPnF05] = 127;
    p[kRowPnF06] = 299;
    p[kRowPnF18] = 0xFF00;
    p[kRowPnF0C] = 4;
    p[kRowPnF04] = 0x080A;
    p[kRowPnF07] = 25;
    p[kRowPnF0B] = 1100;
    p[kRowPnF19] = 20 * 256 + 100;
    p[kRowPnF1B] = 1 + 3 * 256;
    CMotorPara m;
    ParametersToMotor(p, false, m);
    EXPECT_EQ(m.m_nPower, 1) << "123 x 10^-2 truncated";
    EXPECT_EQ(m.m_nRatedSpeed, 300);
    EXPECT_EQ(m.m_nMaxSpeed, 500);
    EXPECT_DOUBLE_EQ(m.m_dRatedTorque, 1.27);
    EXPECT_NEAR(m.m_dMaxTorque, 3.7973, 1e-9);
    EXPECT_NEAR(m.m_dInertia, 0.4, 1e-12);
    EXPECT_EQ(m.m_nPoles, 8);
    EXPECT_DOUBLE_EQ(m.m_dRatedCurrent, 2.5);
    EXPECT_DOUBLE_EQ(m.m_dResistance, 2.2);
    EXPECT_EQ(m.m_nOverloadBase, 100);
    EXPECT_EQ(m.m_nOverloadMiddle1, 200);
    EXPECT_EQ(m.m_nOverloadTime1, 10);
    EXPECT_EQ(m.m_nOverloadTime2, 3);
    p[kRowPnF14] = 0xFFFB;
    ParametersToMotor(p, false, m);
    EXPECT_EQ(m.m_nOffsetAngle, 65531) << "PnF14 is shown as the drive holds it";

    p[kRowPnF18] = 0x0002; // torque exponent 2 on a rotary motor: PnF05 x 1
    ParametersToMotor(p, false, m);
    EXPECT_DOUBLE_EQ(m.m_dRatedTorque, 127);
    p[kRowPnF18] = 0x00FF; // linear force in tenths of a newton
    p[kRowPnF05] = 5;
    ParametersToMotor(p, true, m);
    EXPECT_DOUBLE_EQ(m.m_dRatedTorque, 0.5);
}

TEST(MotorConversion, RoundTripThroughTheDriveKeepsTheMotor) {
    const CMotorPara m = RotaryExample();
    CMotorPara back;
    ParametersToMotor(MotorToParameters(m, false, {}), false, back);
    EXPECT_EQ(back.m_nPower, m.m_nPower);
    EXPECT_EQ(back.m_nRatedSpeed, m.m_nRatedSpeed);
    EXPECT_EQ(back.m_nMaxSpeed, m.m_nMaxSpeed);
    EXPECT_DOUBLE_EQ(back.m_dRatedTorque, m.m_dRatedTorque);
    EXPECT_EQ(back.m_nPoles, m.m_nPoles);
    EXPECT_DOUBLE_EQ(back.m_dBackEmf, m.m_dBackEmf);
    EXPECT_DOUBLE_EQ(back.m_dLd, m.m_dLd);
    EXPECT_EQ(back.m_nOverloadMiddle2, m.m_nOverloadMiddle2);
}

TEST(MotorDataCheck, FirstFailingRowGivesItsMessage) {
    LanguageScope english("English");
    EXPECT_EQ(CheckMotorTexts(GoodRotaryTexts(), false, false), "");
    const struct {
        const char* name;
        bool linear;
        void (*edit)(MotorDataTexts&);
        const char* message;
    } cases[] = {
        {"empty model", false, [](MotorDataTexts& t) { t.model.clear(); },
         "Please enter the motor model name."},
        {"prompt as model", false, [](MotorDataTexts& t) { t.model = "Enter motor model"; },
         "Please enter the motor model name."},
        {"one pole", false, [](MotorDataTexts& t) { t.poles = "1"; },
         "Please enter the motor poles parameter."},
        {"offset 360", false, [](MotorDataTexts& t) { t.offsetAngle = "360"; },
         "The offset angle must lie between 0 and 359."},
        {"empty Ld", false, [](MotorDataTexts& t) { t.ld.clear(); }, "Please enter the motor Ld parameter."},
        {"linear force 0.5", true,
         [](MotorDataTexts& t) {
             t.ratedTorque = "0.5";
             t.polePitch = "12";
         },
         "Please enter the motor continuous force parameter."},
        {"small Kp", false, [](MotorDataTexts& t) { t.kp = "799"; },
         "Please enter the current loop gain parameters."},
    };
    for (const auto& c : cases) {
        MotorDataTexts t = GoodRotaryTexts();
        c.edit(t);
        EXPECT_EQ(CheckMotorTexts(t, c.linear, false), c.message) << c.name;
    }
    MotorDataTexts t = GoodRotaryTexts();
    t.inertia = "0.1";
    t.ratedTorque = "0.5";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "") << "0.1 inertia and 0.5 Nm pass";
    t.poles = "1";
    t.polePitch = "12";
    t.ratedTorque = "2";
    t.maxTorque = "5";
    t.inertia = "1.5";
    EXPECT_EQ(CheckMotorTexts(t, true, false), "") << "a linear motor may have one pole";
    t.model = "A,B";
    EXPECT_EQ(CheckMotorTexts(t, true, false), "");
    EXPECT_EQ(CheckMotorTexts(t, true, true), "The motor model name must not contain a comma.");
}

// Typed text on the motor data and overload pages: either the page is refused with its message, or the
// words the conversion gives the drive. Limits, empty and non-numeric entries, values beyond 16 and 32 bits.
TEST(MotorDataCheck, TypedTextGivesTheWordsOrARefusal) {
    LanguageScope english("English");
    using Edit = std::string MotorDataTexts::*;
    const struct {
        const char* text;
        Edit edit;
        bool linear;
        const char* message; // empty: accepted
        int row;             // the row that shows the value, when accepted
        uint16_t word;
    } cases[] = {
        // Values given to the register's unit are kept, whatever their binary form.
        {"0.29", &MotorDataTexts::ld, false, "", kRowPnF0D, 29},
        {"4.35", &MotorDataTexts::lq, false, "", kRowPnF0A, 435},
        {"2.01", &MotorDataTexts::ratedTorque, false, "", kRowPnF05, 201},
        {"0.57", &MotorDataTexts::ratedCurrent, false, "", kRowPnF07, 5},
        {"1.15", &MotorDataTexts::resistance, false, "", kRowPnF0B, 575},
        {" 655.35 ", &MotorDataTexts::ld, false, "", kRowPnF0D, 65535},
        // Typed finer than the unit: cut, however close below the next unit.
        {"655.3499999", &MotorDataTexts::ld, false, "", kRowPnF0D, 65534},
        {"4.34999999999", &MotorDataTexts::lq, false, "", kRowPnF0A, 434},
        {"0.299999999", &MotorDataTexts::ratedCurrent, false, "", kRowPnF07, 2},
        // Upper limits: what the register holds, within the parameter's range.
        {"655.36", &MotorDataTexts::ld, false, "Ld (mH) must lie between 0 and 655.35.", 0, 0},
        {"65535", &MotorDataTexts::kp, false, "", kRowPnF10, 65535},
        {"65536", &MotorDataTexts::kp, false, "The current loop gain must lie between 800 and 65535.", 0, 0},
        {"4294967296", &MotorDataTexts::ki, false, "The current loop integral must lie between 10 and 65535.",
         0, 0},
        {"25599", &MotorDataTexts::maxSpeed, false, "", kRowPnF03, 30 + 255 * 256},
        {"25600", &MotorDataTexts::maxSpeed, false, "The maximum speed must lie between 10 and 25599.", 0, 0},
        {"6553.5", &MotorDataTexts::ratedCurrent, false, "", kRowPnF07, 65535},
        {"6553.6", &MotorDataTexts::ratedCurrent, false,
         "The rated current (A) must lie between 0.1 and 6553.5.", 0, 0},
        {"655359", &MotorDataTexts::power, false, "", kRowPnF02, 65535},
        {"655360", &MotorDataTexts::power, false, "The motor power (W) must lie between 1 and 655359.", 0, 0},
        {"131.07", &MotorDataTexts::resistance, false, "", kRowPnF0B, 65535},
        {"131.08", &MotorDataTexts::resistance, false,
         "The resistance (ohm) must lie between 0.001 and 131.07.", 0, 0},
        {"256", &MotorDataTexts::poles, false, "The number of poles must lie between 2 and 255.", 0, 0},
        {"300", &MotorDataTexts::poles, true, "The number of poles must lie between 0 and 255.", 0, 0},
        {"1e10", &MotorDataTexts::inertia, false, "The rotor inertia must lie between 0.1 and 655350000.", 0,
         0},
        // Empty, non-numeric and partly numeric entries, negative and fractional whole numbers.
        {"", &MotorDataTexts::lq, false, "Please enter the motor Lq parameter.", 0, 0},
        {"abc", &MotorDataTexts::ld, false, "Please enter the motor Ld parameter.", 0, 0},
        {"4.2mH", &MotorDataTexts::ld, false, "Please enter the motor Ld parameter.", 0, 0},
        {"-0.5", &MotorDataTexts::ld, false, "Please enter the motor Ld parameter.", 0, 0},
        // The offset angle is one electrical turn, 0..359: a negative one would reach PnF14 as 65531 and
        // more.
        {"0", &MotorDataTexts::offsetAngle, false, "", kRowPnF14, 0},
        {"359", &MotorDataTexts::offsetAngle, false, "", kRowPnF14, 359},
        {"-5", &MotorDataTexts::offsetAngle, false, "The offset angle must lie between 0 and 359.", 0, 0},
        {"-1", &MotorDataTexts::offsetAngle, false, "The offset angle must lie between 0 and 359.", 0, 0},
        {"65531", &MotorDataTexts::offsetAngle, false, "The offset angle must lie between 0 and 359.", 0, 0},
        {"-", &MotorDataTexts::offsetAngle, false, "Please enter the motor offset angle parameter.", 0, 0},
        {"2.5", &MotorDataTexts::power, false, "Please enter the motor power parameter.", 0, 0},
        {"1,5", &MotorDataTexts::backEmf, false, "Please enter the motor back emf parameter.", 0, 0},
        {"", &MotorDataTexts::polePitch, false, "", kRowPnF15, 0},
        // The maximum torque as a whole percentage of the rated one (1.27 Nm), within PnF06's range 0～800:
        // ten times the rated torque, or a typo such as 38 for 3.8, is refused on the page.
        {"12.7", &MotorDataTexts::maxTorque, false,
         "The maximum torque (force) must not exceed 800 % of the rated one.", 0, 0},
        {"38", &MotorDataTexts::maxTorque, false,
         "The maximum torque (force) must not exceed 800 % of the rated one.", 0, 0},
        {"10.18", &MotorDataTexts::maxTorque, false,
         "The maximum torque (force) must not exceed 800 % of the rated one.", 0, 0},
        {"1e300", &MotorDataTexts::maxTorque, false,
         "The maximum torque (force) must not exceed 800 % of the rated one.", 0, 0},
        {"10.17", &MotorDataTexts::maxTorque, false, "", kRowPnF06, 800},
        {"10.16", &MotorDataTexts::maxTorque, false, "", kRowPnF06, 800},
    };
    for (const auto& c : cases) {
        MotorDataTexts t = GoodRotaryTexts();
        if (c.linear) {
            t.polePitch = "12";
            t.ratedTorque = "20";
            t.maxTorque = "60";
            t.inertia = "1.5";
        }
        t.*c.edit = c.text;
        const std::string message = CheckMotorTexts(t, c.linear, false);
        EXPECT_EQ(message, c.message) << c.text;
        if (!message.empty() || *c.message)
            continue;
        CMotorPara m;
        ReadMotorTexts(t, m);
        EXPECT_EQ(MotorToParameters(m, c.linear, {})[c.row], c.word) << c.text;
    }
    // The rated speed shares its register with the maximum speed, in the unit the maximum decides.
    MotorDataTexts t = GoodRotaryTexts();
    t.maxSpeed = "999";
    t.ratedSpeed = "2560";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "The rated speed must lie between 10 and 2559.");
    t.ratedSpeed = "2559";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "");
}

TEST(MotorDataCheck, OverloadPageRefusesWhatItsBytesCannotHold) {
    LanguageScope english("English");
    const struct {
        const char* text;
        std::string MotorDataTexts::*edit;
        const char* message;
        int row;
        uint16_t word;
    } cases[] = {
        {"255", &MotorDataTexts::overloadBase, "", kRowPnF19, 20 * 256 + 255},
        {"256", &MotorDataTexts::overloadBase, "The continuous torque (%) must lie between 0 and 255.", 0, 0},
        {"2559", &MotorDataTexts::overloadMiddle1, "", kRowPnF19, 255 * 256 + 100},
        {"2560", &MotorDataTexts::overloadMiddle1, "The middle torque 1 (%) must lie between 0 and 2559.", 0,
         0},
        // Middle torque 2 goes to PnF1A as it stands, within its range 0～800.
        {"800", &MotorDataTexts::overloadMiddle2, "", kRowPnF1A, 800},
        {"801", &MotorDataTexts::overloadMiddle2, "The middle torque 2 (%) must lie between 0 and 800.", 0,
         0},
        {"65536", &MotorDataTexts::overloadMiddle2, "The middle torque 2 (%) must lie between 0 and 800.", 0,
         0},
        {"2559", &MotorDataTexts::overloadTime1, "", kRowPnF1B, 255 + 3 * 256},
        {"256", &MotorDataTexts::overloadTime2, "The time of middle torque 2 (s) must lie between 0 and 255.",
         0, 0},
        {"", &MotorDataTexts::overloadBase, "Please enter the continuous torque.", 0, 0},
        {"1e10", &MotorDataTexts::overloadTime1,
         "The time of middle torque 1 (s) must lie between 0 and 2559.", 0, 0},
        {"2.5", &MotorDataTexts::overloadTime1, "Please enter the time of middle torque 1.", 0, 0},
        {"x", &MotorDataTexts::overloadMiddle2, "Please enter the middle torque 2.", 0, 0},
    };
    for (const auto& c : cases) {
        MotorDataTexts t = GoodRotaryTexts();
        t.*c.edit = c.text;
        const std::string message = CheckOverloadTexts(t);
        EXPECT_EQ(message, c.message) << c.text;
        if (!message.empty() || *c.message)
            continue;
        CMotorPara m;
        ReadMotorTexts(t, m);
        EXPECT_EQ(MotorToParameters(m, false, {})[c.row], c.word) << c.text;
    }
}

TEST(MotorDataCheck, ChineseMessages) {
    LanguageScope chinese("Chinese");
    MotorDataTexts t = GoodRotaryTexts();
    t.power = "0";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "请输入电机功率参数!");
    t = GoodRotaryTexts();
    t.maxTorque = "12.7";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "电机最大扭矩(推力)不能超过额定值的800%!");
    t = GoodRotaryTexts();
    t.overloadMiddle2 = "801";
    EXPECT_EQ(CheckOverloadTexts(t), "过载中间转矩2(%)应在0~800之间!");
}

// The limits follow the definitions: a narrower range of a parameter narrows the edit that writes it, and a
// value the page's own rules let through but its parameter's range does not is refused with the parameter's
// range message, on the page where it is typed. The conversion as a whole is checked against every row.
TEST(MotorDataCheck, LimitsFollowTheDefinitions) {
    LanguageScope english("English");
    CKorvexParaManger& paras = *CKorvexParaManger::GetInstance();
    struct Narrowed {
        const char* id;
        std::string saved;
    };
    std::vector<Narrowed> narrowed;
    const auto narrow = [&](const char* id, const char* range) {
        narrowed.push_back({id, paras.FindPara(id).MinMax});
        paras.FindPara(id).MinMax = range;
    };
    narrow("PnF07", "0\xEF\xBD\x9E"
                    "100"); // rated current up to 10.0 A
    narrow("PnF02", "0\xEF\xBD\x9E"
                    "300"); // power, written through its exponent ladder
    narrow("PnF1B", "0000\xEF\xBD\x9E"
                    "0200"); // the overload times, two bytes of one register
    MotorDataTexts t = GoodRotaryTexts();
    t.ratedCurrent = "10.1";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "The rated current (A) must lie between 0.1 and 10.");
    t.ratedCurrent = "10";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "Parameter PnF02: the value 400 is outside its range "
                                                "0\xEF\xBD\x9E"
                                                "300");
    t.power = "300";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "");
    EXPECT_EQ(CheckOverloadTexts(t), "Parameter PnF1B: the value 0301H is outside its range "
                                     "0000\xEF\xBD\x9E"
                                     "0200");
    t.overloadTime2 = "1";
    EXPECT_EQ(CheckOverloadTexts(t), "");
    CMotorPara m;
    ReadMotorTexts(t, m);
    MotorParamValues after = MotorToParameters(m, false, {});
    EXPECT_EQ(CheckRowRanges(after, AllRows()), "");
    after[kRowPnE07] = 0; // within
    after[kRowPnF16] = 2001;
    EXPECT_EQ(CheckRowRanges(after, AllRows()), "Parameter PnF16: the value 2001 is outside its range "
                                                "0\xEF\xBD\x9E"
                                                "2000");
    for (const Narrowed& n : narrowed)
        paras.FindPara(n.id).MinMax = n.saved;
}

// A stored offset angle outside what may be typed is named with its value and where it is held, in both
// languages; one within says nothing.
TEST(MotorDataCheck, StoredOffsetAngleIsNamedOutsideItsRange) {
    {
        LanguageScope english("English");
        EXPECT_EQ(StoredOffsetAngleNote(0, {}), "");
        EXPECT_EQ(StoredOffsetAngleNote(359, "KM-X"), "");
        EXPECT_EQ(
            StoredOffsetAngleNote(65531, {}),
            "The drive's motor offset angle (PnF14) is 65531, outside 0 to 359. It is shown as the drive "
            "holds it; enter an angle from 0 to 359 before going on.");
        EXPECT_EQ(
            StoredOffsetAngleNote(-5, "KM-X"),
            "The offset angle of motor KM-X in the motor library is -5, outside 0 to 359. It is shown as "
            "the library holds it; enter an angle from 0 to 359 before going on.");
    }
    LanguageScope chinese("Chinese");
    EXPECT_EQ(
        StoredOffsetAngleNote(360, {}),
        "伺服中的电机电气偏移角(PnF14)为360，超出0~359，按伺服中的值显示。继续之前请输入0~359之间的角度。");
    EXPECT_EQ(
        StoredOffsetAngleNote(360, "KM-X"),
        "电机库中电机KM-X的电气偏移角为360，超出0~359，按电机库中的值显示。继续之前请输入0~359之间的角度。");
    MotorDataTexts t = GoodRotaryTexts();
    t.offsetAngle = "-5";
    EXPECT_EQ(CheckMotorTexts(t, false, false), "电机电气偏移角应在0~359之间!");
}

TEST(EncoderSettings, PageToParameters) {
    const struct {
        const char* name;
        bool w2, linear;
        int type, a, b;
        EncoderParams drive, want;
    } cases[] = {
        {"W2 linear 50 nm", true, true, 1, 0, 50, {0x1123, 0x5566, 7}, {0x1123, 0, 200}},
        {"W2 linear no scale", true, true, 1, 0, 0, {0x1123, 0x5566, 7}, {0x1123, 0, 7}},
        {"W2 rotary ABZ", true, false, 1, 9999, 0, {0x0123, 1, 7}, {0x1123, 0, 2500}},
        {"W2 rotary reserved", true, false, 0, 8192, 0, {0x2123, 1, 7}, {0x0123, 0, 8192}},
        {"W2 no selection", true, false, -1, 8192, 0, {0x2123, 1, 7}, {0xF123, 0, 8192}},
        {"BiSS rotary 26/16", false, false, 3, 26, 16, {0x3123, 0xAB00, 7}, {0x3123, 0xAB69, 0}},
        {"BiSS rotary out of range", false, false, 3, 50, 20, {0x3123, 0xAB11, 7}, {0x3123, 0xAB00, 0}},
        {"EnDat rotary", false, false, 4, 26, 16, {0x3123, 0xAB11, 7}, {0x1123, 0xAB00, 0}},
        {"Tamagawa rotary 23", false, false, 1, 23, 0, {0x0123, 0xAB11, 7}, {0x6123, 0xAB00, 0}},
        {"Tamagawa rotary 20/12", false, false, 1, 20, 12, {0x0123, 0xAB11, 7}, {0x6123, 0xAB00, 0}},
        {"Tamagawa rotary 24/0", false, false, 1, 24, 0, {0x0123, 0, 7}, {0xF123, 0, 0}},
        {"Nikon rotary 17/0", false, false, 2, 17, 0, {0x0123, 0, 7}, {0x9123, 0, 0}},
        {"Nikon rotary other", false, false, 2, 18, 0, {0x0123, 0, 7}, {0xE123, 0, 0}},
        {"reserved rotary", false, false, 0, 18, 0, {0x5123, 0x11, 7}, {0x5123, 0x11, 0}},
        {"BiSS linear", false, true, 3, 20, 100, {0x5123, 0xAB11, 7}, {0x0123, 0xAB03, 100}},
        {"EnDat linear", false, true, 4, 20, 100, {0x5123, 0xAB11, 7}, {0x1123, 0xAB00, 0}},
        {"Tamagawa linear 99", false, true, 1, 99, 0, {0x5123, 0xAB11, 7}, {0xF123, 0xAB11, 7}},
        {"Nikon linear", false, true, 2, 17, 50, {0x5123, 0xAB11, 7}, {0x5123, 0xAB11, 200}},
    };
    for (const auto& c : cases) {
        const EncoderParams got = EncoderSettingsToParameters(c.w2, c.linear, c.type, c.a, c.b, c.drive);
        EXPECT_EQ(got.pnE00, c.want.pnE00) << c.name;
        EXPECT_EQ(got.pnE04, c.want.pnE04) << c.name;
        EXPECT_EQ(got.pnE07, c.want.pnE07) << c.name;
    }
}

TEST(EncoderSettings, ParametersToPage) {
    const EncoderPage keep{9, 9, 99, 98};
    const struct {
        const char* name;
        bool w2, linear;
        int typeWord;
        EncoderParams drive;
        EncoderPage want;
    } cases[] = {
        {"W2 linear", true, true, 1, {0x1000, 0, 200}, {1, 1, 0, 50}},
        {"W2 rotary hall", true, false, 1, {0x2000, 0, 2500}, {2, 2, 2500, 0}},
        {"W2 other code", true, false, 1, {0x7000, 0, 2500}, {0, 0, 2500, 0}},
        {"BiSS n=1", false, false, 1, {0x0000, 0x19, 0}, {5, 3, 42, 98}},
        {"BiSS n=6 rotary", false, false, 1, {0x0000, 0x63, 0}, {5, 3, 20, 16}},
        {"BiSS linear", false, true, 1, {0x0000, 0x03, 100}, {5, 3, 20, 100}},
        {"EnDat rotary", false, false, 1, {0x1000, 0x03, 100}, {6, 4, 99, 98}},
        {"reserved", false, false, 1, {0x2000, 0x03, 100}, {0, 0, 0, 0}},
        {"Tamagawa W0 c6", false, false, 0, {0x6000, 0, 0}, {3, 1, 23, 16}},
        {"Tamagawa W0 c8", false, false, 0, {0x8000, 0, 0}, {3, 1, 25, 16}},
        {"Nikon by W", false, false, 0x50, {0x9000, 0, 0}, {4, 2, 17, 10}},
        {"W1 c8 is Nikon", false, false, 1, {0x8000, 0, 0}, {4, 2, 17, 16}},
        {"W1 c3 Tamagawa", false, false, 1, {0x3000, 0, 0}, {3, 1, 17, 16}},
        {"Nikon F rotary", false, false, 1, {0xF000, 0, 0}, {4, 2, 22, 0}},
        {"Nikon F linear", false, true, 1, {0xF000, 0, 50}, {4, 2, 24, 200}},
    };
    for (const auto& c : cases) {
        const EncoderPage got = ParametersToEncoderSettings(c.w2, c.linear, c.typeWord, c.drive, keep);
        EXPECT_EQ(got.kind, c.want.kind) << c.name;
        EXPECT_EQ(got.type, c.want.type) << c.name;
        EXPECT_EQ(got.a, c.want.a) << c.name;
        EXPECT_EQ(got.b, c.want.b) << c.name;
    }
}

TEST(EncoderSettings, W2LinearScaleSurvivesTheDrive) {
    const EncoderParams p = EncoderSettingsToParameters(true, true, 1, 0, 50, {0x0000, 0x1234, 0});
    EXPECT_EQ(p.pnE07, 200);
    EXPECT_EQ(p.pnE04, 0);
    const EncoderPage page = ParametersToEncoderSettings(true, true, 1, p, {});
    EXPECT_EQ(page.a, 0);
    EXPECT_EQ(page.b, 50);
}
