// The shipped drive profiles hold the identities the program tells drives apart by, and a broken profile
// is refused with the file and line named.
#include "drivesim/DriveProfile.h"
#include "link/DriveFamily.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct ShippedCase {
    const char* profile;
    int modelCode;
    std::string_view identText; // empty: a foreign drive
    bool w2Series;
    int voltageClass; // low byte of 0xC00B; 2 is the 400 V class
};

class ShippedProfileTest : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedProfileTest, SeedsTheDriveIdentity) {
    const auto& c = GetParam();
    const std::string path = DriveProfile::locate(c.profile);
    ASSERT_FALSE(path.empty()) << c.profile;
    DriveProfile profile;
    std::string err;
    ASSERT_TRUE(profile.load(path, err)) << err;
    SimSlave drive(1);
    profile.applyTo(drive);

    EXPECT_EQ(drive.get(0xC000), c.modelCode);
    const std::string ident = drive.text(DriveFamily::kIdentTextAddr, DriveFamily::kIdentTextRegs);
    if (c.identText.empty())
        EXPECT_FALSE(DriveFamily::IsFamilyIdentText(ident)) << ident;
    else
        EXPECT_EQ(ident, c.identText);
    // The series: from the two words at 0xC002 when they differ, else from the model text.
    const auto series = drive.get(0xC002, 2);
    const bool w2 =
        series[0] != series[1] ? (series[1] & 0xF) != 0 : drive.text(0xC800, 8).rfind("W2", 0) == 0;
    EXPECT_EQ(w2, c.w2Series);
    EXPECT_EQ(drive.get(0xC00B) & 0xFF, c.voltageClass);
    EXPECT_FALSE(drive.text(0xC800, 8).empty());
    EXPECT_FALSE(drive.text(0xC811, 11).empty());
    EXPECT_TRUE(drive.isMoving(0xE000));
}

INSTANTIATE_TEST_SUITE_P(
    Drives, ShippedProfileTest,
    ::testing::Values(ShippedCase{"kd2-01a", DriveFamily::kModelKD2_01A, DriveFamily::kIdentTextA, false, 1},
                      ShippedCase{"w2-04a", DriveFamily::kModelW2_04A, DriveFamily::kIdentTextB, true, 1},
                      ShippedCase{"kd4-10d", DriveFamily::kModelKD4_10D, DriveFamily::kIdentTextA, false, 2},
                      ShippedCase{"foreign", DriveFamily::kModelKD2_01A, {}, false, 1}),
    [](const auto& info) {
        std::string name = info.param.profile;
        std::erase(name, '-');
        return name;
    });

TEST(DriveProfileTest, BrokenLinesAreNamed) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("drivesim-profile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "broken.profile").string();
    for (const std::string line :
         {"reg 0x10000 1", "reg 0xC000 0x10000", "reg 0xFFFF 1 2", "text 0xC800 2 TOO-LONG", "family C",
          "move 0xE000 0 3", "include missing.profile", "speed 3", "range 0x100 3 0 1", "range 0x100 1 5 4",
          "range 0x100 1 0"}) {
        std::ofstream(path) << "# a comment\n" << line << "\n";
        DriveProfile profile;
        std::string err;
        EXPECT_FALSE(profile.load(path, err)) << line;
        EXPECT_NE(err.find("broken.profile:2:"), std::string::npos) << line << " -> " << err;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
