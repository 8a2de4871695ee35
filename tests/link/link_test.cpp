// The link without a drive: its initial state, the text conversion, the link-lost hook, the port list and
// the reporting rule with its handling of the exchange lock.
#include "link/ModbusLink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The state as the program starts, taken while this binary is being loaded, before any test can change
// it: the test then holds whatever order the tests run in. (The link's globals are constant-initialised,
// so they are set before this dynamic initialiser runs.)
struct LinkState {
    modbus_t* ctx;
    int connected;
    int online;
    int slave;
    int baud;
    std::string port;
    CommLock* lock;
    ILinkLostTarget* target;
};
const LinkState kAtStart{g_pModbusCtx, g_bConnected.load(), g_bOnlineMode.load(), g_nSlaveAddr,
                         g_nBaudRate,  g_strComPort,        g_hCommMutex,         g_pLinkLostTarget.load()};

TEST(LinkStateTest, InitialValues) {
    EXPECT_EQ(kAtStart.ctx, nullptr);
    EXPECT_EQ(kAtStart.connected, 0);
    EXPECT_EQ(kAtStart.online, 0);
    EXPECT_EQ(kAtStart.slave, 1);
    EXPECT_EQ(kAtStart.baud, 19200);
    EXPECT_TRUE(kAtStart.port.empty());
    EXPECT_EQ(kAtStart.lock, nullptr);
    EXPECT_EQ(kAtStart.target, nullptr);
}

TEST(RegistersToTextTest, HighByteFirstAndZeroTerminated) {
    const uint16_t regs[] = {0x4142, 0x4300};
    char text[8];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(RegistersToText(regs, 2, text), 2);
    EXPECT_STREQ(text, "ABC");
    EXPECT_EQ(text[3], 0);
    EXPECT_EQ(text[4], 0);
    EXPECT_EQ(text[5], 'x'); // only 2*count+1 bytes are touched
}

TEST(RegistersToTextTest, NegativeCountWritesOnlyTheTerminator) {
    const uint16_t regs[] = {0x4142};
    char text[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(RegistersToText(regs, -1, text), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(text[1], 'x');
}

// Stands in for the main frame: records its calls and, like it, clears the connected flag.
class FakeFrame : public ILinkLostTarget {
public:
    void OnLinkLost() override {
        ++calls;
        holdsAtCall = g_hCommMutex ? g_hCommMutex->holdCount() : -1;
        if (clearsFlag)
            g_bConnected = 0;
    }
    int calls = 0;
    int holdsAtCall = -1;
    bool clearsFlag = true;
};

TEST(NotifyLinkLostTest, NothingBeforeATargetThenTheTarget) {
    g_bConnected = 1;
    NotifyLinkLost();
    EXPECT_EQ(g_bConnected, 1);

    FakeFrame frame;
    SetLinkLostTarget(&frame);
    NotifyLinkLost();
    EXPECT_EQ(frame.calls, 1);
    EXPECT_EQ(g_bConnected, 0);
    SetLinkLostTarget(nullptr);
}

TEST(EnumSerialPortsTest, AppendsPortsOfAnyLengthNamedPortsFirst) {
    const std::string longName = "/tmp/a-folder-with-a-long-name/simulated-drive-port";
    ::setenv("LUMETO_EXTRA_PORTS", (longName + ":COM100:COM99").c_str(), 1);
    std::vector<std::string> ports{"kept"};
    std::string err;
    EXPECT_EQ(EnumSerialPorts(ports, err), 1);
    ASSERT_GE(ports.size(), 4u);
    EXPECT_EQ(ports.front(), "kept");
    const std::vector<std::string> named(ports.begin() + 1, ports.begin() + 4);
    EXPECT_EQ(named, (std::vector<std::string>{longName, "COM100", "COM99"}));
    ::unsetenv("LUMETO_EXTRA_PORTS");
}

// Records each message together with what the lock looked like while the box was open.
class LockWatchingSink : public MessageSink {
public:
    int show(const Message& m) override {
        messages.push_back(m);
        holdsWhileShown = g_hCommMutex->holdCount();
        std::thread other([&] {
            othersCouldLock = g_hCommMutex->tryLock();
            if (othersCouldLock)
                g_hCommMutex->unlock();
        });
        other.join();
        return IDOK;
    }
    std::vector<Message> messages;
    int holdsWhileShown = -1;
    bool othersCouldLock = false;
};

struct ReportCase {
    const char* name;
    int result;
    LinkErrorReport report;
    bool frameRegistered; // after the main window exists its handler clears the connected flag
    std::vector<std::string> texts;
    int notifyCalls;
    bool programError = false; // handed to the program-error handler
};

class ReportLinkErrorTest : public ::testing::TestWithParam<ReportCase> {
protected:
    void SetUp() override {
        g_hCommMutex = &m_lock;
        g_bConnected = 1;
        // The calling thread has exchanged nothing that failed.
        SetLastExchangeFailure({});
        s_programErrors.clear();
        SetProgramErrorHandler([](const std::string& text) { s_programErrors.push_back(text); });
    }
    void TearDown() override {
        SetProgramErrorHandler(nullptr);
        SetLinkLostTarget(nullptr);
        g_hCommMutex = nullptr;
        g_bConnected = 0;
    }
    CommLock m_lock;
    static inline std::vector<std::string> s_programErrors;
};

TEST_P(ReportLinkErrorTest, FollowsTheRuleAndShowsNoBoxUnderTheLock) {
    const auto& c = GetParam();
    FakeFrame frame;
    if (c.frameRegistered)
        SetLinkLostTarget(&frame);
    LockWatchingSink sink;
    ScopedMessageSink scoped(sink);
    {
        // A handler's guard, taken twice as nested code does.
        CommLock::Guard outer(m_lock);
        CommLock::Guard inner(m_lock);
        ReportLinkError(c.result, "0x2083", c.report);
        EXPECT_EQ(m_lock.holdCount(), 2);
    }
    EXPECT_EQ(m_lock.holdCount(), 0);

    std::vector<std::string> texts;
    for (const auto& m : sink.messages) {
        texts.push_back(m.text);
        EXPECT_EQ(m.icon, c.programError ? MsgIcon::Error : c.report.icon);
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(s_programErrors, c.programError ? c.texts : std::vector<std::string>{});
    EXPECT_EQ(frame.calls, c.frameRegistered ? c.notifyCalls : 0);
    if (frame.calls) {
        EXPECT_EQ(frame.holdsAtCall, 2);
    }
    if (!sink.messages.empty()) {
        EXPECT_EQ(sink.holdsWhileShown, 0);
        EXPECT_TRUE(sink.othersCouldLock);
    }
}

const std::string kTimeout = "Communication timeout(0x2083)!";
const std::string kUnsupported = "The operation is not supported(0x2083)";
// What an exchange made on another thread met, as a worker hands it to the dialog that reports it.
const ExchangeFailure kRefusedWrite{LinkFailure::Refused, EMBXILVAL, true, 0xF06, 1, {1000}};
const ExchangeFailure kGarbledReply{LinkFailure::BadReply, EMBBADCRC, false, 0xE110, 2, {}};
const ExchangeFailure kPulledAdapter{LinkFailure::IoError, EIO, false, 0xE110, 2, {}};
const ExchangeFailure kSilentDrive{LinkFailure::NoReply, ETIMEDOUT, false, 0xE110, 2, {}};
const ExchangeFailure kUnknownException{LinkFailure::Refused, EMBBADEXC, true, 0x2000, 1, {0x1002}};
const ExchangeFailure kTooMany{LinkFailure::NotSent, EMBMDATA, false, 0xE110, 200, {}};
// A refusal the pending stops have shown as they kept it.
const ExchangeFailure kRefusalSaid{LinkFailure::Refused, EMBXILVAL, true, 0x2000, 1, {0}, true};
const std::string kProgramError = "程序错误：报告的失败没有对应的通讯记录(0x2083)。与驱动器的连接保持不变。";
const std::string kRefusal = "驱动器拒绝了请求(0x2083)：将1000写入PnF06。\n异常码3：非法数据值。";

INSTANTIATE_TEST_SUITE_P(
    Rule, ReportLinkErrorTest,
    ::testing::Values(
        ReportCase{"SuccessIsSilent", 0, {}, true, {}, 0},
        ReportCase{
            "TimeoutAfterTheHandlerClearedTheFlag", kLinkFailed, {.failure = &kSilentDrive}, true, {}, 1},
        ReportCase{"TimeoutBeforeTheMainWindow",
                   kLinkFailed,
                   {.icon = MsgIcon::Error, .failure = &kSilentDrive},
                   false,
                   {kTimeout},
                   0},
        ReportCase{"TimeoutShownWithoutTestingTheFlag",
                   kLinkFailed,
                   {.testConnected = false, .failure = &kSilentDrive},
                   true,
                   {kTimeout},
                   1},
        ReportCase{"TimeoutWithoutTheHook",
                   kLinkFailed,
                   {.notifyLinkLost = false, .failure = &kSilentDrive},
                   true,
                   {kTimeout},
                   0},
        ReportCase{"TimeoutWithTheSitesOwnText",
                   kLinkFailed,
                   {.testConnected = false,
                    .timeoutText = "读取当前报警时Modbus通讯中断(0x2009)!",
                    .failure = &kSilentDrive},
                   true,
                   {"读取当前报警时Modbus通讯中断(0x2009)!"},
                   1},
        ReportCase{"UnknownExceptionIsNotSupported",
                   EMBBADEXC,
                   {.failure = &kUnknownException},
                   true,
                   {kUnsupported},
                   0},
        ReportCase{"UnknownExceptionWithTheLibraryText",
                   EMBBADEXC,
                   {.unsupportedAsLibraryText = true, .failure = &kUnknownException},
                   true,
                   {modbus_strerror(EMBBADEXC)},
                   0},
        ReportCase{"OtherCodesWithTheLibraryText",
                   EMBMDATA,
                   {.failure = &kTooMany},
                   true,
                   {modbus_strerror(EMBMDATA)},
                   0},
        // One refusal, one box: the pending stops said it as they kept the stop.
        ReportCase{"ARefusalAlreadySaidShowsNothing", kLinkFailed, {.failure = &kRefusalSaid}, true, {}, 0},
        // A record with no exchange behind it says nothing of the link: a program error, the link left alone.
        ReportCase{"ARecordOfNoExchangeIsAProgramError", kLinkFailed, {}, true, {kProgramError}, 0, true},
        ReportCase{"AnyResultWithNoExchangeIsAProgramError", EMBBADEXC, {}, true, {kProgramError}, 0, true},
        // An answer means the drive is there: the link stays up. A refusal is the drive's, never a timeout.
        ReportCase{
            "RefusalIsTheDrivesRefusal", kLinkFailed, {.failure = &kRefusedWrite}, true, {kRefusal}, 0},
        ReportCase{"RefusalReplacesTheSitesTimeoutText",
                   kLinkFailed,
                   {.timeoutText = "读取参数Pn100时Modbus通讯中断(0x20AA)!", .failure = &kRefusedWrite},
                   true,
                   {kRefusal},
                   0},
        ReportCase{"GarbledReplyKeepsTheLink", kLinkFailed, {.failure = &kGarbledReply}, true, {kTimeout}, 0},
        // A failing port is no answer: the link is lost, and once the handler cleared the flag no box
        // follows.
        ReportCase{"PulledAdapterLosesTheLink", kLinkFailed, {.failure = &kPulledAdapter}, true, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal names what was asked as the program names it, the value, the exception's meaning and the tag.
struct RefusalCase {
    const char* name;
    ExchangeFailure failure;
    std::string tag;
    std::string valueText;
    std::string chinese;
    std::string english;
};

class RefusalTextTest : public ::testing::TestWithParam<RefusalCase> {
protected:
    void TearDown() override { SetLinkLanguageProbe(nullptr); }
    static bool English() { return true; }
    static bool Chinese() { return false; }
};

TEST_P(RefusalTextTest, InBothLanguages) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(RefusalText(c.failure, c.tag, c.valueText), c.chinese) << "no probe: the default language";
    SetLinkLanguageProbe(&Chinese);
    EXPECT_EQ(RefusalText(c.failure, c.tag, c.valueText), c.chinese);
    SetLinkLanguageProbe(&English);
    EXPECT_EQ(RefusalText(c.failure, c.tag, c.valueText), c.english);
}

INSTANTIATE_TEST_SUITE_P(
    Request, RefusalTextTest,
    ::testing::Values(
        RefusalCase{
            "ParameterWrite",
            {LinkFailure::Refused, EMBXILVAL, true, 0xF06, 1, {1000}},
            "0x10F7",
            "",
            "驱动器拒绝了请求(0x10F7)：将1000写入PnF06。\n异常码3：非法数据值。",
            "The drive refused the request(0x10F7): write 1000 to PnF06.\nException code 3: illegal data "
            "value."},
        // A parameter of two registers is one value, low word first; the site's text wins over the words.
        RefusalCase{
            "TwoRegisterParameter",
            {LinkFailure::Refused, EMBXILVAL, true, 0x522, 2, {0xFFFE, 0xFFFF}},
            "0x0012",
            "",
            "驱动器拒绝了请求(0x0012)：将-2写入Pn522。\n异常码3：非法数据值。",
            "The drive refused the request(0x0012): write -2 to Pn522.\nException code 3: illegal data "
            "value."},
        RefusalCase{
            "TheSitesValueText",
            {LinkFailure::Refused, EMBXILVAL, true, 0x403, 1, {0xFFF9}},
            "0x3001",
            "-7",
            "驱动器拒绝了请求(0x3001)：将-7写入Pn403。\n异常码3：非法数据值。",
            "The drive refused the request(0x3001): write -7 to Pn403.\nException code 3: illegal data "
            "value."},
        RefusalCase{
            "CommandRegister",
            {LinkFailure::Refused, EMBXSFAIL, true, 0x2000, 1, {0}},
            "0x10F5",
            "",
            "驱动器拒绝了请求(0x10F5)：将0x0000写入寄存器0x2000。\n异常码4：从站设备故障。",
            "The drive refused the request(0x10F5): write 0x0000 to register 0x2000.\nException code 4: "
            "slave device failure."},
        RefusalCase{
            "BlockWrite",
            {LinkFailure::Refused, EMBXSBUSY, true, 0x3050, 16, std::vector<uint16_t>(16)},
            "0x0005",
            "",
            "驱动器拒绝了请求(0x0005)：从寄存器0x3050起写入16个寄存器。\n异常码6：从站设备忙。",
            "The drive refused the request(0x0005): write 16 registers from register 0x3050.\nException "
            "code 6: slave device busy."},
        RefusalCase{
            "ParameterRead",
            {LinkFailure::Refused, EMBXILADD, false, 0x100, 1, {}},
            "0x20AA",
            "",
            "驱动器拒绝了请求(0x20AA)：读取Pn100。\n异常码2：非法数据地址。",
            "The drive refused the request(0x20AA): read Pn100.\nException code 2: illegal data address."},
        // The parameter editor's merged reading has no tag.
        RefusalCase{
            "BlockReadWithoutATag",
            {LinkFailure::Refused, EMBXILADD, false, 0x000, 125, {}},
            "",
            "",
            "驱动器拒绝了请求：从Pn000起读取125个寄存器。\n异常码2：非法数据地址。",
            "The drive refused the request: read 125 registers from Pn000.\nException code 2: illegal data "
            "address."},
        RefusalCase{
            "ACodeTheProtocolDoesNotDefine",
            {LinkFailure::Refused, EMBBADEXC, false, 0xE110, 2, {}},
            "0x2077",
            "",
            "驱动器拒绝了请求(0x2077)：从寄存器0xE110起读取2个寄存器。\n异常：协议未定义的异常码。",
            "The drive refused the request(0x2077): read 2 registers from register 0xE110.\nException: an "
            "exception code the protocol does not define."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
