#include "link/ModbusLink.h"

#include "platform/SerialPorts.h"

#include <cerrno>
#include <chrono>
#include <cstring>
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
// the program loads (the lock is defined here).
[[maybe_unused]] const bool g_probeInstalled = [] {
    MessageSink::setHeldLockProbe([] { return g_hCommMutex != nullptr && g_hCommMutex->heldByCurrentThread(); });
    return true;
}();
// The thread of the scan that owns the link; a default id while none does.
std::atomic<std::thread::id> g_scanThread{};

// What the calling thread's last failed exchange met (errno of the library call; 0 when no call was made).
thread_local int t_lastFailureErrno = 0;
// Whether the calling thread's last exchange got as far as the line.
thread_local bool t_lastReachedWire = false;
thread_local ExchangeGate t_gate;

void Pause(std::chrono::milliseconds d) {
    if (g_pauseObserver)
        g_pauseObserver(d);
    std::this_thread::sleep_for(d);
}

// The attempt loop shared by the three operations; `call` makes one library call and returns its result.
template <typename Call> int RunExchange(bool isRead, Call call) {
    t_lastFailureErrno = 0;
    t_lastReachedWire = false;
    // While Online Connect's scan owns the link, nothing but the scan goes out on it.
    if (LinkOwnedByScan())
        return kLinkFailed;
    if (t_gate.check)
        if (const int refused = t_gate.check(t_gate.context, !isRead))
            return refused;
    if (!g_bConnected || g_pModbusCtx == nullptr)
        return kLinkFailed;
    t_lastReachedWire = true;
    int timeouts = 0;
    for (;;) {
        if (isRead)
            Pause(kPauseBeforeRead);
        // A reply that came after an earlier time-out would otherwise answer this request: the call would
        // report the previous request's values as its own, and every later call would stay one behind.
        modbus_flush(g_pModbusCtx);
        if (call(g_pModbusCtx) != -1)
            return 0;
        const int err = errno;
        t_lastFailureErrno = err;
        if (err == EMBBADEXC)
            return EMBBADEXC;
        if (err != ETIMEDOUT)
            return kLinkFailed;
        if (isRead)
            Pause(kPauseAfterReadTimeout);
        if (++timeouts == kMaxAttempts)
            return kLinkFailed;
    }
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
} // namespace

bool LastFailureHadReply() {
    return t_lastFailureErrno != 0 && t_lastFailureErrno != ETIMEDOUT;
}

bool LastFailureReachedWire() {
    return t_lastReachedWire;
}

bool LastFailureWasRefusal() {
    return t_lastFailureErrno == EMBBADEXC ||
           (t_lastFailureErrno >= EMBXILFUN && t_lastFailureErrno <= EMBXGTAR);
}

int ReadRegisters(int addr, int count, uint16_t* dest) {
    if (!FitsOneRequest(addr, count, MODBUS_MAX_READ_REGISTERS))
        return EMBMDATA;
    return RunExchange(true, [&](modbus_t* ctx) { return modbus_read_registers(ctx, addr, count, dest); });
}

int WriteRegister(int addr, uint16_t value) {
    if (!FitsOneRequest(addr, 1, 1))
        return EMBMDATA;
    return RunExchange(false, [&](modbus_t* ctx) { return modbus_write_register(ctx, addr, value); });
}

int WriteRegisters(int addr, int count, const uint16_t* src) {
    if (!FitsOneRequest(addr, count, MODBUS_MAX_WRITE_REGISTERS))
        return EMBMDATA;
    return RunExchange(false, [&](modbus_t* ctx) { return modbus_write_registers(ctx, addr, count, src); });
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
