#pragma once
// The register link: the one road from the program to a drive. One process-wide libmodbus RTU context on one
// serial port, addressed to one slave, three register operations with a fixed retry and result rule, the
// link-lost hook and the serial port list.
//
// The register operations never lock: the caller holds *g_hCommMutex around every exchange (except the few
// start-up, identity, scan and reconnection exchanges that run while no poll can). They return exactly
//   0            success,
//   EMBBADEXC    the drive answered with an exception code the library does not know (passed through),
//   EMBMDATA     a register count or address one request cannot carry (below 1, above the protocol's
//                maximum, beyond 0xFFFF): nothing is sent and the link is not taken for lost,
//   kLinkFailed  everything else: not connected, no context, the third timeout of the call, any other error
//                (the standard exception replies included).

#include "platform/CommLock.h"
#include "platform/MessageSink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <modbus/modbus.h>
#include <string>
#include <string_view>
#include <vector>

// The failure code of the register operations; a fixed number of the program, not a platform errno.
constexpr int kLinkFailed = 138;
// The result of a register operation refused before the wire by the calling thread's exchange gate: it was
// made under a hold whose drive is not the connected one or whose link session has ended, or for a window
// whose drive is not the connected one (shell/DriveOwner.h, shell/DriveWindow.h); or by the write check, a
// write to the function another feature holds. Not a lost link and not the drive's answer; the holder hears
// of the end through its hold, the window and the owner say why themselves, so no box is shown for it.
constexpr int kHoldEnded = 139;
// The response timeout the opening sequence sets.
constexpr uint32_t kLinkResponseTimeoutUsec = 200000;

// Receives NotifyLinkLost; the main frame implements it (the link does not depend on the application).
class ILinkLostTarget {
public:
    virtual ~ILinkLostTarget() = default;
    virtual void OnLinkLost() = 0;
};

extern modbus_t* g_pModbusCtx;         // the one RTU context; null = no link
extern std::atomic<int> g_bConnected;  // the link works; the operations refuse while it is 0
extern std::atomic<int> g_bOnlineMode; // the engineer chose Connect rather than Offline
extern int g_nSlaveAddr;               // initially 1
extern int g_nBaudRate;                // initially 19200
extern std::string g_strComPort;       // device path, any length
extern CommLock* g_hCommMutex;         // the exchange lock; created by start-up, null until then
extern std::atomic<ILinkLostTarget*> g_pLinkLostTarget; // null until the main frame registers itself

// Context. CreateModbusContext makes a context only when none exists; an existing one is reused and the
// other arguments are ignored (close it first for new settings). Returns 1, or 0 with the error text.
int CreateModbusContext(modbus_t** ctx, const std::string& port, int baud, char parity, int dataBits,
                        int stopBits, std::string& errText);
modbus_t* GetModbusContext();
// Flushes, closes and frees the context; nothing when there is none. Leaves g_bConnected alone.
void CloseModbusContext();
// Drops the pointer without freeing: for a caller that has freed the context itself.
void ForgetModbusContext();

// Which step of OpenModbusLink failed.
enum class LinkOpenFailure { None, Context, Connect };

// The opening sequence of start-up and Online Connect: context on g_strComPort / g_nBaudRate, 8N1; flush,
// slave g_nSlaveAddr, no debug; connect; response timeout 200 ms; g_bConnected := 1. Returns 1, or 0 with
// the message for the failed step in errText (a failed connect closes the context again).
int OpenModbusLink(std::string& errText, LinkOpenFailure* failure = nullptr);
// The system's error number of the port open that the last failed OpenModbusLink connect met (0 after a
// successful connect), so the caller can say why and what to do.
int LastOpenError();

// Register operations; addresses 0..0xFFFF. The read waits 10 ms before each attempt and 50 ms after a
// timeout; the writes never wait. Only timeouts are retried, at most three attempts per call. Each attempt
// first discards what the line holds (a reply that came after its time-out), so a call never takes another
// request's reply for its own.
int ReadRegisters(int addr, int count, uint16_t* dest);
int WriteRegister(int addr, uint16_t value);
int WriteRegisters(int addr, int count, const uint16_t* src);
// One read attempt, without the pauses and the retry of ReadRegisters: the parameter editor's merged reading,
// which spends a request time per block, not per parameter. Results and failures as the other operations.
int ReadRegistersOnce(int addr, int count, uint16_t* dest);

// What a failed exchange met. The one classification of the program: an answer of the drive, however bad,
// means the line works; only no answer, a failing port or a link that is not there is a lost link.
enum class LinkFailure {
    None,     // the exchange succeeded
    NotSent,  // stopped before the line: not connected, no context, the thread's gate, a scan owning the link
    Refused,  // the drive answered with an exception: it refused the request
    BadReply, // an answer came back that is not a valid reply (CRC, length, function, slave)
    NoReply,  // no answer within the response time-out, at every attempt
    IoError,  // the port itself failed (a pulled adapter: EIO, ECONNRESET, EBADF, ...)
};
// The calling thread's last exchange, as its failure is reported: the request and what it met. A report
// made on another thread (a worker's failure shown by its dialog) carries it there.
struct ExchangeFailure {
    LinkFailure kind = LinkFailure::None;
    int error = 0;      // the library's error number (errno); 0 when no call was made
    bool write = false; // function 6 or 16 rather than 3
    int addr = 0;
    int count = 0;
    std::vector<uint16_t> words; // the words written
    // The engineer has been told already: the box of a stop or leave the drive refused, shown once by the
    // pending stops that keep it. A report of this failure shows nothing more.
    bool said = false;
};
ExchangeFailure LastExchangeFailure();
// Makes failure the calling thread's last: a sequence run on a worker thread hands its last exchange's
// failure back to the thread it ran for.
void SetLastExchangeFailure(const ExchangeFailure& failure);
// Whether a register operation's result, with its failure, means the link is lost: 138 after no answer, an
// I/O error, or when the link is not there. A refusal, a bad reply and every other result are not.
bool LosesLink(int result, const ExchangeFailure& failure);
// The same for the calling thread's last exchange.
bool LosesLink(int result);
// Whether a failed result of the calling thread's last exchange came with an answer of the drive (an
// exception reply, whatever its code, or a bad reply): the line works and only this request failed.
bool DriveAnswered(int result);
// Whether the calling thread's last failed exchange had an answer of some kind (an exception reply or a bad
// reply): the line still works although the call failed. False after a time-out, an I/O error or when no call
// could be made.
bool LastFailureHadReply();
// Whether that answer was an exception reply: the drive refused the request.
bool LastFailureWasRefusal();
// Whether the calling thread's last failed exchange went to the line at all: false when it was refused before
// (not connected, no context, the thread's gate, a scan owning the link), so the drive cannot have acted on it.
bool LastFailureReachedWire();

// The drive's refusal (or an exception reply whose code the protocol does not define), in the program's
// language: what was asked (a register below 0x1000 is the parameter PnXYZ, any other is named as the
// register), the value written (valueText, or the words as written), what the exception means, and the tag
// ("" for none). The one text every site shows for a refusal.
std::string RefusalText(const ExchangeFailure& failure, std::string_view tag,
                        std::string_view valueText = {});
// The language of the link's texts: the shell installs the probe as the program loads; without one the texts
// are Chinese, the program's default language.
void SetLinkLanguageProbe(bool (*english)());
// The calling thread's exchange gate. While one is set, every register operation of this thread asks it
// first (before anything reaches the line; `write` for the two writes) and returns its nonzero answer instead
// of exchanging. The shell sets it for the exchanges a feature makes under a hold and for those a window
// makes for its drive. Returns the gate that was set before.
struct ExchangeGate {
    int (*check)(const void* context, bool write) = nullptr;
    const void* context = nullptr;
};
ExchangeGate SetThreadExchangeGate(ExchangeGate gate);
ExchangeGate ThreadExchangeGate();
// The process-wide check of every write, asked after the thread's gate with the registers it would write; its
// nonzero answer is returned instead of exchanging. The shell's drive owner installs it (one function at a
// time on a drive: shell/DriveOwner.h).
void SetWriteCheck(int (*check)(int addr, int count));
// For tests: observes every pause the attempt loop makes (the pause itself still happens).
void SetLinkPauseObserver(std::function<void(std::chrono::milliseconds)> observer);

// Drive text fields: two characters per register, high byte first. Zeroes text[0..2*count] and fills it;
// the buffer holds at least 2*count+1 bytes. Returns count; a negative count counts as 0 (text[0] := 0).
int RegistersToText(const uint16_t* regs, int count, char* text);

// The bus scan owns the link while it probes: the shared context, its slave and the connected flag are the
// scan's. Every exchange another thread attempts meanwhile is refused before the wire (kLinkFailed: the
// program's own link is down while Online Connect scans), NotifyLinkLost from such a thread does nothing (the
// flag it would clear is the one the scan set for the address it probes) and ReportLinkError shows no
// timeout box for it. Made on the scan's thread for the scan's duration.
class ScanOwnsLink {
public:
    ScanOwnsLink();
    ~ScanOwnsLink();
    ScanOwnsLink(const ScanOwnsLink&) = delete;
    ScanOwnsLink& operator=(const ScanOwnsLink&) = delete;
};
// Whether a scan owns the link and the calling thread is not the scan's.
bool LinkOwnedByScan();

// Link-lost hook. NotifyLinkLost calls the target's OnLinkLost (with the caller's hold of the lock in place;
// the handler releases it around its window update); before a target is registered it does nothing.
void SetLinkLostTarget(ILinkLostTarget* target);
void NotifyLinkLost();

// Appends the name of every serial port of this machine (stable order, names of any length, plus the
// simulator's ports from LUMETO_EXTRA_PORTS); the list is not cleared first. Returns 1.
int EnumSerialPorts(std::vector<std::string>& ports, std::string& errText);

// How one call site reports a failed exchange. The defaults are the common rule; a site that deviates sets
// the fields it changes, e.g. ReportLinkError(rc, "0x2083", {.icon = MsgIcon::Error}).
struct LinkErrorReport {
    MsgIcon icon = MsgIcon::Warning;
    // 138: the timeout box only while g_bConnected is still set after the hook (false: shown regardless).
    bool testConnected = true;
    // 138 that loses the link: call NotifyLinkLost first.
    bool notifyLinkLost = true;
    // EMBBADEXC: the library's own text instead of "The operation is not supported(tag)".
    bool unsupportedAsLibraryText = false;
    // 138: this text instead of "Communication timeout(tag)!" (sites with a message of their own).
    std::string timeoutText = {};
    // A refusal: the value as the engineer knows it (a parameter's value text) instead of the words written.
    std::string valueText = {};
    // The failure as the thread that made the exchange met it; null: the calling thread's last exchange.
    const ExchangeFailure* failure = nullptr;
    // Said in the same box on a line of its own after the failure (a sequence names what it did not write).
    std::string more = {};
};

// Reports a nonzero result of an exchange; 0 does nothing. The tag is the text between the parentheses of
// the messages ("0x2083" gives "Communication timeout(0x2083)!" and "The operation is not
// supported(0x2083)"). 138 after an exception reply: the drive's refusal (RefusalText), the link stays up;
// any other 138: NotifyLinkLost (with the caller's hold) unless an answer came back, then the timeout box;
// EMBBADEXC: the not-supported box; any other code: the library's text (modbus_strerror). A refusal
// already said shows nothing.
//
// The failure is judged only from the record of the exchange that failed. A nonzero result with no
// exchange behind its record is a program error, not a lost link: it is said as one (ProgramErrorText) and
// handed to the program-error handler; the link is left alone.
//
// The lock: call it with the holds you took for the exchange still in place (a CommLock::Guard, or the
// scheduler's hold inside a poll) and do not unlock yourself. While its box is open it releases every hold
// of this thread (CommLock::UnlockAll), and it takes the same number back before it returns, so a Guard
// releases as usual when the caller's scope ends and a poll returns holding the lock as it received it.
// Without g_hCommMutex, or when this thread holds none, nothing is released.
void ReportLinkError(int result, std::string_view tag, const LinkErrorReport& report = {});
// The text of that program error, in the program's language.
std::string ProgramErrorText(std::string_view tag);
// Receives each program error before its box (tests make it a failure); none by default.
void SetProgramErrorHandler(void (*handler)(const std::string& text));
