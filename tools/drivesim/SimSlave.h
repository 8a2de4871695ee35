#pragma once
// One simulated drive on the bus: its register image (0x0000..0xFFFF), which of its registers exist and which
// of them the bus may write, the registers whose values move by themselves (monitor values), and the
// behaviours hooked to register writes from the bus.
//
// As on a drive, only the registers the drive has answer: a register exists once a profile or a behaviour
// gives it a value or a hook (set, setMoving, setLater, onRead), and may be written from the bus once it is
// a parameter the definitions let a person write, a command register with a behaviour (onWrite), or named
// writable (mapWritable). The bus gets exception 2 for any other address, and exception 3 for a value outside
// the range of a parameter (setRange), as a drive refuses what it cannot take.
// Thread-safe: the simulator's thread serves the bus while a test reads and sets registers.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class SimSlave {
public:
    // Runs after a write from the bus has stored its values, once per register written, in address order.
    using WriteHook = std::function<void(SimSlave& slave, int address, uint16_t value)>;
    // Runs before a read from the bus that covers its register, so that a value the drive produces over
    // time (a capture's status) is brought up to the moment of the read.
    using ReadHook = std::function<void(SimSlave& slave, int address)>;

    explicit SimSlave(int address);

    int address() const { return m_address; }

    // Registers that exist (read-only unless already writable) or that the bus may also write.
    void mapReadable(int addr, int count);
    void mapWritable(int addr, int count);
    bool canRead(int addr, int count) const;
    bool canWrite(int addr, int count) const;
    // The range of a parameter of `regs` registers (1 or 2, low word first) from addr: its value, signed when
    // min is negative, must lie in [min, max] for the bus to write it.
    void setRange(int addr, int regs, long long min, long long max);
    // Whether a bus write of these values from addr leaves every parameter it touches within its range (a
    // write of one word of a two-register parameter is judged with the other word as the drive holds it).
    bool acceptsValues(int addr, const std::vector<uint16_t>& values) const;

    uint16_t get(int addr) const;
    std::vector<uint16_t> get(int addr, int count) const;
    void set(int addr, uint16_t value);
    void set(int addr, const std::vector<uint16_t>& values);
    // A 32-bit value in two registers, low word first.
    void set32(int addr, uint32_t value);
    // A drive text field: two characters per register, high byte first, zero-padded to `regs` registers.
    void setText(int addr, int regs, std::string_view text);
    // The text held from addr, up to its first zero byte.
    std::string text(int addr, int regs) const;
    // The register words of a text field.
    static std::vector<uint16_t> textWords(std::string_view text, int regs);

    // Makes a register wander around `centre` by up to `amplitude` with the given period (values are
    // stored as 16-bit two's complement). Set values of a moving register are overwritten by the motion.
    void setMoving(int addr, int centre, int amplitude, std::chrono::milliseconds period);
    void freeze(int addr);
    void freezeAll();
    bool isMoving(int addr) const;

    // The parameter registers (0x000..0xFFF) as they are now become the factory values that parameter
    // initialisation restores; the simulator takes them once a profile has seeded the drive.
    void keepFactoryParameters();
    void restoreFactoryParameters();

    // A drive whose functions never complete: they keep their code in the function register and change
    // nothing, as a drive that hangs would.
    void setFunctionsNeverComplete(bool never) { m_neverComplete = never; }
    bool functionsNeverComplete() const { return m_neverComplete; }

    // Installs (or, with an empty hook, removes) the behaviour of a write to addr.
    void onWrite(int addr, WriteHook hook);
    // The behaviour installed for addr (empty when none), so that a later behaviour can build on it.
    WriteHook writeHook(int addr) const;

    // Sets a register once `delay` has passed: the change shows from the first bus request after that. A
    // later call for the same register replaces a pending one; cancelLater drops it.
    void setLater(int addr, uint16_t value, std::chrono::milliseconds delay);
    void cancelLater(int addr);
    // Stores the values whose time has come now rather than at the next bus request.
    void applyDue();

    // The drive restarts: it answers no request for `duration`.
    void goSilent(std::chrono::milliseconds duration);
    bool isSilent() const;

    // Installs (or, with an empty hook, removes) the behaviour of a read that covers addr.
    void onRead(int addr, ReadHook hook);

    // For the bus: a read that brings moving registers up to date first, and a write that runs the hooks.
    std::vector<uint16_t> readFromBus(int addr, int count);
    void writeFromBus(int addr, const std::vector<uint16_t>& values);

private:
    void applyDueLocked();
    void mapLocked(int addr, int count, uint8_t access);
    bool allowedLocked(int addr, int count, uint8_t access) const;

    struct Range {
        int regs;
        long long min;
        long long max;
    };
    struct Motion {
        int centre;
        int amplitude;
        std::chrono::milliseconds period;
    };

    const int m_address;
    const std::chrono::steady_clock::time_point m_epoch;
    mutable std::mutex m_mutex;
    std::vector<uint16_t> m_regs;
    std::vector<uint8_t> m_access; // kNone, kRead or kReadWrite per register
    std::vector<uint16_t> m_factoryParameters;
    std::map<int, Motion> m_moving;
    std::map<int, Range> m_ranges; // by a parameter's first register
    std::map<int, WriteHook> m_hooks;
    std::map<int, ReadHook> m_readHooks;
    std::atomic<bool> m_neverComplete{false};
    std::map<int, std::pair<std::chrono::steady_clock::time_point, uint16_t>> m_later;
    std::chrono::steady_clock::time_point m_silentUntil{};
};
