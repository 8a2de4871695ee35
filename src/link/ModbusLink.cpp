#include "link/ModbusLink.h"

#include "link/WriteObserver.h"
#include "platform/GuiThread.h"
#include "platform/SerialPorts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <thread>
#include <utility>

modbus_t* g_pModbusCtx = nullptr;
std::atomic<int> g_bConnected{0};
std::atomic<int> g_bOnlineMode{0};
int g_nSlaveAddr = 1;
int g_nBaudRate = 19200;
std::string g_strComPort;
CommLock* g_hCommMutex = nullptr;
// Atomic: the poll thread reads it while the main frame registers or withdraws itself.
std::atomic<ILinkLostTarget*> g_pLinkLostTarget{nullptr};

namespace {

using namespace std::chrono_literals;

// Spaces requests on the bus; the poll periods are built on it.
constexpr auto kPauseBeforeRead = 10ms;
constexpr auto kPauseAfterReadTimeout = 50ms;
constexpr int kMaxAttempts = 3;

std::function<void(std::chrono::milliseconds)> g_pauseObserver;
int g_nLastOpenError = 0;

// The message sink's check that no box is shown while this thread holds the exchange lock, installed as
// the program loads (the lock is defined here). A box the GUI thread opens while it waits for an exchange
// sequence counts too, unless the sequence asked for it and waits for its answer (GuiThread::call): the
// sequence holds the lock for the GUI thread and hands it back as it ends, with the box still open.
[[maybe_unused]] const bool g_probeInstalled = [] {
    MessageSink::setHeldLockProbe([] {
        return g_hCommMutex != nullptr &&
               (g_hCommMutex->heldByCurrentThread() || (GuiThread::postsHeld() && !GuiThread::insideCall()));
    });
    return true;
}();
// The thread of the scan that owns the link; a default id while none does.
std::atomic<std::thread::id> g_scanThread{};

// The calling thread's last exchange and what it met.
thread_local ExchangeFailure t_last;
thread_local ExchangeGate t_gate;
std::atomic<int (*)(int, int)> g_writeCheck{nullptr};
std::atomic<void (*)(int, int, const uint16_t*)> g_writeObserver{nullptr};
bool (*g_linkEnglish)() = nullptr;

// The one rule that tells an answer from a lost link by the library's error number.
LinkFailure Classify(int err) {
    if (err == EMBBADEXC || (err >= EMBXILFUN && err <= EMBXGTAR))
        return LinkFailure::Refused;
    if (err == EMBBADCRC || err == EMBBADDATA || err == EMBUNKEXC || err == EMBBADSLAVE)
        return LinkFailure::BadReply;
    if (err == ETIMEDOUT)
        return LinkFailure::NoReply;
    return LinkFailure::IoError;
}

bool HadReply(const ExchangeFailure& failure) {
    return failure.kind == LinkFailure::Refused || failure.kind == LinkFailure::BadReply;
}

// The request one operation makes, kept with its failure.
struct Request {
    bool write;
    int addr;
    int count;
    const uint16_t* src; // the words written; null for a read
};

void NoteFailure(const Request& r, LinkFailure kind, int err) {
    t_last.kind = kind;
    t_last.error = err;
    t_last.write = r.write;
    t_last.addr = r.addr;
    t_last.count = r.count;
    t_last.words.assign(r.src, r.src ? r.src + r.count : r.src);
    t_last.said = false;
}

void Pause(std::chrono::milliseconds d) {
    if (g_pauseObserver)
        g_pauseObserver(d);
    std::this_thread::sleep_for(d);
}

// After a retry, the answer taken may be an earlier attempt's late one, with the drive's answers to the later
// attempts still on their way: a drive busy with the late answer gets to the retry only after it. The flush
// before the next request cannot drop what has not come yet, so such an answer would be taken as the next
// request's. What comes is dropped until the line has been quiet for a response time since the answer taken
// and since the last byte that came after it (so a reply whose head came before is dropped whole), but for no
// longer than one response time per attempt made. Only a call that met a time-out and then had an answer pays
// this. A drive later than the response time twice in a row is more than the line can tell apart.
void AwaitRetryReplies(int attempts) {
    using Clock = std::chrono::steady_clock;
    uint32_t sec = 0, usec = 0;
    modbus_get_response_timeout(g_pModbusCtx, &sec, &usec);
    const auto response = std::chrono::seconds(sec) + std::chrono::microseconds(usec);
    const auto end = Clock::now() + attempts * response;
    auto quietUntil = Clock::now() + response;
    for (;;) {
        const auto now = Clock::now();
        const auto until = std::min(quietUntil, end);
        if (now >= until)
            break;
        pollfd line{modbus_get_socket(g_pModbusCtx), POLLIN, 0};
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        const int ready = ::poll(&line, 1, static_cast<int>(wait.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (line.revents & POLLIN) == 0)
            break; // quiet to the end, or the line itself failed (the next exchange meets that)
        modbus_flush(g_pModbusCtx);
        if (line.revents & (POLLERR | POLLHUP | POLLNVAL))
            break;
        quietUntil = Clock::now() + response;
    }
    modbus_flush(g_pModbusCtx);
}

// The attempt loop shared by the operations; `call` makes one library call and returns its result. `paced`
// reads pause and retry time-outs by the rule; an unpaced call makes one attempt.
template <typename Call> int RunExchange(const Request& request, bool paced, Call call) {
    const bool isRead = !request.write;
    // While Online Connect's scan owns the link, nothing but the scan goes out on it.
    if (LinkOwnedByScan()) {
        NoteFailure(request, LinkFailure::NotSent, 0);
        return kLinkFailed;
    }
    if (t_gate.check)
        if (const int refused = t_gate.check(t_gate.context, !isRead)) {
            NoteFailure(request, LinkFailure::NotSent, 0);
            return refused;
        }
    if (const auto check = g_writeCheck.load(); check && !isRead)
        if (const int refused = check(request.addr, request.count)) {
            NoteFailure(request, LinkFailure::NotSent, 0);
            return refused;
        }
    if (!g_bConnected || g_pModbusCtx == nullptr) {
        NoteFailure(request, LinkFailure::NotSent, 0);
        return kLinkFailed;
    }
    t_last.kind = LinkFailure::None;
    t_last.error = 0;
    t_last.said = false;
    int timeouts = 0;
    for (;;) {
        if (isRead && paced)
            Pause(kPauseBeforeRead);
        // A reply that came after an earlier time-out would otherwise answer this request: the call would
        // report the previous request's values as its own, and every later call would stay one behind.
        modbus_flush(g_pModbusCtx);
        if (call(g_pModbusCtx) != -1) {
            if (timeouts > 0)
                AwaitRetryReplies(timeouts + 1);
            if (const auto observer = g_writeObserver.load(); observer && !isRead)
                observer(request.addr, request.count, request.src);
            return 0;
        }
        const int err = errno;
        NoteFailure(request, Classify(err), err);
        if (timeouts > 0 && HadReply(t_last))
            AwaitRetryReplies(timeouts + 1);
        if (err == EMBBADEXC)
            return EMBBADEXC;
        if (err != ETIMEDOUT || !paced)
            return kLinkFailed;
        if (isRead)
            Pause(kPauseAfterReadTimeout);
        if (++timeouts == kMaxAttempts)
            return kLinkFailed;
    }
}

// What a standard exception code means, in both languages.
struct ExceptionMeaning {
    const char* chinese;
    const char* english;
};
constexpr ExceptionMeaning kExceptionMeanings[] = {
    {"非法功能", "illegal function"},
    {"非法数据地址", "illegal data address"},
    {"非法数据值", "illegal data value"},
    {"从站设备故障", "slave device failure"},
    {"确认（驱动器需要更长时间执行）", "acknowledge (the drive needs longer to carry it out)"},
    {"从站设备忙", "slave device busy"},
    {"否定确认", "negative acknowledge"},
    {"存储器奇偶校验错误", "memory parity error"},
    {"协议未定义的异常码", "an exception code the protocol does not define"},
    {"网关路径不可用", "gateway path unavailable"},
    {"网关目标设备无响应", "gateway target device failed to respond"},
};

std::string Format(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

ScanOwnsLink::ScanOwnsLink() {
    g_scanThread = std::this_thread::get_id();
}

ScanOwnsLink::~ScanOwnsLink() {
    g_scanThread = std::thread::id();
}

bool LinkOwnedByScan() {
    const std::thread::id scan = g_scanThread.load();
    return scan != std::thread::id() && scan != std::this_thread::get_id();
}

ExchangeGate SetThreadExchangeGate(ExchangeGate gate) {
    return std::exchange(t_gate, gate);
}

ExchangeGate ThreadExchangeGate() {
    return t_gate;
}

void SetWriteObserver(void (*observer)(int addr, int count, const uint16_t* words)) {
    g_writeObserver = observer;
}

void SetWriteCheck(int (*check)(int addr, int count)) {
    g_writeCheck = check;
}

void SetLinkPauseObserver(std::function<void(std::chrono::milliseconds)> observer) {
    g_pauseObserver = std::move(observer);
}

int CreateModbusContext(modbus_t** ctx, const std::string& port, int baud, char parity, int dataBits,
                        int stopBits, std::string& errText) {
    if (g_pModbusCtx == nullptr)
        g_pModbusCtx = modbus_new_rtu(port.c_str(), baud, parity, dataBits, stopBits);
    if (g_pModbusCtx == nullptr) {
        errText = "Modbus结构体分配内存失败!";
        return 0;
    }
    *ctx = g_pModbusCtx;
    return 1;
}

modbus_t* GetModbusContext() {
    return g_pModbusCtx;
}

void CloseModbusContext() {
    if (g_pModbusCtx == nullptr)
        return;
    modbus_flush(g_pModbusCtx);
    modbus_close(g_pModbusCtx);
    modbus_free(g_pModbusCtx);
    g_pModbusCtx = nullptr;
}

void ForgetModbusContext() {
    g_pModbusCtx = nullptr;
}

int OpenModbusLink(std::string& errText, LinkOpenFailure* failure) {
    auto fail = [&](LinkOpenFailure step, const char* text) {
        errText = text;
        if (failure)
            *failure = step;
        return 0;
    };
    modbus_t* ctx = nullptr;
    if (!CreateModbusContext(&ctx, g_strComPort, g_nBaudRate, 'N', 8, 1, errText))
        return fail(LinkOpenFailure::Context, "Modbus结构体分配内存失败!");
    modbus_flush(ctx);
    modbus_set_slave(ctx, g_nSlaveAddr);
    modbus_set_debug(ctx, 0);
    g_nLastOpenError = 0;
    if (modbus_connect(ctx) == -1) {
        g_nLastOpenError = errno;
        CloseModbusContext();
        return fail(LinkOpenFailure::Connect, "COM串口初始化失败");
    }
    modbus_set_response_timeout(ctx, 0, kLinkResponseTimeoutUsec);
    g_bConnected = 1;
    if (failure)
        *failure = LinkOpenFailure::None;
    return 1;
}

int LastOpenError() {
    return g_nLastOpenError;
}

namespace {
// Whether one request can carry these registers: 1..max of them, all within 0..0xFFFF. The library checks
// only the upper count; a negative one would reach the line and a buffer.
bool FitsOneRequest(int addr, int count, int max) {
    return count >= 1 && count <= max && addr >= 0 && addr + count <= 0x10000;
}

// A request one exchange cannot carry: nothing is sent, and the record says so.
int NotCarried(const Request& request) {
    NoteFailure(request, LinkFailure::NotSent, EMBMDATA);
    return EMBMDATA;
}
} // namespace

ExchangeFailure LastExchangeFailure() {
    return t_last;
}

void SetLastExchangeFailure(const ExchangeFailure& failure) {
    t_last = failure;
}

bool LosesLink(int result, const ExchangeFailure& failure) {
    return result == kLinkFailed && !HadReply(failure);
}

bool LosesLink(int result) {
    return LosesLink(result, t_last);
}

bool DriveAnswered(int result) {
    return result == EMBBADEXC || (result == kLinkFailed && HadReply(t_last));
}

bool LastFailureHadReply() {
    return HadReply(t_last);
}

bool LastFailureReachedWire() {
    return t_last.kind != LinkFailure::NotSent;
}

bool LastFailureWasRefusal() {
    return t_last.kind == LinkFailure::Refused;
}

int ReadRegisters(int addr, int count, uint16_t* dest) {
    if (!FitsOneRequest(addr, count, MODBUS_MAX_READ_REGISTERS))
        return NotCarried({false, addr, count, nullptr});
    return RunExchange({false, addr, count, nullptr}, true,
                       [&](modbus_t* ctx) { return modbus_read_registers(ctx, addr, count, dest); });
}

int ReadRegistersOnce(int addr, int count, uint16_t* dest) {
    if (!FitsOneRequest(addr, count, MODBUS_MAX_READ_REGISTERS))
        return NotCarried({false, addr, count, nullptr});
    return RunExchange({false, addr, count, nullptr}, false,
                       [&](modbus_t* ctx) { return modbus_read_registers(ctx, addr, count, dest); });
}

int WriteRegister(int addr, uint16_t value) {
    if (!FitsOneRequest(addr, 1, 1))
        return NotCarried({true, addr, 1, &value});
    return RunExchange({true, addr, 1, &value}, true,
                       [&](modbus_t* ctx) { return modbus_write_register(ctx, addr, value); });
}

int WriteRegisters(int addr, int count, const uint16_t* src) {
    if (!FitsOneRequest(addr, count, MODBUS_MAX_WRITE_REGISTERS))
        return NotCarried({true, addr, std::max(count, 0), src});
    return RunExchange({true, addr, count, src}, true,
                       [&](modbus_t* ctx) { return modbus_write_registers(ctx, addr, count, src); });
}

void SetLinkLanguageProbe(bool (*english)()) {
    g_linkEnglish = english;
}

std::string ProgramErrorText(std::string_view tag) {
    const std::string t(tag);
    return g_linkEnglish && g_linkEnglish()
               ? "Program error: a failure was reported with no exchange behind it (" + t +
                     "). The link to the drive is left as it is."
               : "程序错误：报告的失败没有对应的通讯记录(" + t + ")。与驱动器的连接保持不变。";
}

std::string RefusalText(const ExchangeFailure& failure, std::string_view tag, std::string_view valueText) {
    const bool english = g_linkEnglish && g_linkEnglish();
    // The program names a register below 0x1000 as its parameter.
    const bool parameter = failure.addr < 0x1000;
    const std::string target = parameter ? Format("Pn%03X", static_cast<unsigned>(failure.addr))
                               : english ? "register " + Format("0x%04X", static_cast<unsigned>(failure.addr))
                                         : "寄存器" + Format("0x%04X", static_cast<unsigned>(failure.addr));
    // One value: a single register, or the two registers of a parameter, low word first.
    const size_t n = failure.words.size();
    std::string value(valueText);
    if (value.empty() && n == 1)
        value = parameter ? std::to_string(failure.words[0]) : Format("0x%04X", failure.words[0]);
    else if (value.empty() && n == 2 && parameter)
        value = std::to_string(
            static_cast<int32_t>(static_cast<uint32_t>(failure.words[1]) << 16 | failure.words[0]));
    const std::string count = std::to_string(failure.count);
    std::string what;
    if (failure.write && !value.empty())
        what = english ? "write " + value + " to " + target : "将" + value + "写入" + target;
    else if (failure.write)
        what = english ? "write " + count + " registers from " + target
                       : "从" + target + "起写入" + count + "个寄存器";
    else if (failure.count == 1)
        what = english ? "read " + target : "读取" + target;
    else
        what = english ? "read " + count + " registers from " + target
                       : "从" + target + "起读取" + count + "个寄存器";

    const int code = failure.error - MODBUS_ENOBASE;
    const bool known = failure.error >= EMBXILFUN && failure.error <= EMBXGTAR;
    const ExceptionMeaning& meaning = kExceptionMeanings[known ? code - 1 : MODBUS_EXCEPTION_NOT_DEFINED - 1];
    const std::string tagText = tag.empty() ? "" : "(" + std::string(tag) + ")";
    if (english)
        return "The drive refused the request" + tagText + ": " + what + ".\n" +
               (known ? "Exception code " + std::to_string(code) + ": " : "Exception: ") + meaning.english +
               ".";
    return "驱动器拒绝了请求" + tagText + "：" + what + "。\n" +
           (known ? "异常码" + std::to_string(code) + "：" : "异常：") + meaning.chinese + "。";
}

int RegistersToText(const uint16_t* regs, int count, char* text) {
    if (count < 0)
        count = 0;
    std::memset(text, 0, 2 * static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        text[2 * i] = static_cast<char>(regs[i] >> 8);
        text[2 * i + 1] = static_cast<char>(regs[i] & 0xFF);
    }
    return count;
}

void SetLinkLostTarget(ILinkLostTarget* target) {
    g_pLinkLostTarget = target;
}

void NotifyLinkLost() {
    if (LinkOwnedByScan())
        return;
    if (ILinkLostTarget* target = g_pLinkLostTarget.load())
        target->OnLinkLost();
}

int EnumSerialPorts(std::vector<std::string>& ports, std::string& /*errText*/) {
    for (auto& name : SerialPorts::names())
        ports.push_back(std::move(name));
    return 1;
}
