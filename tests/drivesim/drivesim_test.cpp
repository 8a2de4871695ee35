// The simulated drive on the wire, driven with raw bytes: framing, the three functions, refusals, faults,
// several slaves, the pulled adapter and line-rate pacing.
#include "RawLine.h"
#include "drivesim/DriveSim.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using Outcome = SimRequest::Outcome;

namespace {

class DriveSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_slave = &m_sim.addSlave(1);
        m_slave->set(0xC000, 0x0101);
        m_slave->set(0x0100, {400, 2000, 400});
        m_slave->mapWritable(0x0100, 3);
        // Parameters with the ranges of the shipped definitions: Pn100 to Pn102, Pn403 (signed), Pn50A
        // (hexadecimal) and Pn522 (two registers).
        m_slave->setRange(0x100, 1, 10, 20000);
        m_slave->setRange(0x101, 1, 15, 51200);
        m_slave->setRange(0x102, 1, 10, 20000);
        m_slave->set(0x403, static_cast<uint16_t>(-800));
        m_slave->setRange(0x403, 1, -800, 0);
        m_slave->set(0x50A, 0x2100);
        m_slave->setRange(0x50A, 1, 0, 0x9991);
        m_slave->set32(0x522, 7);
        m_slave->setRange(0x522, 2, 0, 1073741824);
        for (int reg : {0x403, 0x50A, 0x522})
            m_slave->mapWritable(reg, reg == 0x522 ? 2 : 1);
        ASSERT_TRUE(m_sim.start(m_err)) << m_err;
        m_line = std::make_unique<RawLine>(m_sim.portPath());
        ASSERT_TRUE(m_line->isOpen());
    }

    DriveSim m_sim;
    SimSlave* m_slave = nullptr;
    std::unique_ptr<RawLine> m_line;
    std::string m_err;
};

TEST(RtuTest, CrcOfAKnownFrame) {
    // The reference frame "read one register at 0 from slave 1" ends in 84 0A.
    EXPECT_EQ(WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}),
              (std::vector<uint8_t>{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
}

struct ExchangeCase {
    const char* name;
    std::vector<uint8_t> request; // without CRC
    std::vector<uint8_t> reply;   // without CRC; empty: the drive stays silent
    Outcome outcome;
};

class DriveSimExchangeTest : public DriveSimTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(DriveSimExchangeTest, AnswersAsADriveWould) {
    const auto& c = GetParam();
    m_line->send(c.request);
    const auto expected = c.reply.empty() ? std::vector<uint8_t>{} : WithCrc(c.reply);
    EXPECT_EQ(m_line->receive(expected.empty() ? 1 : expected.size(), 150ms), expected);
    ASSERT_TRUE(m_sim.waitForRequests(1, 1s));
    EXPECT_EQ(m_sim.log()[0].outcome, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, DriveSimExchangeTest,
    ::testing::Values(
        ExchangeCase{"ReadOne", {1, 3, 0xC0, 0x00, 0, 1}, {1, 3, 2, 0x01, 0x01}, Outcome::Answered},
        ExchangeCase{"ReadThree",
                     {1, 3, 0x01, 0x00, 0, 3},
                     {1, 3, 6, 0x01, 0x90, 0x07, 0xD0, 0x01, 0x90},
                     Outcome::Answered},
        ExchangeCase{"WriteOneEchoes",
                     {1, 6, 0x01, 0x00, 0x01, 0x2C},
                     {1, 6, 0x01, 0x00, 0x01, 0x2C},
                     Outcome::Answered},
        ExchangeCase{"WriteTwoEchoesAddressAndCount",
                     {1, 16, 0x01, 0x00, 0, 2, 4, 0x00, 0x0A, 0x00, 0x10},
                     {1, 16, 0x01, 0x00, 0, 2},
                     Outcome::Answered},
        ExchangeCase{"ReadOver125Refused", {1, 3, 0x00, 0x00, 0, 126}, {1, 0x83, 3}, Outcome::Exception},
        ExchangeCase{"ReadPastTheEndRefused", {1, 3, 0xFF, 0xFF, 0, 2}, {1, 0x83, 2}, Outcome::Exception},
        ExchangeCase{"WriteCountMismatchRefused",
                     {1, 16, 0x01, 0x00, 0, 2, 2, 0x00, 0x0A},
                     {1, 0x90, 3},
                     Outcome::Exception},
        // As a drive: an address it does not have, or a read-only one written, is an illegal address.
        ExchangeCase{"ReadUnmappedRefused", {1, 3, 0x50, 0x00, 0, 1}, {1, 0x83, 2}, Outcome::Exception},
        ExchangeCase{
            "ReadRunningIntoUnmappedRefused", {1, 3, 0x01, 0x00, 0, 4}, {1, 0x83, 2}, Outcome::Exception},
        ExchangeCase{
            "WriteReadOnlyRefused", {1, 6, 0xC0, 0x00, 0x00, 0x05}, {1, 0x86, 2}, Outcome::Exception},
        ExchangeCase{
            "WriteUnmappedRefused", {1, 6, 0x50, 0x00, 0x00, 0x05}, {1, 0x86, 2}, Outcome::Exception},
        ExchangeCase{"WriteTwoRunningPastTheWritableRefused",
                     {1, 16, 0x01, 0x02, 0, 2, 4, 0x00, 0x0A, 0x00, 0x0B},
                     {1, 0x90, 2},
                     Outcome::Exception},
        // As a drive: a parameter value outside its range is an illegal value, one value refusing the write.
        ExchangeCase{"WriteBelowTheRangeRefused", {1, 6, 0x01, 0x00, 0x00, 0x09}, {1, 0x86, 3}, Outcome::Exception},
        ExchangeCase{"WriteAtTheRangeEchoes",
                     {1, 6, 0x01, 0x00, 0x4E, 0x20},
                     {1, 6, 0x01, 0x00, 0x4E, 0x20},
                     Outcome::Answered},
        ExchangeCase{"WriteTwoWithTheSecondAboveTheRangeRefused",
                     {1, 16, 0x01, 0x00, 0, 2, 4, 0x01, 0x2C, 0xC8, 0x01},
                     {1, 0x90, 3},
                     Outcome::Exception},
        ExchangeCase{"WriteSignedBelowTheRangeRefused", {1, 6, 0x04, 0x03, 0xFC, 0xDF}, {1, 0x86, 3}, Outcome::Exception},
        ExchangeCase{"WriteSignedAtTheRangeEchoes",
                     {1, 6, 0x04, 0x03, 0xFC, 0xE0},
                     {1, 6, 0x04, 0x03, 0xFC, 0xE0},
                     Outcome::Answered},
        ExchangeCase{"WriteHexAboveTheRangeRefused", {1, 6, 0x05, 0x0A, 0x99, 0x92}, {1, 0x86, 3}, Outcome::Exception},
        ExchangeCase{"WriteTwoRegistersAboveTheRangeRefused",
                     {1, 16, 0x05, 0x22, 0, 2, 4, 0x00, 0x01, 0x40, 0x00},
                     {1, 0x90, 3},
                     Outcome::Exception},
        ExchangeCase{"WriteTwoRegistersAtTheRangeEchoes",
                     {1, 16, 0x05, 0x22, 0, 2, 4, 0x00, 0x00, 0x40, 0x00},
                     {1, 16, 0x05, 0x22, 0, 2},
                     Outcome::Answered},
        // The high word alone, judged with the low word the drive holds (7): 0x40000007 is too large.
        ExchangeCase{"WriteHighWordAloneAboveTheRangeRefused", {1, 6, 0x05, 0x23, 0x40, 0x00}, {1, 0x86, 3}, Outcome::Exception},
        ExchangeCase{"UnknownFunctionRefused", {1, 0x2B, 0x0E, 0x01, 0x00}, {1, 0xAB, 1}, Outcome::Exception},
        ExchangeCase{"AbsentSlaveSilent", {7, 3, 0xC0, 0x00, 0, 1}, {}, Outcome::Absent}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveSimTest, WritesReachTheImageAndTheLog) {
    m_line->send({1, 16, 0x01, 0x00, 0, 2, 4, 0x00, 0x0A, 0xC8, 0x00});
    ASSERT_EQ(m_line->receive(8).size(), 8u);
    EXPECT_EQ(m_slave->get(0x100, 2), (std::vector<uint16_t>{10, 0xC800}));
    const auto log = m_sim.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].function, 16);
    EXPECT_EQ(log[0].address, 0x100);
    EXPECT_EQ(log[0].count, 2);
    EXPECT_EQ(log[0].values, (std::vector<uint16_t>{10, 0xC800}));
}

// A write refused for a value outside its range changes nothing, the other values of the request included.
TEST_F(DriveSimTest, ValueOutsideItsRangeLeavesTheImage) {
    m_line->send({1, 16, 0x01, 0x00, 0, 3, 6, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x09});
    EXPECT_EQ(m_line->receive(5), WithCrc({1, 0x90, 3}));
    EXPECT_EQ(m_slave->get(0x100, 3), (std::vector<uint16_t>{400, 2000, 400}));
    m_line->send({1, 6, 0x05, 0x23, 0x40, 0x01});
    EXPECT_EQ(m_line->receive(5), WithCrc({1, 0x86, 3}));
    EXPECT_EQ(m_slave->get(0x522, 2), (std::vector<uint16_t>{7, 0}));
}

TEST_F(DriveSimTest, ServoOnThroughTheCommandRegister) {
    m_slave->set(0xE51B, 6);
    m_line->send({1, 6, 0x20, 0x01, 0x00, 0x04});
    ASSERT_EQ(m_line->receive(8).size(), 8u);
    EXPECT_EQ(m_slave->get(0xE111) & 1, 1);
    EXPECT_EQ(m_slave->get(0xE51B), 7);
    m_line->send({1, 6, 0x20, 0x00, 0x00, 0x00}); // leaving the function stops the servo
    ASSERT_EQ(m_line->receive(8).size(), 8u);
    EXPECT_EQ(m_slave->get(0xE111) & 1, 0);
    EXPECT_EQ(m_slave->get(0xE51B), 6);
}

TEST_F(DriveSimTest, ARestartDropsWhatTheDriveHoldsWhilePoweredAndKeepsTheParameters) {
    m_slave->set(0x100, 777);
    m_slave->set(0x2000, 0x1002);
    m_slave->set(0x2004, 0x1203);
    m_slave->set(0x2006, 1);
    m_slave->set(0x2205, 2);
    m_slave->set(0xE111, 1);
    SetMotion(*m_slave, MotionRegs::kForward);
    ASSERT_TRUE(m_sim.Motion(1).moving);
    m_sim.resetVolatileState(1, 200ms);
    const MotionState m = m_sim.Motion(1);
    EXPECT_FALSE(m.moving);
    EXPECT_TRUE(m.idle());
    EXPECT_FALSE(m.servoOn);
    EXPECT_EQ(m_slave->get(0x2006), 0) << "no trace capture";
    EXPECT_EQ(m_slave->get(0x2205), 0);
    EXPECT_EQ(m_slave->get(0x100), 777) << "the parameters stay";
    // Silent while it starts up.
    m_line->send({1, 3, 0xC0, 0x00, 0, 1});
    EXPECT_TRUE(m_line->receive(7, 100ms).empty());
}

TEST_F(DriveSimTest, TornAndDamagedFramesAreCountedAndTheLineRecovers) {
    // The line judges what it holds when it falls silent: wait for that, not for a time a loaded machine may
    // overrun.
    const auto silences = [this](int n) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (m_sim.counters().silences < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return m_sim.counters().silences == n;
    };

    // A request in two pieces is one request while the pause between them stays inside the gap: widened for
    // this, so that the pause this thread may make between the two on a busy machine stays inside it too. The
    // pieces go 50 ms apart, past the usual gap.
    const auto request = WithCrc({1, 3, 0xC0, 0x00, 0, 1});
    m_sim.setPartialFrameGap(10s);
    m_line->send({request.begin(), request.begin() + 3}, false);
    std::this_thread::sleep_for(50ms);
    m_line->send({request.begin() + 3, request.end()}, false);
    EXPECT_EQ(m_line->receive(7), WithCrc({1, 3, 2, 0x01, 0x01}));
    m_sim.setPartialFrameGap(DriveSim::kPartialFrameGap);

    // A bad CRC gets no answer, and the line drops it at the next silence; a torso that never completes is a
    // framing error.
    auto damaged = request;
    damaged.back() ^= 0x55;
    m_line->send(damaged, false);
    ASSERT_TRUE(silences(1));
    EXPECT_EQ(m_sim.counters().crcErrors, 1);
    m_line->send({1, 3, 0xC0}, false);
    ASSERT_TRUE(silences(2));
    EXPECT_EQ(m_sim.counters().framingErrors, 1);
    EXPECT_TRUE(m_line->receive(1, 100ms).empty());

    // The next good request is answered as usual.
    m_line->send({1, 3, 0xC0, 0x00, 0, 1});
    EXPECT_EQ(m_line->receive(7), WithCrc({1, 3, 2, 0x01, 0x01}));
    const auto counters = m_sim.counters();
    EXPECT_EQ(counters.crcErrors, 1);
    EXPECT_EQ(counters.framingErrors, 1);
    EXPECT_EQ(m_sim.log().size(), 2u);
}

struct FaultCase {
    const char* name;
    SimFault fault;
    std::vector<uint8_t> reply; // what the line carries, CRC included
    Outcome outcome;
};

class DriveSimFaultTest : public DriveSimTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DriveSimFaultTest, MisbehavesOnDemand) {
    const auto& c = GetParam();
    m_sim.queueFaults(1, {c.fault});
    m_line->send({1, 3, 0xC0, 0x00, 0, 1});
    EXPECT_EQ(m_line->receive(c.reply.empty() ? 1 : c.reply.size(), 200ms), c.reply);
    ASSERT_TRUE(m_sim.waitForRequests(1, 1s));
    EXPECT_EQ(m_sim.log()[0].outcome, c.outcome);
    // The queue held one fault: the next request is answered normally.
    m_line->send({1, 3, 0xC0, 0x00, 0, 1});
    EXPECT_EQ(m_line->receive(7), WithCrc({1, 3, 2, 0x01, 0x01}));
}

std::vector<uint8_t> BadCrcReply() {
    auto r = WithCrc({1, 3, 2, 0x01, 0x01});
    r.back() ^= 0xFF;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DriveSimFaultTest,
    ::testing::Values(FaultCase{"NoReply", SimFault::noReply(), {}, Outcome::NoReply},
                      FaultCase{"BadCrc", SimFault::badCrc(), BadCrcReply(), Outcome::BadCrc},
                      FaultCase{"StandardException", SimFault::exception(4), WithCrc({1, 0x83, 4}),
                                Outcome::Exception},
                      FaultCase{"UnknownException", SimFault::exception(0x0C), WithCrc({1, 0x83, 0x0C}),
                                Outcome::Exception},
                      FaultCase{"Late", SimFault::late(50ms), WithCrc({1, 3, 2, 0x01, 0x01}), Outcome::Late}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveSimTest, StandingFaultAndFaultedWritesLeaveTheImage) {
    m_sim.setFault(1, SimFault::exception(2));
    for (int i = 0; i < 2; ++i) {
        m_line->send({1, 6, 0x01, 0x00, 0x00, 0x1B});
        EXPECT_EQ(m_line->receive(5), WithCrc({1, 0x86, 2}));
    }
    EXPECT_EQ(m_slave->get(0x100), 400);
    m_sim.clearFault(1);
    m_line->send({1, 6, 0x01, 0x00, 0x00, 0x1B});
    EXPECT_EQ(m_line->receive(8).size(), 8u);
    EXPECT_EQ(m_slave->get(0x100), 27);
}

// A fault set at one register of one slave, for one function or for any: which requests it meets, and its
// place among the queued and standing faults.
TEST_F(DriveSimTest, RegisterFaultsMeetOnlyTheirFunctionAtTheirRegister) {
    m_sim.addSlave(3).mapWritable(0x0100, 1);
    // Sends one request and gives what became of it, as "outcome" or "exception N".
    auto exchange = [this](std::vector<uint8_t> request) {
        const size_t before = m_sim.log().size();
        m_line->send(std::move(request));
        m_line->receive(256, 100ms);
        if (!m_sim.waitForRequests(before + 1, 1s))
            return std::string("none");
        const SimRequest r = m_sim.log()[before];
        switch (r.outcome) {
        case Outcome::Answered:
            return std::string("answered");
        case Outcome::NoReply:
            return std::string("silent");
        case Outcome::BadCrc:
            return std::string("bad crc");
        case Outcome::Exception:
            return "exception " + std::to_string(r.exceptionCode);
        default:
            return std::string("other");
        }
    };
    const std::vector<uint8_t> read100{1, 3, 0x01, 0x00, 0, 1}, write100{1, 6, 0x01, 0x00, 0x00, 0x1B},
        writeTwo100{1, 16, 0x01, 0x00, 0, 2, 4, 0, 0x1B, 0, 0x1C}, write101{1, 6, 0x01, 0x01, 0x00, 0x1B},
        read3{3, 3, 0x01, 0x00, 0, 1}, write3{3, 6, 0x01, 0x00, 0, 9};

    m_sim.setRegisterFault(1, 6, 0x0100, SimFault::noReply());
    EXPECT_EQ(exchange(write100), "silent");
    EXPECT_EQ(m_slave->get(0x0100), 400) << "a write the drive did not hear";
    EXPECT_EQ(exchange(read100), "answered") << "another function";
    EXPECT_EQ(exchange(writeTwo100), "answered") << "another function";
    EXPECT_EQ(exchange(write101), "answered") << "another register";
    EXPECT_EQ(exchange(write3), "answered") << "another slave";

    // Any function at the register; the request's own function goes first.
    m_sim.setRegisterFault(1, DriveSim::kAnyFunction, 0x0100, SimFault::exception(4));
    EXPECT_EQ(exchange(write100), "silent");
    EXPECT_EQ(exchange(read100), "exception 4");
    EXPECT_EQ(exchange(writeTwo100), "exception 4");
    EXPECT_EQ(exchange(read3), "answered") << "another slave";

    // In the place of a queued and of a standing fault.
    m_sim.queueFaults(1, {SimFault::badCrc()});
    EXPECT_EQ(exchange(read100), "exception 4");
    m_sim.setFault(1, SimFault::noReply());
    EXPECT_EQ(exchange(read100), "exception 4");
    EXPECT_EQ(exchange(write101), "silent");
    m_sim.clearFault(1);

    // Queued at the register: the next requests of their function there meet them in order, before the
    // standing one, and then the register answers as before.
    m_sim.queueRegisterFaults(1, 3, 0x0100, {SimFault::badCrc(), SimFault::noReply()});
    EXPECT_EQ(exchange(write100), "silent") << "another function";
    EXPECT_EQ(exchange(read100), "bad crc");
    EXPECT_EQ(exchange(read3), "answered") << "another slave";
    EXPECT_EQ(exchange(read100), "silent");
    EXPECT_EQ(exchange(read100), "exception 4");

    m_sim.clearRegisterFaults(3);
    EXPECT_EQ(exchange(read100), "exception 4") << "another slave's cleared";
    m_sim.queueRegisterFaults(1, 3, 0x0100, {SimFault::badCrc()}); // cleared with the rest
    m_sim.clearRegisterFaults(1);
    EXPECT_EQ(exchange(write100), "answered");
    EXPECT_EQ(exchange(read100), "answered");
    EXPECT_EQ(m_slave->get(0x0100), 27);
}

TEST_F(DriveSimTest, RequestWhileAReplyIsPendingIsCounted) {
    // The second request comes once the simulator has taken the first and waits to answer it, well inside
    // its delay, however slowly a loaded machine runs the test (not in the same read as the first).
    m_sim.queueFaults(1, {SimFault::late(1s)});
    m_line->send({1, 3, 0xC0, 0x00, 0, 1});
    ASSERT_TRUE(m_sim.waitForRequests(1, 2s));
    m_line->send({1, 3, 0x01, 0x00, 0, 1});
    ASSERT_TRUE(m_sim.waitForRequests(2, 2s));
    // Both are answered, in order.
    auto expected = WithCrc({1, 3, 2, 0x01, 0x01});
    const auto second = WithCrc({1, 3, 2, 0x01, 0x90});
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(m_line->receive(expected.size()), expected);
    const auto log = m_sim.log();
    EXPECT_FALSE(log[0].overlapped);
    EXPECT_TRUE(log[1].overlapped);
    EXPECT_EQ(m_sim.counters().overlapping, 1);
}

TEST_F(DriveSimTest, SeveralSlavesEachWithItsOwnImage) {
    m_sim.addSlave(3).set(0xC000, 0x0204);
    m_line->send({3, 3, 0xC0, 0x00, 0, 1});
    EXPECT_EQ(m_line->receive(7), WithCrc({3, 3, 2, 0x02, 0x04}));
    m_line->send({1, 3, 0xC0, 0x00, 0, 1});
    EXPECT_EQ(m_line->receive(7), WithCrc({1, 3, 2, 0x01, 0x01}));
    m_line->send({2, 3, 0xC0, 0x00, 0, 1});
    EXPECT_TRUE(m_line->receive(1, 100ms).empty());
}

TEST(DriveSimAdapterTest, PulledAndPluggedUnderTheSameName) {
    const auto dir = std::filesystem::temp_directory_path() / ("drivesim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = (dir / "ttySIM").string();
    DriveSim sim(DriveSim::Options{link, 0});
    sim.addSlave(1).set(0xC000, 0x0101);
    std::string err;
    ASSERT_TRUE(sim.start(err)) << err;
    const std::string firstPty = sim.ptyPath();
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), firstPty);

    {
        // Nobody on the line for a while, then a program opens it: still served.
        std::this_thread::sleep_for(20ms);
        RawLine line(link);
        line.send({1, 3, 0xC0, 0x00, 0, 1});
        EXPECT_EQ(line.receive(7).size(), 7u);

        sim.pullAdapter();
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
        uint8_t byte = 0;
        EXPECT_LE(::read(line.fd(), &byte, 1), 0); // the open port is dead
    }

    ASSERT_TRUE(sim.plugAdapter(err)) << err;
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.ptyPath());
    RawLine again(link);
    again.send({1, 3, 0xC0, 0x00, 0, 1});
    EXPECT_EQ(again.receive(7), WithCrc({1, 3, 2, 0x01, 0x01}));
    sim.stop();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    std::filesystem::remove_all(dir);
}

TEST(DriveSimPacingTest, BytesTakeTheirTimeOnTheLine) {
    DriveSim sim(DriveSim::Options{{}, 9600});
    sim.addSlave(1).mapReadable(0, 125);
    std::string err;
    ASSERT_TRUE(sim.start(err)) << err;
    RawLine line(sim.portPath());
    const auto t0 = std::chrono::steady_clock::now();
    line.send({1, 3, 0x00, 0x00, 0, 125});
    EXPECT_EQ(line.receive(255, 3s).size(), 255u);
    // 8 request and 255 reply bytes of 10 bits at 9600 baud: at least 274 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 273ms);
}

TEST(SimSlaveTest, MovingValuesMoveUntilFrozen) {
    SimSlave slave(1);
    slave.setMoving(0xE000, 100, 50, 40ms);
    std::set<uint16_t> seen;
    for (int i = 0; i < 10; ++i) {
        seen.insert(slave.readFromBus(0xE000, 1)[0]);
        std::this_thread::sleep_for(7ms);
    }
    EXPECT_GT(seen.size(), 1u);
    for (uint16_t v : seen)
        EXPECT_TRUE(v >= 50 && v <= 150) << v;

    slave.freeze(0xE000);
    slave.set(0xE000, 7);
    std::this_thread::sleep_for(15ms);
    EXPECT_EQ(slave.readFromBus(0xE000, 1)[0], 7);
}

// The motion state follows the test run functions: what moves, which way, and that leaving ends it.
struct MotionCase {
    const char* name;
    uint16_t function;
    uint16_t command;
    int direction; // expected while moving
    bool endsByItself;
};

class DriveSimMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(DriveSimMotionTest, ReportsTheRunAndItsEnd) {
    const MotionCase& c = GetParam();
    DriveSim sim;
    SimSlave& s = sim.addSlave(1);
    EXPECT_TRUE(sim.Motion(1).idle());
    EXPECT_TRUE(sim.Motion(2).idle()) << "an absent drive does nothing";
    s.writeFromBus(0x2000, {c.function});
    s.writeFromBus(0x2001, {c.command}); // before servo on: nothing moves
    EXPECT_FALSE(sim.Motion(1).moving);
    s.writeFromBus(0x2001, {4});
    s.writeFromBus(0x2001, {c.command});
    MotionState m = sim.Motion(1);
    EXPECT_TRUE(m.moving);
    EXPECT_EQ(m.direction, c.direction);
    EXPECT_EQ(m.function, c.function);
    EXPECT_TRUE(m.servoOn);
    EXPECT_FALSE(m.idle());
    if (c.endsByItself) {
        std::this_thread::sleep_for(700ms);
        EXPECT_FALSE(sim.Motion(1).moving);
        s.writeFromBus(0x2001, {c.command});
    }
    s.writeFromBus(0x2001, {0});
    m = sim.Motion(1);
    EXPECT_FALSE(m.moving);
    EXPECT_TRUE(m.servoOn) << "stopping keeps the servo on";
    s.writeFromBus(0x2001, {c.command});
    s.writeFromBus(0x2000, {0});
    m = sim.Motion(1);
    EXPECT_TRUE(m.idle());
    EXPECT_FALSE(m.servoOn);
    s.set(0x2004, 0x1203);
    EXPECT_FALSE(sim.Motion(1).idle()) << "a tuning mode is not idle";
}

INSTANTIATE_TEST_SUITE_P(TestRun, DriveSimMotionTest,
                         ::testing::Values(MotionCase{"JogForward", 0x1002, 2, 1, false},
                                           MotionCase{"JogReverse", 0x1002, 3, -1, false},
                                           MotionCase{"OriginSearch", 0x1003, 2, 1, true},
                                           MotionCase{"ProgramJog", 0x1004, 3, -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A motion shows where a user looks: the monitored speed follows the run and the position moves with it.
TEST(DriveSimMotionMonitorTest, SpeedAndPositionFollowTheRun) {
    DriveSim sim;
    std::string err;
    SimSlave* s = sim.addSlave(1, "kd2-01a", err);
    ASSERT_NE(s, nullptr) << err;
    auto speed = [&] { return static_cast<int16_t>(s->readFromBus(0xE000, 1)[0]); };
    auto pulses = [&] {
        const auto w = s->readFromBus(0xE00C, 2);
        return static_cast<int32_t>(w[0] | (static_cast<uint32_t>(w[1]) << 16));
    };
    const int jog = s->get(0x304);
    ASSERT_GT(jog, 100);
    EXPECT_LT(std::abs(speed()), 10) << "at rest the speed only wanders";
    s->writeFromBus(0x2000, {0x1002});
    s->writeFromBus(0x2001, {4});
    s->writeFromBus(0x2001, {2});
    const int32_t before = pulses();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(speed(), jog);
    const int32_t forward = pulses();
    EXPECT_GT(forward, before);
    s->writeFromBus(0x2001, {0});
    s->writeFromBus(0x2001, {3});
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(speed(), -jog);
    EXPECT_LT(pulses(), forward);
    s->writeFromBus(0x2000, {0});
    EXPECT_LT(std::abs(speed()), 10) << "leaving the function stops the motor";
    const int32_t stopped = pulses();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(pulses(), stopped);
}

} // namespace

// A restart keeps what the drive stores (its parameters) and forgets what it was doing: its function, its
// tuning mode, its capture. Only a drive added from a profile can restart.
TEST(DriveSimRestartTest, ARestartedDriveKeepsItsParametersAndForgetsWhatItWasDoing) {
    DriveSim sim;
    std::string err;
    SimSlave* drive = sim.addSlave(3, "kd2-01a", err);
    ASSERT_NE(drive, nullptr) << err;
    const uint16_t factory = drive->get(0x100);
    drive->set(0x100, static_cast<uint16_t>(factory + 7));
    drive->writeFromBus(0x2000, {0x1002});
    drive->set(0x2004, 0x1203);
    drive->set(0x2006, 0x200A);
    ASSERT_EQ(sim.Motion(3).function, 0x1002);

    ASSERT_TRUE(sim.restartSlave(3, err)) << err;
    SimSlave* fresh = sim.slave(3);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->get(0x100), factory + 7);
    EXPECT_EQ(fresh->get(0x2000), 0);
    EXPECT_EQ(fresh->get(0x2004), 0);
    EXPECT_EQ(fresh->get(0x2006), 0);
    EXPECT_EQ(sim.Motion(3).function, 0);
    // Parameter initialisation still brings back the profile's factory values.
    fresh->writeFromBus(0x2000, {0x1005});
    fresh->writeFromBus(0x2001, {1});
    EXPECT_EQ(fresh->get(0x100), factory);

    EXPECT_FALSE(sim.restartSlave(1, err)) << "no drive at 1";
    sim.addSlave(2);
    EXPECT_FALSE(sim.restartSlave(2, err)) << "the drive at 2 has no profile to start from";
}
