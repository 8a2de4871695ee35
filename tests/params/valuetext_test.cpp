// Value texts, merged block reads and the online panel readout.
#include "params/OnlinePanel.h"
#include "params/ParaBlocks.h"
#include "params/ParaValueText.h"

#include <gtest/gtest.h>

namespace {

CKorvexPara Para(const std::string& id, int len = 2, int role = 0, const std::string& value = "0") {
    CKorvexPara p(id);
    p.ParameterLen = len;
    p.Role = role;
    p.InputValue = value;
    return p;
}

CKorvexSubPara Sub(const std::string& id, int len, std::vector<std::string> choices) {
    CKorvexSubPara s;
    s.id = id;
    s.SubParameterLen = len;
    s.SubParameterDes = "other";
    s.choices = std::move(choices);
    return s;
}

} // namespace

TEST(ParaValueText, SubSettingDigitsFromTheRight) {
    const std::vector<CKorvexSubPara> ones{Sub("n.0", 1, {"0:a", "3:three"}), Sub("n.1", 1, {"2:two"}),
                                           Sub("n.2", 1, {"1:one"}), Sub("n.3", 1, {"0:zero", "0:again"})};
    EXPECT_EQ(ParaText::SubSettingTexts(ones, "0123H"),
              (std::vector<std::string>{"3:three", "2:two", "1:one", "0:zero"}));
    // A two-digit first sub-setting takes the two rightmost digits.
    const std::vector<CKorvexSubPara> wide{Sub("n.0", 2, {"23:pair"}), Sub("n.2", 1, {"1:one"})};
    EXPECT_EQ(ParaText::SubDigits("0123", wide, 0), "23");
    EXPECT_EQ(ParaText::SubSettingTexts(wide, "0123H"), (std::vector<std::string>{"23:pair", "1:one"}));
    // No matching choice: the description; eight digits cut from their own right end.
    EXPECT_EQ(ParaText::SubSettingTexts(ones, "0009H")[0], "other");
    EXPECT_EQ(ParaText::SubSettingTexts(ones, "00012343H")[0], "3:three");
    // Digits that run out give what is there, never a read beyond the text.
    EXPECT_EQ(ParaText::SubDigits("12", ones, 3), "");
}

// Digits chosen over one read, put over a later one: the sub-settings chosen (their digits differ from the
// base's) keep the choice, every other digit is the later read's.
TEST(ParaValueText, ChosenDigitsGoOverTheLaterRead) {
    const std::vector<CKorvexSubPara> ones{Sub("n.0", 1, {}), Sub("n.1", 1, {}), Sub("n.2", 1, {}),
                                           Sub("n.3", 1, {})};
    const struct {
        const char* base;
        const char* edited;
        const char* fresh;
        const char* rebased;
    } cases[] = {
        {"0011H", "0021H", "0010H", "0020H"}, // digit 1 chosen; the direction digit is the drive's now
        {"0011H", "0021H", "0011H", "0021H"}, // nothing changed on the drive
        {"0011H", "0011H", "1030H", "1030H"}, // nothing chosen
        {"0011H", "1021H", "0300H", "1320H"}, // two digits chosen, one left to the drive
        {"0011H", "0021H", "00000010H", "00000010H"}, // digit counts differ: nothing is matched
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParaText::RebaseDigits(ones, c.base, c.edited, c.fresh), c.rebased)
            << c.base << " " << c.edited;
    // A two-digit sub-setting goes whole: one of its digits chosen takes the other with it.
    const std::vector<CKorvexSubPara> wide{Sub("n.0", 2, {}), Sub("n.2", 1, {})};
    EXPECT_EQ(ParaText::RebaseDigits(wide, "0123H", "0125H", "0347H"), "0325H");
    // Digits no sub-setting covers are the later read's.
    EXPECT_EQ(ParaText::RebaseDigits(wide, "0123H", "9123H", "0347H"), "0347H");
}

// Lists of parameter numbers in messages: one number follows its sentence; more start on a line of their own,
// six numbers to a line (42 characters at most), every line but the last ending with its comma; a longer
// entry (a number with its value) takes its room, never broken.
TEST(ParaValueText, ParameterListsBreakOnlyBetweenWholeEntries) {
    std::vector<std::string> ids;
    for (int i = 0; i < 14; ++i)
        ids.push_back("Pn3" + std::string(i < 16 ? "0" : "1") + "0123456789ABCDEF"[i % 16]);
    const auto first = [&ids](size_t n) { return std::vector<std::string>(ids.begin(), ids.begin() + n); };
    EXPECT_EQ(ParaText::IdList({}), "");
    EXPECT_EQ(ParaText::IdList(first(1)), "Pn300");
    EXPECT_EQ(ParaText::IdList(first(2)), "\nPn300, Pn301");
    EXPECT_EQ(ParaText::IdList(first(6)), "\nPn300, Pn301, Pn302, Pn303, Pn304, Pn305");
    EXPECT_EQ(ParaText::IdList(first(7)), "\nPn300, Pn301, Pn302, Pn303, Pn304, Pn305,\nPn306");
    EXPECT_EQ(ParaText::IdList(ids),
              "\nPn300, Pn301, Pn302, Pn303, Pn304, Pn305,\nPn306, Pn307, Pn308, Pn309, Pn30A, Pn30B,\n"
              "Pn30C, Pn30D");
    EXPECT_EQ(ParaText::IdList({"Pn000 (0020H)", "Pn001 (1020H)", "Pn002 (0001H)"}),
              "\nPn000 (0020H), Pn001 (1020H),\nPn002 (0001H)");
}

TEST(ParaBlocks, MergeConsecutiveShownRegistersAndSplitAt125) {
    std::vector<CKorvexPara> paras;
    for (int i = 0; i <= 0x7D; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "Pn%03X", i);
        paras.push_back(Para(id));
    }
    std::vector<ParaBlock> blocks;
    std::string err;
    ASSERT_TRUE(BuildParaBlocks(paras, 0, blocks, err));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].request.Count, 126);
    const auto requests = SplitBlock(blocks[0].request);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].StartAddress, 0);
    EXPECT_EQ(requests[0].Count, 125);
    EXPECT_EQ(requests[1].StartAddress, 0x7D);
    EXPECT_EQ(requests[1].Count, 1);

    const auto big = SplitBlock(CKorvexRequest(0x100, 400));
    ASSERT_EQ(big.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(big[i].StartAddress, 0x100 + 125 * i);
        EXPECT_EQ(big[i].Count, i < 3 ? 125 : 25);
    }
}

TEST(ParaBlocks, LengthsRolesAndBadNumbers) {
    // Pn000, Pn001 (4 bytes: 0x001-0x002) and Pn003 are one block of four; Pn005 hidden by its role splits.
    std::vector<CKorvexPara> paras{Para("Pn000"),       Para("Pn001", 4), Para("Pn003"), Para("Pn004"),
                                   Para("Pn005", 2, 2), Para("Pn006"),    Para("PnE01")};
    std::vector<ParaBlock> blocks;
    std::string err;
    ASSERT_TRUE(BuildParaBlocks(paras, 1, blocks, err));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].request.StartAddress, 0);
    EXPECT_EQ(blocks[0].request.Count, 5);
    EXPECT_EQ(blocks[0].paras, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(blocks[1].request.StartAddress, 6);
    EXPECT_EQ(blocks[2].request.StartAddress, 0xE01); // level 0 hides PnE rows only, it still reads them
    ASSERT_TRUE(BuildParaBlocks(paras, 2, blocks, err));
    EXPECT_EQ(blocks.size(), 2u);

    paras.push_back(Para("PnXYZ"));
    EXPECT_FALSE(BuildParaBlocks(paras, 2, blocks, err));
    EXPECT_FALSE(err.empty());
}

TEST(OnlinePanel, HexReadoutPutsHLeftOfTheDigits) {
    const auto bitmaps = OnlinePanel::PanelBitmaps("0012H", 0x12, 0);
    EXPECT_EQ(bitmaps[0], OnlinePanel::DigitBitmap('2'));
    EXPECT_EQ(bitmaps[1], OnlinePanel::DigitBitmap('1'));
    EXPECT_EQ(bitmaps[2], 231);
    EXPECT_EQ(bitmaps[3], 231);
    EXPECT_EQ(bitmaps[4], OnlinePanel::kBitmapHex);
    EXPECT_EQ(bitmaps[5], OnlinePanel::kKeep);
    EXPECT_EQ(OnlinePanel::DigitBitmap('a'), 241);
    EXPECT_EQ(OnlinePanel::DigitBitmap('F'), 246);
}

TEST(OnlinePanel, DecimalReadoutWithSign) {
    // Range -100～100: the sign stands at position 3.
    const int sign = OnlinePanel::SignPosition("-100", "100");
    EXPECT_EQ(sign, 3);
    const long long value = -5;
    const auto b = OnlinePanel::PanelBitmaps("-5", value, sign);
    EXPECT_EQ(b[0], OnlinePanel::DigitBitmap('5'));
    EXPECT_EQ(b[1], OnlinePanel::kBitmapBlank);
    EXPECT_EQ(b[2], OnlinePanel::kBitmapBlank);
    EXPECT_EQ(b[3], OnlinePanel::kBitmapMinus);
    EXPECT_EQ(b[4], OnlinePanel::kKeep);
    // A range whose minimum is the wider bound keeps the sign clear of the digits.
    EXPECT_EQ(OnlinePanel::SignPosition("-800", "0"), 3);
    EXPECT_EQ(OnlinePanel::PanelBitmaps("", 0, 3)[7], OnlinePanel::kBitmapBlank);
}

TEST(OnlinePanel, TrailingEmptyPanels) {
    EXPECT_EQ(OnlinePanel::FirstTrailingEmptyPanel({"Pn000", "", "Pn101", "", ""}), 3);
    EXPECT_EQ(OnlinePanel::FirstTrailingEmptyPanel({"", "", "", "", "Pn103"}), -1);
    EXPECT_EQ(OnlinePanel::FirstTrailingEmptyPanel({"", "", "", "", ""}), 0);
}
