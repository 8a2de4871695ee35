// Text fields of the drive and of the encoder EEPROM image: byte order, lengths, padding, and the texts read
// back; the current alarm as the absolute encoder setup shows it.
#include "model/CVemraAlarmManager.h"
#include "setup/AbsEncoderSetup.h"
#include "setup/DriveText.h"
#include "setup/EepromImage.h"
#include "setup/LeadingInt.h"

#include <gtest/gtest.h>

namespace {

std::string Gbk(const std::string& utf8) {
    return DriveTextBytes(utf8, 1000);
}

} // namespace

TEST(DriveText, AxisNameWordsCarryTheFirstCharacterInTheHighByte) {
    struct Case {
        std::string name;
        std::vector<uint16_t> firstWords;
        uint16_t last;
    };
    const Case cases[] = {
        {"AB", {0x4142, 0x0000}, 0x0000},
        {"ABC", {0x4142, 0x4300}, 0x0000}, // an odd length leaves the low byte of its last word 0
        {std::string(32, 'x'), {0x7878, 0x7878}, 0x7878},
        {std::string(40, 'y'), {0x7979, 0x7979}, 0x7979}, // cut to 32
    };
    for (const Case& c : cases) {
        const auto words = HighFirstWords(DriveTextBytes(c.name, 32), 16);
        ASSERT_EQ(words.size(), 16u);
        EXPECT_EQ(words[0], c.firstWords[0]) << c.name;
        EXPECT_EQ(words[1], c.firstWords[1]) << c.name;
        EXPECT_EQ(words[15], c.last) << c.name;
    }
}

TEST(DriveText, AFullFieldReadsBackWhole) {
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    const auto words = HighFirstWords(DriveTextBytes(name, 32), 16);
    EXPECT_EQ(DriveTextFromBytes(HighFirstBytes(words.data(), 16)), name);
}

TEST(DriveText, ChineseGoesOutAsGbkAndIsNeverCutInsideACharacter) {
    // "轴一" is two double-byte characters; a field of three bytes takes only the first.
    EXPECT_EQ(Gbk("轴一").size(), 4u);
    EXPECT_EQ(DriveTextBytes("轴一", 3), Gbk("轴"));
    const auto words = HighFirstWords(DriveTextBytes("A轴", 32), 16);
    EXPECT_EQ(DriveTextFromBytes(HighFirstBytes(words.data(), 16)), "A轴");
}

TEST(DriveText, TextReadBackEndsAtTheFirstZeroByte) {
    const uint16_t words[4] = {0x4100, 0x4243, 0, 0}; // "A", then a zero byte: the rest is not read
    EXPECT_EQ(DriveTextFromBytes(HighFirstBytes(words, 4)), "A");
    const uint16_t identity[2] = {0x0001, 0x0203}; // a zero high byte ends the text at once
    EXPECT_EQ(DriveTextFromBytes(HighFirstBytes(identity, 2)), "");
}

TEST(EepromImage, TextsAreStoredLowByteFirst) {
    const auto serial = EepromImage::SerialWords("SN12345");
    ASSERT_EQ(serial.size(), 8u);
    EXPECT_EQ(serial[0], 0x4E53); // 'S' low, 'N' high
    EXPECT_EQ(serial[3], 0x0035); // '5' alone in the low byte
    EXPECT_EQ(serial[7], 0x0000);
    const auto model = EepromImage::ModelWords("KM-01A30B-A24");
    ASSERT_EQ(model.size(), 11u);
    EXPECT_EQ(model[0], 0x4D4B);
}

TEST(EepromImage, FieldsFillWithoutTerminatorAndLongTextsAreCut) {
    uint16_t image[64] = {EepromImage::kMarker};
    const std::string serial16 = "0123456789ABCDEF";
    const auto serial = EepromImage::SerialWords(serial16 + "XYZ");
    std::copy(serial.begin(), serial.end(), image + EepromImage::kSerialWord);
    const std::string model22 = "MODEL-0123456789-ABCDE";
    const auto model = EepromImage::ModelWords(model22 + "-TAIL");
    std::copy(model.begin(), model.end(), image + EepromImage::kModelWord);
    // The model's field follows the serial number's at once: a full serial number still ends at 16.
    EXPECT_EQ(EepromImage::SerialOf(image), serial16);
    EXPECT_EQ(EepromImage::ModelOf(image), model22);
}

TEST(EepromImage, TextsAreOnlyThereBehindAMarker) {
    uint16_t image[64] = {};
    for (uint16_t marker : {uint16_t(0x5100), uint16_t(0x5200)}) {
        image[0] = marker;
        EXPECT_TRUE(EepromImage::HasTexts(image));
    }
    for (uint16_t other : {uint16_t(0), uint16_t(0x5300), uint16_t(0x0051)}) {
        image[0] = other;
        EXPECT_FALSE(EepromImage::HasTexts(image));
    }
    EXPECT_EQ(EepromImage::WordText(0x00A), "000A");
    EXPECT_EQ(EepromImage::WordText(0xBEEF), "BEEF");
}

TEST(LeadingInt, ReadsAsAtoiDoes) {
    const std::pair<const char*, int> cases[] = {
        {"500", 500},     {"  42abc", 42},          {"-7", -7}, {"abc", 0}, {"", 0},
        {"20000", 20000}, {"99999999999", INT_MAX},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingInt(text), value) << text;
}

TEST(AbsEncoderAlarmText, NormalKnownAndUnknownAlarms) {
    CVemraAlarmManager::DeleteInstance();
    bool known = false;
    EXPECT_EQ(AbsEncoderSetup::AlarmText(0, &known), "Normal");
    EXPECT_TRUE(known);
    EXPECT_EQ(AbsEncoderSetup::AlarmText(0x810, &known), "A.810");
    EXPECT_FALSE(known);
    CVemraAlarmManager* alarms = CVemraAlarmManager::CreateInstance();
    CVemraAlarm backup;
    backup.ID = 0x810;
    backup.Des = "Encoder Backup Alarm";
    std::string err;
    ASSERT_EQ(alarms->AddAlarm(0x810, backup, err), 1);
    EXPECT_EQ(AbsEncoderSetup::AlarmText(0x810, &known), "A.810:Encoder Backup Alarm");
    EXPECT_TRUE(known);
    EXPECT_EQ(AbsEncoderSetup::AlarmText(0xA1, &known), "A.A1");
    EXPECT_FALSE(known);
    CVemraAlarmManager::DeleteInstance();
}
