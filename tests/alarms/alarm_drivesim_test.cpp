// The simulated drive's alarm records and alarm functions, driven through the real link: what a reset and a
// history clear change, a drive that never completes them, and a new alarm entering the history.
#include "common/SimLink.h"
#include "drivesim/AlarmBehaviours.h"
#include "drivesim/DriveSim.h"
#include "link/ModbusLink.h"

#include <gtest/gtest.h>

namespace {

class AlarmDriveSimTest : public StillDriveLinkTest {
protected:
    // Function code to 0x2000, execute to 0x2001, then what 0x2000 reads.
    uint16_t runFunction(uint16_t function) {
        EXPECT_EQ(WriteRegister(0x2000, function), 0);
        EXPECT_EQ(WriteRegister(0x2001, 1), 0);
        uint16_t state = 0xFFFF;
        EXPECT_EQ(ReadRegisters(0x2000, 1, &state), 0);
        return state;
    }

    std::vector<uint16_t> read(int addr, int count) {
        std::vector<uint16_t> regs(count);
        EXPECT_EQ(ReadRegisters(addr, count, regs.data()), 0);
        return regs;
    }
};

TEST_F(AlarmDriveSimTest, ResetClearsTheCurrentAlarmAndKeepsTheHistory) {
    m_drive->set(AlarmRegs::kCurrentAlarm, 0x710);
    const auto history = read(AlarmRegs::kHistoryCodes, 10);
    EXPECT_EQ(runFunction(AlarmRegs::kFunctionAlarmReset), 0);
    EXPECT_EQ(read(AlarmRegs::kCurrentAlarm, 1)[0], 0);
    EXPECT_EQ(read(AlarmRegs::kHistoryCodes, 10), history);
}

TEST_F(AlarmDriveSimTest, HistoryClearEmptiesCodesAndStamps) {
    ASSERT_NE(read(AlarmRegs::kHistoryCodes, 10)[0], 0);
    EXPECT_EQ(runFunction(AlarmRegs::kFunctionHistoryClear), 0);
    EXPECT_EQ(read(AlarmRegs::kHistoryCodes, 10), std::vector<uint16_t>(10, 0));
    EXPECT_EQ(read(AlarmRegs::kHistoryStamps, 20), std::vector<uint16_t>(20, 0));
}

TEST_F(AlarmDriveSimTest, ADriveThatNeverCompletesKeepsTheFunctionAndItsRecords) {
    m_drive->setFunctionsNeverComplete(true);
    m_drive->set(AlarmRegs::kCurrentAlarm, 0x710);
    const auto history = read(AlarmRegs::kHistoryCodes, 10);
    EXPECT_EQ(runFunction(AlarmRegs::kFunctionAlarmReset), AlarmRegs::kFunctionAlarmReset);
    EXPECT_EQ(runFunction(AlarmRegs::kFunctionHistoryClear), AlarmRegs::kFunctionHistoryClear);
    EXPECT_EQ(read(AlarmRegs::kCurrentAlarm, 1)[0], 0x710);
    EXPECT_EQ(read(AlarmRegs::kHistoryCodes, 10), history);
}

TEST_F(AlarmDriveSimTest, ARaisedAlarmBecomesTheNewestEntryWithItsStampAndMotorData) {
    const auto before = read(AlarmRegs::kHistoryCodes, 10);
    const auto stampsBefore = read(AlarmRegs::kHistoryStamps, 20);
    RaiseAlarm(*m_drive, 0xA10, 123456, {-1, 2, -3, 4, -70000, 65535, -7, 8});

    EXPECT_EQ(read(AlarmRegs::kCurrentAlarm, 1)[0], 0xA10);
    const auto codes = read(AlarmRegs::kHistoryCodes, 10);
    EXPECT_EQ(codes[0], 0xA10);
    EXPECT_TRUE(std::equal(before.begin(), before.end() - 1, codes.begin() + 1));
    const auto stamps = read(AlarmRegs::kHistoryStamps, 20);
    EXPECT_EQ(stamps[0] | (stamps[1] << 16), 123456);
    EXPECT_TRUE(std::equal(stampsBefore.begin(), stampsBefore.end() - 2, stamps.begin() + 2));

    EXPECT_EQ(read(0xE800, 4), (std::vector<uint16_t>{0xFFFF, 2, 0xFFFD, 4}));
    const auto value32 = read(0xE804, 2);
    EXPECT_EQ(static_cast<int32_t>(value32[0] | (value32[1] << 16)), -70000);
    EXPECT_EQ(read(0xE820, 1)[0], 65535);
    EXPECT_EQ(read(0xE822, 2), (std::vector<uint16_t>{0xFFF9, 8}));
}

} // namespace
