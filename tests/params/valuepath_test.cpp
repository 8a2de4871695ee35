// The value path of a parameter: its form recorded at load, value texts to register words and back at and
// beyond the ends of every form, the refusals and their messages, the pop-ups' entries and limits, the
// digit pop-up's digit edits and the online editor's steps.
#include "common/TestPaths.h"
#include "model/CKorvexParaManger.h"
#include "model/DefinitionLoaders.h"
#include "params/ParaValueText.h"
#include "params/ValueEntry.h"
#include "shell/Globals.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

const std::string kTilde = "\xEF\xBD\x9E"; // the full-width tilde of the range texts

CKorvexPara Def(const std::string& id, ParaForm form, int len, const std::string& range = "") {
    CKorvexPara p(id);
    p.Form = form;
    p.ParameterLen = len;
    p.MinMax = range;
    return p;
}

class ValuePath : public testing::Test {
protected:
    void SetUp() override { g_strLanguage = "English"; }
};

} // namespace

TEST_F(ValuePath, FormRecordedAtLoadForEveryShippedParameter) {
    for (const char* file : {"KD_Parameter_EN.xml", "KD_Parameter_CN.xml"}) {
        SCOPED_TRACE(file);
        std::ifstream f(SourceDir() + "/data/Database/src/" + file, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        std::string err;
        CKorvexParaManger::DeleteInstance();
        ASSERT_EQ(model::LoadParameterText(ss.str(), err), 1) << err;
        const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
        ASSERT_GT(paras.size(), 100u);
        int hex = 0, isSigned = 0;
        for (const CKorvexPara& p : paras) {
            SCOPED_TRACE(p.id);
            const ParaForm expected = p.InputValue.back() == 'H'                     ? ParaForm::Hex
                                      : p.InputValue[0] == '-' || p.MinMax[0] == '-' ? ParaForm::Signed
                                                                                     : ParaForm::Unsigned;
            EXPECT_EQ(p.Form, expected);
            hex += p.Form == ParaForm::Hex;
            isSigned += p.Form == ParaForm::Signed;
            // The form survives any value the drive reports: a reading of 0 and then of the top bit pattern
            // come back as texts of the parameter's own form (a definition holding either text has that
            // form again) and write the same words again.
            CKorvexPara read = p;
            const uint16_t zero[2] = {0, 0}, top[2] = {0xFFFB, 0xFFFF};
            read.InputValue = ParaText::FromRegisters(read, zero);
            EXPECT_EQ(ParaFormOf(read.InputValue, read.MinMax), p.Form) << read.InputValue;
            read.InputValue = ParaText::FromRegisters(read, top);
            EXPECT_EQ(ParaFormOf(read.InputValue, read.MinMax), p.Form) << read.InputValue;
            EXPECT_EQ(read.InputValue[0] == '-', p.Form == ParaForm::Signed) << read.InputValue;
            long long v = 0;
            ASSERT_TRUE(ParaText::ParseValueText(read.InputValue, v)) << read.InputValue;
            EXPECT_EQ(ParaText::ToWords(v, p.ParameterLen / 2)[0], 0xFFFB);
        }
        EXPECT_EQ(isSigned, 1); // Pn403
        EXPECT_GT(hex, 30);
        EXPECT_EQ(CKorvexParaManger::GetInstance()->FindParaConst("Pn403").Form, ParaForm::Signed);
        EXPECT_EQ(CKorvexParaManger::GetInstance()->FindParaConst("Pn000").Form, ParaForm::Hex);
        EXPECT_EQ(CKorvexParaManger::GetInstance()->FindParaConst("Pn20E").Form, ParaForm::Unsigned);
    }
    CKorvexParaManger::DeleteInstance();
}

TEST_F(ValuePath, FormOfADefinition) {
    struct Case {
        std::string value, range;
        ParaForm form;
    };
    const Case cases[] = {
        {"0000H", "0000~FFFF", ParaForm::Hex}, {"-1H", "", ParaForm::Hex}, // the hexadecimal form wins
        {"-800", "", ParaForm::Signed},        {"0", "-800~0", ParaForm::Signed},
        {"0", " -5~5", ParaForm::Signed},      {"400", "10~20000", ParaForm::Unsigned},
        {"0", "", ParaForm::Unsigned},         {"", "", ParaForm::Unsigned},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParaFormOf(c.value, c.range), c.form) << c.value << " " << c.range;
}

TEST_F(ValuePath, SignedValueKeepsItsSignAfterReadingZero) {
    CKorvexPara p = Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0");
    p.InputValue = "-800";
    const uint16_t zero = 0, minusFive = 0xFFFB;
    p.InputValue = ParaText::FromRegisters(p, &zero);
    EXPECT_EQ(p.InputValue, "0");
    p.InputValue = ParaText::FromRegisters(p, &minusFive);
    EXPECT_EQ(p.InputValue, "-5");
    EXPECT_EQ(ParaText::WordsValue(p, &minusFive), -5);
}

TEST_F(ValuePath, TextToWordsToTextAtAndBeyondTheEnds) {
    struct Case {
        ParaForm form;
        int len;
        std::string text;
        std::vector<uint16_t> words; // empty: refused
    };
    const auto U = ParaForm::Unsigned, S = ParaForm::Signed, H = ParaForm::Hex;
    const Case cases[] = {
        {U, 2, "0", {0}},
        {U, 2, "65535", {0xFFFF}},
        {U, 2, "65536", {}},
        {U, 2, "70000", {}},
        {U, 2, "-1", {}},
        {S, 2, "-32768", {0x8000}},
        {S, 2, "32767", {0x7FFF}},
        {S, 2, "-5", {0xFFFB}},
        {S, 2, "-32769", {}},
        {S, 2, "32768", {}},
        {H, 2, "0000H", {0}},
        {H, 2, "FFFFH", {0xFFFF}},
        {H, 2, "10000H", {}},
        {U, 4, "0", {0, 0}},
        {U, 4, "4294967295", {0xFFFF, 0xFFFF}},
        {U, 4, "2147483648", {0x0000, 0x8000}},
        {U, 4, "4294967296", {}},
        {U, 4, "-1", {}},
        {S, 4, "-2147483648", {0x0000, 0x8000}},
        {S, 4, "2147483647", {0xFFFF, 0x7FFF}},
        {S, 4, "-2", {0xFFFE, 0xFFFF}},
        {S, 4, "2147483648", {}},
        {S, 4, "-2147483649", {}},
        {H, 4, "00012345H", {0x2345, 0x0001}},
        {H, 4, "FFFFFFFFH", {0xFFFF, 0xFFFF}},
        {H, 4, "100000000H", {}}, // nine digits are no value of two registers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " len " + std::to_string(c.len));
        const CKorvexPara p = Def("Pn100", c.form, c.len);
        std::vector<uint16_t> words;
        std::string message;
        const bool ok = ParaText::WordsOfText(p, c.text, words, message);
        EXPECT_EQ(ok, !c.words.empty()) << message;
        if (!ok) {
            EXPECT_NE(message.find("Parameter Pn100"), std::string::npos) << message;
            continue;
        }
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(ParaText::FromRegisters(p, words.data()), c.text); // back to the same text
    }
}

TEST_F(ValuePath, RefusalsNameTheParameterValueAndRange) {
    struct Case {
        CKorvexPara para;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), "-801",
         "Parameter Pn403: the value -801 is outside its range -800" + kTilde + "0"},
        {Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), "1",
         "Parameter Pn403: the value 1 is outside its range -800" + kTilde + "0"},
        {Def("Pn100", ParaForm::Unsigned, 2, "10" + kTilde + "20000"), "70000",
         "Parameter Pn100: the value 70000 is outside its range 10" + kTilde + "20000"},
        {Def("Pn000", ParaForm::Hex, 2, "0000" + kTilde + "1131"), "1200H",
         "Parameter Pn000: the value 1200H is outside its range 0000" + kTilde + "1131"},
        // Without a readable range the registers' limits are the range, and are named.
        {Def("Pn999", ParaForm::Unsigned, 2, ""), "70000",
         "Parameter Pn999: the value 70000 is outside its range 0" + kTilde + "65535"},
        {Def("Pn999", ParaForm::Signed, 2, "abc"), "40000",
         "Parameter Pn999: the value 40000 is outside its range -32768" + kTilde + "32767"},
        {Def("Pn100", ParaForm::Unsigned, 2, "10" + kTilde + "20000"), "12x",
         "Parameter Pn100: \"12x\" is not a value"},
        {Def("Pn100", ParaForm::Unsigned, 2, ""), "", "Parameter Pn100: \"\" is not a value"},
        {Def("Pn100", ParaForm::Unsigned, 2, ""), "-", "Parameter Pn100: \"-\" is not a value"},
        {Def("Pn100", ParaForm::Unsigned, 2, ""), "0x10", "Parameter Pn100: \"0x10\" is not a value"},
        {Def("Pn100", ParaForm::Unsigned, 4, ""), "99999999999999999999",
         "Parameter Pn100: \"99999999999999999999\" is not a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint16_t> words{0x1234};
        std::string message;
        EXPECT_FALSE(ParaText::WordsOfText(c.para, c.text, words, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(words, std::vector<uint16_t>{0x1234}); // nothing made to write
    }
    g_strLanguage = "Chinese";
    std::string message;
    EXPECT_FALSE(ParaText::CheckValue(Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), 1, message));
    EXPECT_EQ(message, "参数Pn403的值1超出范围-800" + kTilde + "0");
}

TEST_F(ValuePath, PopUpEntriesWithAndWithoutARange) {
    struct Case {
        CKorvexPara para;
        bool hex;
        long long min, max;
    };
    const Case cases[] = {
        {Def("Pn100", ParaForm::Unsigned, 2, "10" + kTilde + "20000"), false, 10, 20000},
        {Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), false, -800, 0},
        {Def("PnF03", ParaForm::Hex, 2, "0000" + kTilde + "FFFF"), true, 0, 0xFFFF},
        {Def("Pn20E", ParaForm::Unsigned, 4, "1" + kTilde + "1073741824"), false, 1, 1073741824},
        // Other separators and a unit after the bound: each bound is the number its text begins with.
        {Def("Pn100", ParaForm::Unsigned, 2, "0\xE8\x87\xB3" "100"), false, 0, 100}, // 0至100
        {Def("Pn100", ParaForm::Unsigned, 2, "0 to 100"), false, 0, 100},
        {Def("Pn304", ParaForm::Unsigned, 2, "0" + kTilde + "5000 rpm"), false, 0, 5000},
        {Def("Pn000", ParaForm::Hex, 2, "0000 to 1131H"), true, 0, 0x1131},
        // No range, or one that does not read: the registers of the parameter's form.
        {Def("Pn999", ParaForm::Unsigned, 2, ""), false, 0, 0xFFFF},
        {Def("Pn999", ParaForm::Signed, 2, "-"), false, -32768, 32767},
        {Def("Pn999", ParaForm::Hex, 4, "low to high"), true, 0, 0xFFFFFFFFLL},
        {Def("Pn999", ParaForm::Unsigned, 4, "5" + kTilde + "1"), false, 0, 0xFFFFFFFFLL}, // crossed
        // A range wider than the registers is cut to them.
        {Def("Pn999", ParaForm::Unsigned, 2, "0" + kTilde + "99999"), false, 0, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.para.id + " " + c.para.MinMax);
        const ParaText::Limits l = ValueEntry::EntryLimits(c.para, c.hex);
        EXPECT_EQ(l.min, c.min);
        EXPECT_EQ(l.max, c.max);
        // The arrows stop at both ends.
        EXPECT_EQ(ValueEntry::SpinStep(c.max, -1, l), c.max);
        EXPECT_EQ(ValueEntry::SpinStep(c.min, 1, l), c.min);
        EXPECT_EQ(ValueEntry::SpinStep(c.min, -1, l), c.min + 1);
    }
    struct Entry {
        std::string text;
        bool hex;
        bool ok;
        long long value;
    };
    const Entry entries[] = {
        {"250", false, true, 250},   {" -5 ", false, true, -5}, {"1A", true, true, 0x1A},
        {"001AH", true, true, 0x1A}, {"1A", false, false, 0},   {"", false, false, 0},
        {"G1", true, false, 0},      {"12 3", false, false, 0}, {"0010H", false, false, 0},
    };
    for (const Entry& e : entries) {
        long long v = 0;
        EXPECT_EQ(ValueEntry::ParseEntry(e.text, e.hex, v), e.ok) << e.text;
        if (e.ok) {
            EXPECT_EQ(v, e.value) << e.text;
        }
    }
}

TEST_F(ValuePath, DigitEditsOfMultiDigitSubSettings) {
    auto sub = [](const std::string& id, int len) {
        CKorvexSubPara s;
        s.id = id;
        s.SubParameterLen = len;
        return s;
    };
    struct Case {
        std::vector<CKorvexSubPara> subs;
        size_t k;
        std::string choice;
        std::string before, after;
    };
    const Case cases[] = {
        // A two-digit sub-setting first: the next one, named n.1, was read from the third digit from the
        // right, and that is where its new digit goes, not into its neighbour.
        {{sub("n.0", 2), sub("n.1", 1), sub("n.2", 1)}, 1, "8:eight", "0123", "0823"},
        {{sub("n.0", 2), sub("n.1", 1), sub("n.2", 1)}, 0, "47:pair", "0123", "0147"},
        {{sub("n.0", 2), sub("n.1", 1), sub("n.2", 1)}, 2, "9:nine", "0123", "9123"},
        {{sub("n.0", 1), sub("n.1", 2), sub("n.3", 1)}, 1, "AB:wide", "1234", "1AB4"},
        {{sub("n.0", 1), sub("n.1", 1), sub("n.2", 1), sub("n.3", 1)}, 1, "5:five", "0123", "0153"},
        // Two registers: eight digits, the places counted the same way.
        {{sub("n.0", 4), sub("n.4", 4)}, 1, "BEEF:x", "00012345", "BEEF2345"},
    };
    for (const Case& c : cases) {
        const std::string out = ValueEntry::ReplaceSubDigits(c.before, c.subs, c.k, c.choice);
        EXPECT_EQ(out, c.after) << c.choice;
        // Reading the sub-setting back from the new digits gives the choice's digits.
        EXPECT_EQ(ParaText::SubDigits(out, c.subs, c.k), c.choice.substr(0, c.subs[c.k].SubParameterLen));
    }
}

TEST_F(ValuePath, OnlineStepsStayInTheRangeAndTheRegisters) {
    struct Case {
        CKorvexPara para;
        long long value;
        int digit;
        bool up;
        long long result; // -99999 when refused
    };
    CKorvexPara subs = Def("Pn000", ParaForm::Hex, 2, "0000~0312");
    subs.SubParas.resize(4);
    CKorvexPara subsNoRange = subs;
    subsNoRange.MinMax.clear();
    const long long refused = -99999;
    const Case cases[] = {
        {Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), 0, 0, false,
         -1}, // through 0 keeps the sign
        {Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), -1, 0, true, 0},
        {Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), -795, 1, false, -800},
        {Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), 0, 0, true, 0},
        {Def("Pn100", ParaForm::Unsigned, 2, "0~100"), 95, 1, true, 100},
        {Def("Pn100", ParaForm::Unsigned, 2, "0\xE8\x87\xB3" "100"), 95, 1, true, 100}, // 0至100
        {Def("Pn100", ParaForm::Unsigned, 2, "0 to 100"), 95, 1, true, 100},
        {Def("Pn304", ParaForm::Unsigned, 2, "0" + kTilde + "5000 rpm"), 4995, 1, true, 5000},
        {Def("Pn403", ParaForm::Signed, 2, "-800" + kTilde + "0"), -5, 1, true, 0},
        {subs, 0x0212, 2, true, 0x0312},
        {subs, 0x0312, 2, true, 0x0312},
        {subs, 0x0310, 0, false, 0x0310},
        {subs, 0x9000, 0, true, refused}, // the drive holds a value outside the range: nothing to write
        {subsNoRange, 0xF000, 3, true, 0xFFFF},
        {Def("PnF03", ParaForm::Hex, 2, ""), 0, 0, false, 0},
        // Two registers without a range: the whole 32 bits, not cut at 0xFFFF.
        {Def("Pn20E", ParaForm::Hex, 4, ""), 0xFFFF, 0, true, 0x10000},
        {Def("Pn20E", ParaForm::Hex, 4, ""), 0xFFFFFFF0LL, 1, true, 0xFFFFFFFFLL},
        {Def("Pn20E", ParaForm::Hex, 4, "0~FFFFFFFF"), 0x12344, 0, true, 0x12345},
        // A decimal value without a range stays within its registers.
        {Def("Pn999", ParaForm::Unsigned, 2, ""), 65535, 0, true, 65535},
        {Def("Pn999", ParaForm::Unsigned, 2, ""), 0, 2, false, 0},
        {Def("Pn999", ParaForm::Signed, 2, ""), 32760, 1, true, 32767},
        {Def("Pn999", ParaForm::Unsigned, 4, ""), 4294967290LL, 1, true, 4294967295LL},
        {Def("Pn20E", ParaForm::Unsigned, 4, "1~1073741824"), 1073741000, 9, true, 1073741824},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.para.id + " " + std::to_string(c.value) + " digit " + std::to_string(c.digit));
        long long result = refused;
        std::string message;
        const bool ok = ValueEntry::OnlineStep(c.para, c.value, c.digit, c.up, result, message);
        EXPECT_EQ(ok, c.result != refused);
        EXPECT_EQ(result, c.result);
        if (!ok) {
            EXPECT_EQ(message, "Parameter Pn000: the value 9001H is outside its range 0000~0312");
        }
    }
}
