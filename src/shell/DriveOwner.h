#pragma once
// The drive has one function register (0x2000 with 0x2001/0x2004/0x2005) and one trace control block (from
// 0x2100). A feature that keeps the drive in a function or tuning mode, or programs the trace block, holds
// the resource here for as long as it does; a second feature that asks is refused with a message naming the
// holder and writes nothing. Thread-safe: polls and GUI handlers may ask.
//
// A hold remembers the drive (slave address) it was taken on and the writes that take that drive out of
// what the holder put it in (its leave). The holder writes its leave with WriteLeave, or confirms it with
// ConfirmLeave when it made it otherwise or never entered; a hold that ends (Give) without that confirmation
// leaves its leave pending for its own drive (PendingStops), written by the owner once it can be. So no
// road out of a feature leaves the drive in its function, and only the holder writes its leave.
//
// One pen per drive. A hold is bound to its drive and to the link session it was taken in (from a link
// opening until that link is lost or a link to another drive is opened): its pen. The exchanges a holder
// makes inside a HeldExchanges scope go through its pen: each register operation of that thread is checked
// before the wire, and one under a pen whose drive is not the connected one or whose session has ended is
// refused with kHoldEnded. The owner ends every hold at once when the link is lost (whichever row noticed, an
// adapter removal) or another drive is connected (EndAllHolds, LinkOpened): each hold's leave is kept for its
// own drive, and its holder hears it once, on the GUI thread, through the notice it set (SetEndNotice). A
// link the program closes itself while it answers (Disconnect, exit) gets what it is owed first, the saved
// values its windows owe it included (EndAllHoldsBeforeClose). A hold taken while no link is open owes
// nothing until a link opens: no exchange under it can have reached a drive.
//
// One function at a time on a drive. While a feature holds the function, no other writer changes the
// function, the motor data or resets the drive; it is refused with the holder's name before it writes
// anything. Two layers keep it:
// - A writer that changes the drive without keeping it in a function asks first (FunctionFreeOrRefuse:
//   another feature's hold, a saved set owed to the drive, or a stop the drive has not taken yet): the
//   motor installation wizard's downloads, its pole step (PnF1C, Pn080) and its OK; motor parameter
//   settings' write, encoder update and new-motor switch; the menu's software reset and absolute encoder
//   setup; the tuning window's inertia ratio edit and gain switching's Set (gains a running function keeps
//   to put back); JOG's speed edit, its window open with the servo off; write protection's Apply (whether
//   the drive takes a put-back). The writers that keep the drive in a function take it (TakeOrRefuse):
//   parameter initialisation, absolute encoder setup, the encoder EEPROM access, the alarm reset and history
//   clear, every motion and tuning.
//   The axis name's Write is not such a writer: a name, no function, gain or motor register.
//   The parameter editor's and online editor's parameter writes are not such writers (the online editor's
//   panels show what a function wrote beneath them, shell/WrittenValues.h), but they write no register a
//   function's saved set owed to the drive holds: its put-back would undo them (DriveWindow::OwedRefusal).
// - Below every feature, for whoever forgets: while a hold of the function exists on the connected drive, a
//   write to a function register (0x2000, 0x2001, 0x2004, 0x2005, 0x2008) is refused before the wire
//   (kHoldEnded, the holder named in a box once the exchange is over) unless it is one of these: made under
//   the holder's own pen, the owner's own (a leave, the pending stops' flush: the program's exchange
//   ProgramExchange::OwnerWrites, shell/DriveWindow.h), or a stop (PendingStops::WriteOrKeep, which is never
//   held back).
// The refusal comes where the work starts, before any window of the writer stands over the holder's: its box
// is modal like every box, and once it is dismissed the holder's own window takes input again, so the
// engineer can end the holder as the box says. A modal window whose writes this rule refuses does not open
// while another feature holds the function, whoever opens it (TemplateDialog::MayRun: the wizard, motor
// parameter settings, pole detection, the encoder EEPROM dialog, the software reset dialog); a menu command
// is refused before its first window; a modal window that only offers such a feature says so at its foot as
// it opens and does not offer it (shell/FunctionOffer.h). The checks at the write stay, for a hold taken
// while the window is open.

#include "link/ModbusLink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;

enum class DriveResource { Function, TraceBlock };

// A feature that can hold a resource. Compared by address: declare each one once, below or in the owning
// feature's header as an inline constexpr.
struct DriveUser {
    const char* chinese;
    const char* english;
    // The function this one is a step of, opened from its window and run under its saved set (custom
    // tuning's countermeasures); nullptr for a function of its own.
    const DriveUser* partOf = nullptr;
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
inline constexpr DriveUser AntiResonance{"抗共振控制", "anti-resonance control", &CustomTuning};
inline constexpr DriveUser VibSuppression{"振动抑制", "vibration suppression", &CustomTuning};
inline constexpr DriveUser MotorDetection{"电机安装检测", "motor installation detection"};
inline constexpr DriveUser AbsEncoderSetup{"绝对值编码器设定", "absolute encoder setup"};
inline constexpr DriveUser EncoderEeprom{"编码器EEPROM读写", "encoder EEPROM access"};
inline constexpr DriveUser Trace{"数据跟踪", "trace"};
inline constexpr DriveUser RealtimeTrace{"实时跟踪", "realtime trace"};
inline constexpr DriveUser ParaInit{"参数初始化", "parameter initialisation"};
inline constexpr DriveUser AlarmReset{"报警信息重置", "alarm reset"};
inline constexpr DriveUser HistoryClear{"历史报警清除", "alarm history clear"};
} // namespace DriveUsers

// One register write of a leave.
struct DriveWrite {
    int addr;
    uint16_t value;
};

// A hold's drive and link session. Kept by value, it still names them after the hold ended (a restore
// after the leave goes only where the hold was, in the same session).
struct DrivePen {
    int slave = 0;
    uint64_t session = 0;
    // The holder it was taken for; null for the connected drive's pen.
    const DriveUser* user = nullptr;
    bool valid() const { return slave != 0; }
};

class DriveOwner {
public:
    // Takes the resource for user on the drive the program is connected to; true when it was free or user
    // holds it already (a repeated take keeps the hold's drive and leave). A new hold of the function leaves
    // with 0x2000 := 0; one of the trace block owes nothing. Made for a window (shell/DriveWindow.h), it is
    // refused while the program is connected to another drive than the window's, or while what the window
    // shows was read in an ended session. A new hold is refused while the connected drive has refused a stop
    // or leave, or answered it garbled, and it is sent again until the drive takes it: that stop would end
    // what the new hold starts.
    static bool TryTake(DriveResource resource, const DriveUser& user);
    // Takes the resource, or shows the refusal (with every hold of the exchange lock released) and returns
    // false: the holder's name, or why the window may not take.
    static bool TakeOrRefuse(DriveResource resource, const DriveUser& user);
    // The holder's leave, in writing order (a tuning mode: its 0x2005 and 0x2004 writes). Ignored unless
    // user holds the resource.
    static void SetLeave(DriveResource resource, const DriveUser& user, std::vector<DriveWrite> leave);
    // With the exchange lock held: when user holds the resource, writes its leave to the hold's drive. All
    // answered: the hold ends with nothing owed and 0 is returned. A failure stops the writes and returns
    // its code; the hold ends with the rest of its leave kept for its drive (a refusal is shown once and sent
    // again a second later, a lost one goes once the link is back). Returns 0 and writes nothing when user
    // does not hold the resource. While the program talks to another drive the hold ends with its leave
    // pending for its own drive, and 0 is returned. KeepHold: a probe that enters and leaves the function
    // before its run; all answered, the hold goes on (a failure ends it as above, and so does a hold whose
    // drive is not the connected one, returning kHoldEnded).
    enum class AfterLeave { End, KeepHold };
    static int WriteLeave(DriveResource resource, const DriveUser& user, AfterLeave after = AfterLeave::End);
    // The drive is out of the holder's function (its leave reached the drive, or its entry never did): the
    // hold ends with nothing owed.
    static void ConfirmLeave(DriveResource resource, const DriveUser& user);
    // An entry that failed gives the resource back: after 138 without an exception reply, once the entry
    // went to the line (the drive may have taken it), with the leave pending; after any other result (an
    // exception, an entry that never reached the line, or 0 for a drive that answered but did not enter)
    // with nothing owed. Call it right after the failed exchange.
    static void EntryFailed(DriveResource resource, const DriveUser& user, int result);
    // Ends user's hold. Unless its leave was confirmed, the leave is kept pending for the hold's drive and
    // written before anything else there once the link allows.
    static void Give(DriveResource resource, const DriveUser& user);
    // The current holder, or nullptr.
    static const DriveUser* Holder(DriveResource resource);
    static bool Holds(DriveResource resource, const DriveUser& user) { return Holder(resource) == &user; }
    // The drive (slave address) the current hold was taken on; 0 when nobody holds the resource.
    static int HoldSlave(DriveResource resource);
    // The refusal text for a request while holder has the resource, in the current language.
    static std::string RefusalText(DriveResource resource, const DriveUser& holder);
    // A writer that changes the function, the motor data or resets the drive, without holding the function,
    // asks here before it writes anything: true while nobody else holds the function (own, when given, is the
    // writer's own feature, which may), no other feature is owed the drive's function and the drive has taken
    // every stop it was sent; otherwise the refusal naming the holder (or the stop not taken) is shown (with
    // every hold of the exchange lock released) and false returned. What is owed to the drive is written
    // first, as at a take.
    static bool FunctionFreeOrRefuse(const DriveUser* own = nullptr);
    // The address of the connected drive while it has not taken a stop it was sent; 0 otherwise.
    static int StopOwedTo();
    // Frees every resource with nothing owed (the start of a test).
    static void Reset();

    // A function whose saved set is owed to a drive (DriveWindow::Owe) keeps that drive's function for itself
    // until the set is back or the engineer keeps what it wrote, across a lost link as well: a function taken
    // meanwhile would run under gains about to be written back. TryTake refuses the function to every other
    // user while the program is connected to such a drive, and the refusals name the owing function. The
    // list is the windows' debts as they stand (DriveWindow sets it, GUI thread).
    struct Owing {
        const DriveUser* user;
        int slave;
        std::string identity;
    };
    static void SetOwing(std::vector<Owing> owing);
    // The function that owes the connected drive its saved set, other than except and the function except is
    // a step of; nullptr when none does.
    static const DriveUser* OwingFunction(const DriveUser* except = nullptr);

    // The pen of user's hold of the resource; invalid when user does not hold it.
    static DrivePen Pen(DriveResource resource, const DriveUser& user);
    // Whether exchanges under pen may go to the line now: its session goes on and the program is connected
    // to its drive.
    static bool PenCurrent(const DrivePen& pen);
    // The drive the program is connected to, in the current session (invalid while the link is down): for
    // values read now that only this drive, in this session, may get back.
    static DrivePen ConnectedPen();
    // The current link session (counts link losses and moves to another drive).
    static uint64_t Session();
    // What user hears, once, on receiver's (the GUI) thread, when the owner ends its hold (link lost, another
    // drive): the hold is over and its leave kept for its drive. Not called when the holder ends the hold
    // itself. Dropped when receiver is gone first. Ignored unless user holds the resource.
    static void SetEndNotice(DriveResource resource, const DriveUser& user, QObject* receiver,
                             std::function<void()> notice);
    // The link is lost (whichever row noticed, Disconnect, an adapter removal): the session ends and every
    // hold of the function with it, its leave kept for its own drive and its holder told. A hold of the trace
    // block outlives the lost link, its pen stale: its holder may go on only on the same drive with its
    // capture still programmed (checked at its first good read, then Renew), or gives it up. Call it with the
    // exchange lock held; it shows no box and does not wait.
    static void EndAllHolds();
    // The program itself closes a link that still answers (Disconnect, exit): a live link pays what it owes
    // before it closes. Every hold of the function ends as on a lost link, its leave kept for its own drive;
    // then everything kept for the connected drive is written to it while it answers, the leaves with it and
    // what it refused a moment ago tried once more (a refusal is kept and said once, as always); then each
    // holder hears of the end at once, here, so that the stop it makes itself (a held button's) still reaches
    // the drive; last, the saved values the windows owe that drive go back to it
    // (DriveWindow::PayOwedBeforeClose). Only a link already lost keeps them for later. A hold of the trace
    // block goes on as over a lost link. GUI thread, holding no lock (a holder may say something); the caller
    // closes the link after it.
    static void EndAllHoldsBeforeClose();
    // Whether the last hold the owner ended was ended by the program closing a link that still answered
    // (Disconnect, exit) rather than by a lost link or another drive: a holder told of its end, at once or
    // later, says which.
    static bool LastEndWasClose();
    // The engineer's Disconnect has closed the link (after EndAllHolds, which every end of a link runs, and
    // which forgets it once a link was taken since: a connect that failed ends no link of its own): a holder
    // that learns of its end only later (the trace block's, which outlives the link) says the program
    // disconnected, not that the link was lost.
    static void LinkClosedByDisconnect();
    static bool LastLinkEndWasDisconnect();
    // The holder has checked that the drive still holds what it put there: its hold's pen joins the current
    // session. False (nothing changed) unless user holds the resource on the connected drive.
    static bool Renew(DriveResource resource, const DriveUser& user);
    // A link was opened (Online Connect, a reconnection): a link to another drive than the session's ends the
    // session and every hold taken on the other drive (the trace block's too), its leave kept for its drive.
    static void LinkOpened();
};

// For a scope on this thread, every register operation goes through pen: it is refused before the wire
// (kHoldEnded) unless the pen is current. Under no pen (user holds nothing) every exchange is refused.
// Scopes nest; the innermost one counts. The pending stops' flush writes outside any pen.
class HeldExchanges {
public:
    explicit HeldExchanges(DrivePen pen);
    HeldExchanges(DriveResource resource, const DriveUser& user)
        : HeldExchanges(DriveOwner::Pen(resource, user)) {}
    ~HeldExchanges();
    HeldExchanges(const HeldExchanges&) = delete;
    HeldExchanges& operator=(const HeldExchanges&) = delete;

    // Whether the pen was current as the scope began.
    bool ok() const { return m_ok; }
    const DrivePen& pen() const { return m_pen; }

private:
    DrivePen m_pen;
    bool m_ok;
    ExchangeGate m_before;
};

// The pen of user's hold for a scope while user holds the resource; none when it does not (its exchanges then
// go as the window's, and a hold of another feature refuses its function writes).
std::optional<HeldExchanges> PenIfHeld(DriveResource resource, const DriveUser& user);

// A function's writes made before the window that runs it takes the function (a command's mode write, the run
// conditions its page applies, the movement check's ratio) go under the function's hold like every other
// write of it: held already by one of its windows, or taken here for the scope and given back as it ends with
// nothing owed (such writes enter no function, so a hold taken here leaves with nothing: a link lost or
// another drive connected meanwhile keeps no stop for the drive), unless KeepForWindow hands it to the window
// that runs it, with the function's leave. While another feature holds the function, ok() is false and the
// refusal naming the holder has been shown once, before anything was written. Take it on the GUI thread
// without the exchange lock (a refusal is a box).
class FirstWritesHold {
public:
    explicit FirstWritesHold(const DriveUser& user);
    ~FirstWritesHold();
    FirstWritesHold(const FirstWritesHold&) = delete;
    FirstWritesHold& operator=(const FirstWritesHold&) = delete;
    bool ok() const { return m_ok; }
    // The window the writes open takes the hold over.
    void KeepForWindow();

private:
    const DriveUser& m_user;
    bool m_ok = false;
    bool m_taken = false;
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

    // Taken and not given back by this object (the owner may have ended it since: see Current).
    bool ok() const { return m_user != nullptr; }
    // Whether the hold goes on: taken, not given back, and not ended by the owner.
    bool Current() const { return m_user != nullptr && DriveOwner::Holds(m_resource, *m_user); }
    DrivePen Pen() const { return m_user ? DriveOwner::Pen(m_resource, *m_user) : DrivePen{}; }
    // DriveOwner::ConfirmLeave for this hold; the hold is over.
    void ConfirmLeave();
    void Give();

private:
    DriveResource m_resource = DriveResource::Function;
    const DriveUser* m_user = nullptr;
};
