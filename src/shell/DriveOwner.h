#pragma once
// The drive has one function register (0x2000 with 0x2001/0x2004/0x2005) and one trace control block (from
// 0x2100). A feature that keeps the drive in a function or tuning mode, or programs the trace block, holds
// the resource here for as long as it does; a second feature that asks is refused with a message naming the
// holder and writes nothing. Thread-safe: polls and GUI handlers may ask.

#include <string>

enum class DriveResource { Function, TraceBlock };

// A feature that can hold a resource. Compared by address: declare each one once, below or in the owning
// feature's header as an inline constexpr.
struct DriveUser {
    const char* chinese;
    const char* english;
    const char* Name() const;
};

namespace DriveUsers {
inline constexpr DriveUser Jog{"JOG运行", "JOG operation"};
inline constexpr DriveUser OriginSearch{"原点搜索", "origin search"};
inline constexpr DriveUser ProgramJog{"程序JOG运行", "program JOG operation"};
inline constexpr DriveUser EasyFft{"简易FFT", "Easy FFT"};
inline constexpr DriveUser AutoTuning{"自动调谐", "autotuning"};
inline constexpr DriveUser Identification{"惯量辨识", "inertia identification"};
inline constexpr DriveUser CustomTuning{"定制调谐", "custom tuning"};
inline constexpr DriveUser AntiResonance{"抗共振控制", "anti-resonance control"};
inline constexpr DriveUser VibSuppression{"振动抑制", "vibration suppression"};
inline constexpr DriveUser MotorDetection{"电机安装检测", "motor installation detection"};
inline constexpr DriveUser AbsEncoderSetup{"绝对值编码器设定", "absolute encoder setup"};
inline constexpr DriveUser EncoderEeprom{"编码器EEPROM读写", "encoder EEPROM access"};
inline constexpr DriveUser Trace{"数据跟踪", "trace"};
inline constexpr DriveUser RealtimeTrace{"实时跟踪", "realtime trace"};
inline constexpr DriveUser ParaInit{"参数初始化", "parameter initialisation"};
} // namespace DriveUsers

class DriveOwner {
public:
    // Takes the resource for user; true when it was free or user holds it already.
    static bool TryTake(DriveResource resource, const DriveUser& user);
    // Takes the resource, or shows the refusal (with every hold of the exchange lock released) and returns
    // false.
    static bool TakeOrRefuse(DriveResource resource, const DriveUser& user);
    // Gives the resource back if user holds it; anything else is left as it is.
    static void Give(DriveResource resource, const DriveUser& user);
    // The current holder, or nullptr.
    static const DriveUser* Holder(DriveResource resource);
    static bool Holds(DriveResource resource, const DriveUser& user) { return Holder(resource) == &user; }
    // The refusal text for a request while holder has the resource, in the current language.
    static std::string RefusalText(DriveResource resource, const DriveUser& holder);
    // Frees every resource (start of a test, a new connection).
    static void Reset();
};

// Holds a resource for a scope (or until Give): the resource is given back when the hold goes away.
class DriveHold {
public:
    DriveHold() = default;
    // Takes the resource or shows the refusal; ok() tells which.
    DriveHold(DriveResource resource, const DriveUser& user);
    ~DriveHold() { Give(); }
    DriveHold(DriveHold&& other) noexcept;
    DriveHold& operator=(DriveHold&& other) noexcept;
    DriveHold(const DriveHold&) = delete;
    DriveHold& operator=(const DriveHold&) = delete;

    bool ok() const { return m_user != nullptr; }
    void Give();

private:
    DriveResource m_resource = DriveResource::Function;
    const DriveUser* m_user = nullptr;
};
