// The register link against the simulated drive over a real pseudo-terminal with the real libmodbus. The
// drive's request log is the evidence: how many requests a call made, and how they were spaced.
#include "common/ChildProcess.h"
#include "common/SimLink.h"
#include "drivesim/DriveSim.h"
#include "link/DriveFamily.h"
#include "link/ModbusLink.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstring>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

enum class Op { Read, Write, WriteMany };

const char* OpName(Op op) {
    return op == Op::Read ? "Read" : op == Op::Write ? "Write" : "WriteMany";
}

class LinkSimTest : public StillDriveLinkTest {
protected:
    // One call of the operation on parameter Pn100.
    int run(Op op) {
        switch (op) {
        case Op::Read:
            return ReadRegisters(0x100, 2, m_read);
        case Op::Write:
            return WriteRegister(0x100, 123);
        default: {
            const uint16_t values[] = {123, 456};
            return WriteRegisters(0x100, 2, values);
        }
        }
    }

    // The requests the drive received, once the last one has had the time to be logged.
    std::vector<SimRequest> requests(size_t atLeast) {
        m_sim.waitForRequests(atLeast, 2s);
        return m_sim.log();
    }

    uint16_t m_read[2] = {};
};

TEST_F(LinkSimTest, OpeningSequenceConnectsWithTheShortResponseTimeout) {
    EXPECT_EQ(g_bConnected, 1);
    ASSERT_NE(GetModbusContext(), nullptr);
    uint32_t sec = 9, usec = 0;
    modbus_get_response_timeout(GetModbusContext(), &sec, &usec);
    EXPECT_EQ(sec, 0u);
    EXPECT_EQ(usec, 200000u);
    EXPECT_EQ(modbus_get_slave(GetModbusContext()), 1);

    uint16_t code = 0;
    EXPECT_EQ(ReadRegisters(0xC000, 1, &code), 0);
    EXPECT_EQ(code, DriveFamily::kModelKD2_01A);
    uint16_t ident[16];
    char text[33];
    ASSERT_EQ(ReadRegisters(0xC700, 16, ident), 0);
    RegistersToText(ident, 16, text);
    EXPECT_TRUE(DriveFamily::IsFamilyIdentText(text)) << text;
}

TEST(LinkOpenTest, FailedConnectClosesTheContext) {
    g_strComPort = "/nonexistent/ttyLUMETO";
    std::string err;
    LinkOpenFailure failure = LinkOpenFailure::None;
    EXPECT_EQ(OpenModbusLink(err, &failure), 0);
    EXPECT_EQ(err, "COM串口初始化失败");
    EXPECT_EQ(failure, LinkOpenFailure::Connect);
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_bConnected, 0);
}

TEST_F(LinkSimTest, ContextReuseIgnoresNewArguments) {
    modbus_t* first = GetModbusContext();
    modbus_t* ctx = nullptr;
    std::string err;
    EXPECT_EQ(CreateModbusContext(&ctx, "/dev/ttyS99", 9600, 'E', 7, 2, err), 1);
    EXPECT_EQ(ctx, first);
    EXPECT_EQ(GetModbusContext(), first);
    EXPECT_EQ(ReadRegisters(0xC000, 1, m_read), 0); // still the drive's port
}

TEST_F(LinkSimTest, NoExchangeWithoutALink) {
    for (Op op : {Op::Read, Op::Write, Op::WriteMany}) {
        g_bConnected = 0;
        EXPECT_EQ(run(op), kLinkFailed) << OpName(op);
    }
    // A closed context leaves the flag alone, and the operations still refuse.
    g_bConnected = 1;
    CloseModbusContext();
    CloseModbusContext();
    EXPECT_EQ(GetModbusContext(), nullptr);
    EXPECT_EQ(g_bConnected, 1);
    for (Op op : {Op::Read, Op::Write, Op::WriteMany})
        EXPECT_EQ(run(op), kLinkFailed) << OpName(op);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(m_sim.log().empty());
}

// A register count or address one request cannot carry is refused before anything reaches the line, and is
// no lost link.
TEST_F(LinkSimTest, CountsAndAddressesOneRequestCannotCarryAreRefused) {
    uint16_t words[130] = {};
    const struct {
        int addr, count;
    } reads[] = {{0x100, -1}, {0x100, 0}, {0x100, 126}, {-1, 1}, {0xFFFF, 2}, {0x10000, 1}};
    for (const auto& r : reads) {
        EXPECT_EQ(ReadRegisters(r.addr, r.count, words), EMBMDATA) << r.addr << " " << r.count;
        // The record says that nothing was sent: a report of it is no program error and no lost link.
        EXPECT_EQ(LastExchangeFailure().kind, LinkFailure::NotSent);
        EXPECT_FALSE(LosesLink(EMBMDATA));
    }
    EXPECT_EQ(WriteRegisters(0x100, -2, words), EMBMDATA);
    EXPECT_EQ(WriteRegisters(0x100, 124, words), EMBMDATA);
    EXPECT_EQ(WriteRegister(0x10000, 1), EMBMDATA);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(m_sim.log().empty());
    EXPECT_EQ(g_bConnected, 1);
    // The largest count and the last address still go out.
    EXPECT_NE(ReadRegisters(0x000, 125, words), EMBMDATA);
    EXPECT_NE(ReadRegisters(0xFFFF, 1, words), EMBMDATA);
    EXPECT_EQ(m_sim.waitForRequests(2, 2s), true);
}

TEST_F(LinkSimTest, ForgetDropsThePointerOnly) {
    modbus_t* ctx = GetModbusContext();
    ForgetModbusContext();
    EXPECT_EQ(GetModbusContext(), nullptr);
    modbus_close(ctx);
    modbus_free(ctx);
}

struct AttemptCase {
    const char* name;
    Op op;
    std::vector<SimFault> faults; // one per request, in order
    int result;
    size_t requests;
};

class LinkAttemptTest : public LinkSimTest, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(LinkAttemptTest, RetriesOnlyTimeoutsAtMostThreeTimes) {
    const auto& c = GetParam();
    m_sim.queueFaults(1, c.faults);
    EXPECT_EQ(run(c.op), c.result);
    const auto log = requests(c.requests);
    EXPECT_EQ(log.size(), c.requests);
    for (const auto& r : log)
        EXPECT_EQ(r.address, 0x100);
    if (c.result == 0) {
        // What the call reports is what happened on the drive.
        EXPECT_EQ(c.op == Op::Read ? m_read[0] : m_drive->get(0x100), c.op == Op::Read ? 400 : 123);
    }
}

const auto kNoReply = SimFault::noReply();
const auto kPass = SimFault::none();

INSTANTIATE_TEST_SUITE_P(
    Rule, LinkAttemptTest,
    ::testing::Values(
        AttemptCase{"ReadSilent", Op::Read, {kNoReply, kNoReply, kNoReply, kPass}, kLinkFailed, 3},
        AttemptCase{"WriteSilent", Op::Write, {kNoReply, kNoReply, kNoReply, kPass}, kLinkFailed, 3},
        AttemptCase{"WriteManySilent", Op::WriteMany, {kNoReply, kNoReply, kNoReply, kPass}, kLinkFailed, 3},
        AttemptCase{"ReadTimeoutThenSuccess", Op::Read, {kNoReply}, 0, 2},
        AttemptCase{"WriteTwoTimeoutsThenSuccess", Op::Write, {kNoReply, kNoReply}, 0, 3},
        AttemptCase{
            "ReadTimeoutThenStandardException", Op::Read, {kNoReply, SimFault::exception(2)}, kLinkFailed, 2},
        AttemptCase{"ReadStandardExceptionAtOnce", Op::Read, {SimFault::exception(1)}, kLinkFailed, 1},
        AttemptCase{"ReadUnknownException", Op::Read, {SimFault::exception(0x0C)}, EMBBADEXC, 1},
        AttemptCase{"WriteUnknownException", Op::Write, {SimFault::exception(0x0C)}, EMBBADEXC, 1},
        AttemptCase{"WriteManyUnknownException", Op::WriteMany, {SimFault::exception(0x7F)}, EMBBADEXC, 1},
        AttemptCase{"ReadBadCrcNotRetried", Op::Read, {SimFault::badCrc()}, kLinkFailed, 1},
        AttemptCase{"WriteBadCrcNotRetried", Op::Write, {SimFault::badCrc()}, kLinkFailed, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkSimTest, TimeoutCountStartsAfreshWithEveryCall) {
    m_sim.queueFaults(1, {kNoReply, kNoReply, kPass, kNoReply, kNoReply, kPass});
    EXPECT_EQ(run(Op::Read), 0);
    EXPECT_EQ(run(Op::Read), 0);
    EXPECT_EQ(requests(6).size(), 6u);
}

class LinkSpacingTest : public LinkSimTest, public ::testing::WithParamInterface<Op> {
protected:
    void TearDown() override {
        SetLinkPauseObserver(nullptr);
        LinkSimTest::TearDown();
    }
};

// A silent drive: the read pauses 10 ms before each attempt and 50 ms after each timeout; the writes never
// pause. The pauses are observed directly; the sim's log only confirms that three attempts went out, and the
// call's own clock that each waited a full response timeout (a lower bound, which a loaded machine cannot
// break: the sim's stamps are taken when its thread reads a byte, which load can delay for one and not the
// next).
TEST_P(LinkSpacingTest, SilentDriveAttemptsAreSpacedByTheRule) {
    const Op op = GetParam();
    std::vector<std::chrono::milliseconds> pauses;
    SetLinkPauseObserver([&](std::chrono::milliseconds d) { pauses.push_back(d); });
    m_sim.setFault(1, kNoReply);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(run(op), kLinkFailed);
    const auto took = std::chrono::steady_clock::now() - began;
    const auto log = requests(3);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_GE(took, 3 * 190ms);
    using std::chrono::milliseconds;
    const std::vector<milliseconds> expected =
        op == Op::Read ? std::vector<milliseconds>{10ms, 50ms, 10ms, 50ms, 10ms, 50ms}
                       : std::vector<milliseconds>{};
    EXPECT_EQ(pauses, expected);
}

INSTANTIATE_TEST_SUITE_P(Pauses, LinkSpacingTest, ::testing::Values(Op::Read, Op::Write, Op::WriteMany),
                         [](const auto& info) { return std::string(OpName(info.param)); });

struct LateCase {
    Op op;
    // The drive's answers to the call's attempts come this long after it gets to each (the response time is
    // 200 ms); the drive gets to an attempt once it has answered the one before.
    std::vector<int> delaysMs;
};

void PrintTo(const LateCase& c, std::ostream* os) {
    *os << OpName(c.op);
    for (const int ms : c.delaysMs)
        *os << ' ' << ms << " ms";
}

class LinkLateReplyTest : public LinkSimTest, public ::testing::WithParamInterface<LateCase> {
protected:
    void queueLate(const std::vector<int>& delaysMs) {
        std::vector<SimFault> faults;
        for (const int ms : delaysMs)
            faults.push_back(SimFault::late(std::chrono::milliseconds(ms)));
        m_sim.queueFaults(1, faults);
    }

    // Every read and write after the faulted call is answered by its own reply.
    void expectLaterCallsAnsweredByTheirOwn() {
        const std::pair<int, uint16_t> reads[] = {{0xC000, DriveFamily::kModelKD2_01A},
                                                  {0x103, 0x1111},
                                                  {0x102, 0x2222},
                                                  {0xC000, DriveFamily::kModelKD2_01A},
                                                  {0x103, 0x1111}};
        for (const auto& [address, value] : reads) {
            uint16_t got = 0;
            EXPECT_EQ(ReadRegisters(address, 1, &got), 0) << std::hex << address;
            EXPECT_EQ(got, value) << std::hex << address;
        }
        // And a write after it is acknowledged by its own echo.
        EXPECT_EQ(WriteRegister(0x102, 0x3333), 0);
        uint16_t got = 0;
        EXPECT_EQ(ReadRegisters(0x102, 1, &got), 0);
        EXPECT_EQ(got, 0x3333);
    }
};

// A reply that comes after the response timeout must not answer a later request. The faulted call itself
// gets its answer from a retry (or takes a late reply, which answers the same request); every call after it
// gets its own. A drive busy with a late reply answers the retries after it: those answers, still on their
// way when the call returns, must not answer the next request either.
TEST_P(LinkLateReplyTest, EveryLaterReadReturnsItsOwnRegister) {
    const auto& c = GetParam();
    m_drive->set(0x100, 400);
    m_drive->set(0x103, 0x1111);
    m_drive->set(0x102, 0x2222);
    queueLate(c.delaysMs);
    EXPECT_EQ(run(c.op), 0);
    if (c.op == Op::Read)
        EXPECT_EQ(m_read[0], 400);
    else
        EXPECT_EQ(m_drive->get(0x100), 123);
    expectLaterCallsAnsweredByTheirOwn();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LinkLateReplyTest,
    ::testing::Values(LateCase{Op::Read, {201}}, LateCase{Op::Read, {300}}, LateCase{Op::Read, {400}},
                      LateCase{Op::Write, {201}}, LateCase{Op::Write, {300}}, LateCase{Op::Write, {400}},
                      LateCase{Op::WriteMany, {250}}, LateCase{Op::WriteMany, {400}},
                      LateCase{Op::Read, {300, 40}}, LateCase{Op::Write, {250, 40}},
                      LateCase{Op::WriteMany, {250, 40}}, LateCase{Op::Write, {300, 130}},
                      LateCase{Op::WriteMany, {300, 130}}, LateCase{Op::Write, {450, 100, 100}}),
    [](const auto& info) {
        std::string name = OpName(info.param.op);
        for (size_t i = 0; i < info.param.delaysMs.size(); ++i)
            name += (i ? "Then" : "Late") + std::to_string(info.param.delaysMs[i]) + "ms";
        return name;
    });

// A late refusal taken after a retry: the drive's refusal of the retry, still on its way, must not answer the
// next write, which the drive takes.
TEST_F(LinkLateReplyTest, ALateRefusalDoesNotAnswerTheNextWrite) {
    m_drive->set(0x103, 0x1111);
    m_drive->set(0x102, 0x2222);
    queueLate({300, 40});
    EXPECT_EQ(WriteRegister(0xC000, 1), kLinkFailed);
    EXPECT_EQ(LastExchangeFailure().kind, LinkFailure::Refused);
    expectLaterCallsAnsweredByTheirOwn();
}

// A port the user may not open: the open fails with the system's own reason, which the caller can report.
// The real open of the real library on a pty with no permission bits, as a user that is not root (root
// ignores the bits, so the open runs in this test binary started again as "nobody").
TEST(LinkOpenTest, PermissionDeniedIsKeptForTheMessage) {
    DriveSim sim;
    std::string err;
    sim.addSlave(1);
    ASSERT_TRUE(sim.start(err)) << err;
    const std::string pty = sim.ptyPath();
    ASSERT_EQ(::chmod(pty.c_str(), 0), 0);
    const ChildRun child =
        RunTestInChild("LinkOpenAsAnotherUser.DISABLED_OpensOnePort", {{"LUMETO_CHILD_PTY", pty}}, true);
    ASSERT_TRUE(child.passed()) << child.describe();
    int result[4] = {-1, -1, -1, -1};
    ASSERT_EQ(child.output.size(), sizeof result);
    std::memcpy(result, child.output.data(), sizeof result);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[1], static_cast<int>(LinkOpenFailure::Connect));
    EXPECT_EQ(result[2], EACCES);
    EXPECT_EQ(result[3], 0); // the failed open leaves no context

    // A port that opens clears the reason again.
    ::chmod(pty.c_str(), 0620);
    g_strComPort = pty;
    EXPECT_EQ(OpenModbusLink(err), 1) << err;
    EXPECT_EQ(LastOpenError(), 0);
    CloseModbusContext();
    g_bConnected = 0;
}

// The child of the test above: opens the port it was given and writes what the open left.
TEST(LinkOpenAsAnotherUser, DISABLED_OpensOnePort) {
    if (!IsTestChild())
        GTEST_SKIP() << "runs only as the child of PermissionDeniedIsKeptForTheMessage";
    g_strComPort = ChildRoleValue("LUMETO_CHILD_PTY");
    std::string text;
    LinkOpenFailure failure = LinkOpenFailure::None;
    const int opened = OpenModbusLink(text, &failure);
    const int result[4] = {opened, static_cast<int>(failure), LastOpenError(), GetModbusContext() != nullptr};
    WriteChildResult(std::string(reinterpret_cast<const char*>(result), sizeof result));
    CloseModbusContext();
}

// A pulled adapter is a failing port, not a drive that answered: every operation meets EIO as it sends and
// the link counts as lost.
TEST_F(LinkSimTest, PulledAdapterFailsTheExchangeWithAnIoError) {
    m_sim.pullAdapter();
    for (Op op : {Op::Read, Op::Write, Op::WriteMany}) {
        EXPECT_EQ(run(op), kLinkFailed) << OpName(op);
        const ExchangeFailure failure = LastExchangeFailure();
        EXPECT_EQ(failure.kind, LinkFailure::IoError) << OpName(op) << ": " << modbus_strerror(failure.error);
        EXPECT_EQ(failure.error, EIO) << modbus_strerror(failure.error);
        EXPECT_TRUE(LosesLink(kLinkFailed)) << OpName(op);
        EXPECT_FALSE(LastFailureHadReply()) << OpName(op);
        EXPECT_TRUE(LastFailureReachedWire()) << OpName(op);
    }
    EXPECT_EQ(g_bConnected, 1); // only the caller's link-lost handling changes it
}

// What an exchange met, as the program's one rule names it; the request is kept for the refusal's text.
struct FailureCase {
    const char* name;
    Op op;
    std::vector<SimFault> faults;
    int result;
    LinkFailure kind;
    int error;
    bool losesLink;
};

class LinkFailureTest : public LinkSimTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LinkFailureTest, TellsAnAnswerFromALostLink) {
    const FailureCase& c = GetParam();
    m_sim.queueFaults(1, c.faults);
    EXPECT_EQ(run(c.op), c.result);
    const ExchangeFailure failure = LastExchangeFailure();
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.error, c.error) << modbus_strerror(failure.error);
    EXPECT_EQ(LosesLink(c.result), c.losesLink);
    EXPECT_EQ(DriveAnswered(c.result), !c.losesLink);
    EXPECT_EQ(failure.write, c.op != Op::Read);
    EXPECT_EQ(failure.addr, 0x100);
    EXPECT_EQ(failure.count, c.op == Op::Write ? 1 : 2);
    const std::vector<uint16_t> written = c.op == Op::Read    ? std::vector<uint16_t>()
                                          : c.op == Op::Write ? std::vector<uint16_t>(1, 123)
                                                              : std::vector<uint16_t>({123, 456});
    EXPECT_EQ(failure.words, written);
}

INSTANTIATE_TEST_SUITE_P(Rule, LinkFailureTest,
                         ::testing::Values(FailureCase{"Silent",
                                                       Op::Read,
                                                       {kNoReply, kNoReply, kNoReply},
                                                       kLinkFailed,
                                                       LinkFailure::NoReply,
                                                       ETIMEDOUT,
                                                       true},
                                           FailureCase{"StandardException",
                                                       Op::Write,
                                                       {SimFault::exception(3)},
                                                       kLinkFailed,
                                                       LinkFailure::Refused,
                                                       EMBXILVAL,
                                                       false},
                                           FailureCase{"TimeoutThenException",
                                                       Op::WriteMany,
                                                       {kNoReply, SimFault::exception(2)},
                                                       kLinkFailed,
                                                       LinkFailure::Refused,
                                                       EMBXILADD,
                                                       false},
                                           FailureCase{"UnknownException",
                                                       Op::Read,
                                                       {SimFault::exception(0x0C)},
                                                       EMBBADEXC,
                                                       LinkFailure::Refused,
                                                       EMBBADEXC,
                                                       false},
                                           FailureCase{"BadCrc",
                                                       Op::WriteMany,
                                                       {SimFault::badCrc()},
                                                       kLinkFailed,
                                                       LinkFailure::BadReply,
                                                       EMBBADCRC,
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkSimTest, AnExchangeThatNeverWentOutIsNotSentAndAfterASuccessNothingFailed) {
    g_bConnected = 0;
    EXPECT_EQ(run(Op::Write), kLinkFailed);
    EXPECT_EQ(LastExchangeFailure().kind, LinkFailure::NotSent);
    EXPECT_FALSE(LastFailureReachedWire());
    EXPECT_TRUE(LosesLink(kLinkFailed));
    g_bConnected = 1;
    EXPECT_EQ(run(Op::Read), 0);
    EXPECT_EQ(LastExchangeFailure().kind, LinkFailure::None);
}

// A refusal said already (a kept stop's box) silences only its own report: the next exchange's record is
// its own, said or not.
TEST_F(LinkSimTest, ARefusalSaidSilencesOnlyItsOwnReport) {
    m_sim.queueFaults(1, {SimFault::exception(4)});
    EXPECT_EQ(run(Op::Write), kLinkFailed);
    ExchangeFailure said = LastExchangeFailure();
    ASSERT_EQ(said.kind, LinkFailure::Refused);
    said.said = true;
    SetLastExchangeFailure(said);
    m_sim.queueFaults(1, {SimFault::exception(4)});
    EXPECT_EQ(run(Op::Write), kLinkFailed);
    EXPECT_EQ(LastExchangeFailure().kind, LinkFailure::Refused);
    EXPECT_FALSE(LastExchangeFailure().said);
    SetLastExchangeFailure(said);
    EXPECT_EQ(run(Op::Read), 0);
    EXPECT_FALSE(LastExchangeFailure().said);
}

// The parameter editor's merged reading: one attempt, no pauses, the failure classified as any other.
TEST_F(LinkSimTest, ReadOnceMakesOneAttemptWithoutPauses) {
    std::vector<std::chrono::milliseconds> pauses;
    SetLinkPauseObserver([&](std::chrono::milliseconds d) { pauses.push_back(d); });
    m_sim.queueFaults(1, {kNoReply, kPass});
    uint16_t words[2] = {};
    EXPECT_EQ(ReadRegistersOnce(0x100, 2, words), kLinkFailed);
    EXPECT_EQ(LastExchangeFailure().kind, LinkFailure::NoReply);
    EXPECT_EQ(ReadRegistersOnce(0x100, 2, words), 0);
    EXPECT_EQ(words[0], 400);
    SetLinkPauseObserver(nullptr);
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(requests(2).size(), 2u);
}

} // namespace
