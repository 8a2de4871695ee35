// The plain rules behind the alarm dialogs, the product information and the advanced-user login: time
// stamps, the alarm code inside an alarm line, cause paging, product field formats and password levels.
#include "app/AdvancedUserLogin.h"
#include "monitor/CausePager.h"
#include "monitor/DriveRecordTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(AlarmTimeStamp, FormatsTenthsAsHoursMinutesSecondsTenths) {
    const std::pair<int, const char*> cases[] = {
        {0, "0:00:00.0"},        {36000, "1:00:00.0"}, {123456, "3:25:45.6"}, {9, "0:00:00.9"},
        {599, "0:00:59.9"},      {600, "0:01:00.0"},   {35999, "0:59:59.9"},  {1234567, "34:17:36.7"},
        {-36005, "-1:00:00.-5"}, // negative stamps keep the signed division and remainder
    };
    for (const auto& [tenths, text] : cases)
        EXPECT_EQ(FormatAlarmTimeStamp(tenths), text) << tenths;
}

TEST(AlarmLineCode, RemovesExactlyThePrefixSoCodesBeginningWithAStayWhole) {
    for (int code : {0xA00, 0xA10, 0xAAA, 0xAFF, 0x710, 0x20, 0x1}) {
        char line[64];
        std::snprintf(line, sizeof line, "A.%X:Some description: with a colon", code);
        int parsed = -1;
        std::string err;
        ASSERT_EQ(ParseAlarmLineCode(line, parsed, err), 1) << line << " " << err;
        EXPECT_EQ(parsed, code) << line;
    }
    int parsed = 0;
    std::string err;
    EXPECT_EQ(ParseAlarmLineCode("A.:Unknown Alarm", parsed, err), 0);
    EXPECT_FALSE(err.empty());
}

TEST(CausePager, PagesWithinTheCausesAndShowsEmptyTextsWhereOtherListsAreShorter) {
    CausePager pager;
    pager.Load({"c1", "c2", "c3"}, {"i1"}, {"r1", "r2"});
    auto page = pager.First();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->counter, "Cause 1/3");
    EXPECT_EQ(page->investigation, "i1");

    page = pager.Prev(); // stays on the first
    EXPECT_EQ(page->counter, "Cause 1/3");
    pager.Next();
    page = pager.Next();
    EXPECT_EQ(page->counter, "Cause 3/3");
    EXPECT_EQ(page->cause, "c3");
    EXPECT_EQ(page->investigation, "");
    EXPECT_EQ(page->correction, "");
    page = pager.Next(); // stays on the last
    EXPECT_EQ(page->counter, "Cause 3/3");
    EXPECT_EQ(pager.Index(), 2);

    pager.Load({"only"}, {}, {});
    EXPECT_EQ(pager.Index(), 0);
    EXPECT_EQ(pager.Next()->counter, "Cause 1/1");
}

TEST(CausePager, WithoutCausesNothingIsShown) {
    CausePager pager;
    pager.Load({}, {"i1"}, {"r1"});
    EXPECT_FALSE(pager.First());
    EXPECT_FALSE(pager.Next());
    EXPECT_FALSE(pager.Prev());
}

TEST(ProductInfoFormats, FieldsAsTheDriveReportsThem) {
    EXPECT_EQ(SpecialSpecificationText(0x0000, true), "Standard");
    EXPECT_EQ(SpecialSpecificationText(0x0000, false), "标准规格");
    EXPECT_EQ(SpecialSpecificationText(0x0001, true), std::nullopt);
    EXPECT_EQ(FormatHex4(0x0102), "0102");
    EXPECT_EQ(FormatHex4(0xBEEF), "BEEF");
    EXPECT_EQ(FormatDec4(0x000C), "0012");
    EXPECT_EQ(FormatDec4(12345), "12345");

    EXPECT_EQ(EncoderKind(0x0400), 4);
    EXPECT_EQ(EncoderKind(0x0200), 2);
    EXPECT_EQ(EncoderKind(0x0F00), 0x0E);
    EXPECT_EQ(ResolutionRegister(4), 0xC02A);
    EXPECT_EQ(ResolutionRegister(2), 0xC022);
    EXPECT_EQ(ResolutionText(4, 0x0064, 0x0000), "100 nm");
    EXPECT_EQ(ResolutionText(2, 0x0000, 0x0001), "65536 pulse/rotate");
    EXPECT_EQ(ResolutionText(2, 0xFFFF, 0xFFFF), "-1 pulse/rotate");

    EXPECT_EQ(EncoderTypeText(0x0100, true), "Abs");
    EXPECT_EQ(EncoderTypeText(0x00FF, true), "Inc");
    EXPECT_EQ(EncoderTypeText(0x0100, false), "绝对");
    EXPECT_EQ(EncoderTypeText(0x00FF, false), "相对");

    const uint16_t model[8] = {0x4B44, 0x322D, 0x3031, 0x4100, 0x4141, 0, 0, 0};
    EXPECT_EQ(DriveTextFromRegisters(model, 8), "KD2-01A");
}

TEST(PasswordLevel, FivePasswordsGiveLevelOneAndOneGivesLevelTwoInAnyLetterCase) {
    const std::pair<const char*, int> cases[] = {
        {"quorintale", 1}, {"QUORINTALE", 1},  {"zolan", 1},       {"Brex", 1},      {"tavilorancet", 1},
        {"PELVAST", 1},    {"pelvast@905", 2}, {"PELVAST@905", 2}, {"", 0},          {"pelvast@90", 0},
        {"pelvast ", 0},   {"zolan\n", 0},     {"BREXX", 0},       {"quorintal", 0},
    };
    for (const auto& [password, level] : cases)
        EXPECT_EQ(PasswordLevel(password), level) << '"' << password << '"';
}

} // namespace
