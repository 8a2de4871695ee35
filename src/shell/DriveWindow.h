#pragma once
// A feature window belongs to the drive it was opened for: the slave address and the identity the program
// read when it connected to that drive (PendingStops::ConnectedIdentity). Bound here, every window is held to
// one rule, whatever its feature does:
// - Another drive. While the program is connected to another drive, a take of the drive's function or trace
//   block and every exchange made for the window (by its handlers, by a poll row or a sequence acting for it)
//   is refused before the wire (kHoldEnded); the window says so, shows a line at its foot and no longer
//   offers the controls it guards.
// - Values of an ended session. What a window shows was read from its drive in the current link session
//   (shell/Freshness.h: by the window, its opener or a command acting for it, or written there by the
//   program). After the link came back, a take or a write made for the window is refused until the window has
//   read again what it shows: the refusal reads it again at once (the window's reload) and says so, so the
//   next command works from the values now shown. Nothing read before is the base of a write. What the
//   engineer typed, chose or loaded and has not written stays, and the box names it (KeptByReload).
// - Restores. Saved values go back to the window's own drive (PutBack), also in a later session, or are kept
//   for it like a leave while the program is elsewhere, and the window is told which were not put back. What
//   a window owes its drive (Owe) goes back before a link the program closes itself.
// - Opened with no link up (offline, or while the link was down). Such a window has read nothing from any
//   drive: it belongs to the drive the program connects to next while it is open (LinkOpened), from that
//   moment on, and then follows the rule like any other.
// - Values not read. What a window reads as it opens is its reload, which its opening runs through the
//   binding (ReadOnOpening): the binding knows whether the opening read what the window works from. It also
//   learns by itself: a window opened with no link up, or one whose opening asked for a read the link did
//   not carry, has values not read. Such a window shows them as not read, never a default, and
//   reads them before its first action once the link is up to its drive: as soon as that link's opening is
//   over (with the lock released), or through LinkBack in a modal window, or at its first take or write,
//   which the binding refuses and turns into the read, saying so. A window that cannot read again what its
//   opening missed writes nothing and says to open it again.
// What needs no drive (saving what a window holds, opening a file to view) exchanges nothing, so it is not
// refused on another drive. A refusal here names the way that works: connecting to the window's drive, or
// trying again once it is read. Only a window that declared no way to read again what it shows, and so
// holds nothing but what it read at its opening, is told to open again after the link came back.
//
// Bound by default. The application object delivers every event inside the scope of the receiver's window
// (platform/ui/Application.h): a handler of a bound window, or of a window opened over it, acts for it. A
// dialog's opening (TemplateDialog::OnInitDialog) runs in the scope of the window it opens, whoever opened
// it, and a window that no binding covers yet is bound as it opens or is first shown. A window opened over a
// bound window, as its child or shown by a handler acting for it, acts for that window; one that declared
// what it reads and writes (Declare) gets a binding of its own on that window's drive. Any other window gets
// a binding of its own on the drive the program is connected to. A window says what it reads, with no
// default: its reload, or Reads::Nothing (it writes only fixed commands or what the engineer typed, and
// writes on after the link came back), or Reads::AsItOpens. A window of its own that declared nothing reads
// as it opens, and so does one that said it reads nothing but was seen reading as it opened: it may not
// write after the link came back, or when its opening's reads were missed; it refuses with a message to
// close it and open it again. Not bound: the program's own windows (ProgramWindow: the main frame, its
// status panel, Online Connect's dialog, the language setting and the about box), Qt's message boxes and
// file dialogs, pop-ups, tool tips and splash screens.
//
// Acting for no window. A handler of a window that is bound to nothing, and a poll row or sequence acting
// for no window, exchanges nothing but the program's own exchanges named in ProgramExchange (ForProgram);
// any other exchange is refused before the wire (kHoldEnded), so a window added later cannot forget to be
// bound. Poll rows and exchange sequences carry the scope of the window they act for (Scope).
//
// GUI thread, except Current(), Scope, ForProgram and the gates, which any thread acting for a window uses.
#include "shell/DriveConnection.h"
#include "shell/DriveOwner.h"
#include "shell/Freshness.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CollectedMessages;
class FootLine;
class QWidget;
struct DriveWindowDelivery;

// The program's own exchanges that act for no window: the only ones a handler, poll row or sequence acting
// for no window may make (DriveWindow::ForProgram). Each acts on the drive connected as it is made.
enum class ProgramExchange {
    // Reading what the drive is as a link opens (shell/DriveConnection.h), on every road into a connection.
    Connect,
    // Asking the drive whether the link outlived the removal of a device.
    DeviceRemovalCheck,
    // A command of the main frame (menu, toolbar, status panel); the windows it opens are bound.
    MenuCommand,
    // The drive owner's own writes: a hold's leave, and the flush of the stops and restores kept for the
    // drive now connected.
    OwnerWrites,
    // The poll rows that act for no window: the status panel, the monitor views and the keep-alive.
    Poll,
};

class DriveWindow : public QObject {
    Q_OBJECT
public:
    // What a window that reads nothing again says it reads from its drive.
    enum class Reads {
        // Nothing it shows, scales by or writes came from the drive: it writes fixed commands and what the
        // engineer typed, and writes on after the link came back.
        Nothing,
        // What it works from it reads only as it opens, and cannot read again: once the link came back, or
        // when its opening's reads were missed, it writes nothing and says to open it again.
        AsItOpens,
    };

    // Binds window, and every window opened over it, to the drive the program is connected to (or was last,
    // while the link is down, until a link opens); opened offline it belongs to no drive until a link opens
    // (LinkOpened). Made by a handler that acts for a bound window, it belongs to that window's drive. reload
    // (not empty) reads what the window shows and works from, from its drive (GUI thread): as the window
    // opens (ReadOnOpening) and again whenever the binding asks. It returns true ("read") unless the link was
    // lost: a value the drive answered without is shown not read and the window works on with the rest. A
    // window that cannot work without every value it reads (they are the base of its writes) returns false
    // on a refusal too, and says so itself. It shows a value it could not read as not read, never a default.
    DriveWindow(QWidget* window, std::function<bool()> reload);
    // The same for a window with no reload: reads says which kind it is.
    DriveWindow(QWidget* window, Reads reads);
    ~DriveWindow() override;

    // The window's binding, or that of the window it was opened over; null when none is bound.
    static DriveWindow* Of(const QObject* object);
    // For the binding window gets as it opens or is first shown: reload reads what the window shows (as
    // above), or reads says it has none, and writers are the controls that write (guarded). Before the
    // window opens; GUI thread.
    static void Declare(QWidget* window, std::function<bool()> reload, const std::vector<QWidget*>& writers);
    static void Declare(QWidget* window, Reads reads, const std::vector<QWidget*>& writers);
    // The binding of the window this thread acts for now; null when none.
    static DriveWindow* Current();
    // A command chosen while its window (drive its binding) is open for another drive than the one the
    // program is connected to: the window comes forward and says whose it is, once, before the command reads
    // or writes anything; true then. False (nothing done) for no window or one on its drive. GUI thread,
    // without the exchange lock.
    static bool ShownForAnotherDrive(DriveWindow* drive, QWidget* window);

    // The window now belongs to the drive the program is connected to, with what it shows read now (a
    // window whose values came from a file, not from a drive).
    void BindToConnected();
    // A link was opened to a drive (shell/DriveConnection.h, with the lock and the poll held): every window
    // opened with no link up belongs to it from now on, and hears it (bound); every window of that drive
    // whose values are not read reads them once the link's opening is over. GUI thread.
    static void LinkOpened();

    int Slave() const { return m_slave; }
    const std::string& Identity() const { return m_identity; }
    // What the window's drive said it is as the link to it opened (empty for a window of no drive yet).
    const DriveId& Id() const { return m_id; }
    // The connection label of the window's drive (g_strDriveLabel as it was bound): default file names of
    // what the window saves name its own drive.
    const std::string& Label() const { return m_label; }
    // The link is up to the window's drive.
    bool OnItsDrive() const;
    // The link is up to another drive.
    bool OnAnotherDrive() const;
    // What the window shows was read in the current session (always, for a window that reads nothing).
    bool ValuesCurrent() const;
    // The window has just read what it shows from its drive.
    void ValuesRead();
    // What the window works from was never read from its drive: its opening missed it (no link up, a read
    // refused or failed), and it has not been read since.
    bool ValuesNotRead() const { return m_fresh.NotReadYet(); }
    // The window's opening reads what it shows and works from: its reload, in the window's scope, whoever
    // opens it. False when not all of it was read (the link down, the drive answered without a value the
    // window cannot work without): the window then counts as not read. True at once for a window with no
    // reload. GUI thread, with no lock held that a box may not be shown under.
    bool ReadOnOpening();
    // Reads again what the window shows, from its drive, as a refusal for old values does (its reload): true
    // when it was read, and then it counts as read in this session; true at once for a window with no reload.
    bool ReadAgain();
    // For a window that shows none of what it reads (scale words): on its drive with values not current, it
    // reads them again (its reload) without a word of its own. False when they could not be read (said as
    // the read met it); true otherwise, the link down or on another drive included (the act meets that).
    bool CurrentOrReadAgain();
    // What another acting for this window (its opener, the command that shows it again) has just read from
    // the drive connected is handed to it, or a value the program has just written there: when that drive is
    // the window's, show puts it in as the window's reload puts what it reads (what the engineer typed or
    // chose over the last read stays) and the window's values count as read in this session, so its next
    // action acts at once. False, and show not called, when the drive connected is not the window's. Only
    // for what covers everything the window works from. GUI thread.
    bool HandedRead(const std::function<void()>& show);
    // For a box that tells of a read again (ReadAgain) made inside a CollectedMessages scope: what the read
    // said of its own goes into that box, after a note where the box says the values were read.
    static std::string SaidByReloadNote(const CollectedMessages& said);
    static std::string SaidByReloadText(const CollectedMessages& said);
    // Whether the window reads again what it shows (it declared how).
    bool HasReload() const { return m_reload != nullptr; }
    // For a window's reload, as it reads again what the window shows: what the engineer typed, chose or
    // loaded in the window that the read left in place of the drive's value, as the window names it
    // ("Pn135 = 200"). Outside a reload it is nothing. GUI thread.
    static void KeptByReload(const std::string& what);
    // Whether this thread runs a window's reload now.
    static bool Reloading();
    // What the last reload kept (KeptByReload), for the box that tells of the re-read, in the current
    // language: " (all but ...: Pn135 = 200)"; empty when it kept nothing.
    std::string KeptByReloadText() const;
    // Opened with no link up and no link opened since: the next link's drive is the window's, whichever.
    bool BelongsToNextLink() const { return m_provisional; }

    // Whether the window may take, start or write now. The link down is not refused here (the exchange fails
    // and is reported as it always was). On another drive, or with values of an ended session, it says why
    // (a box, with every hold of the lock released) and, for old values, reads them again first. GUI thread.
    bool MayAct();
    // The same question without a word: a take may go ahead.
    bool MayTake() const { return Check(true) == Refusal::None; }
    // The refusal texts, in the current language.
    std::string AnotherDriveText() const;
    // With no link up, a modeless window's action is refused with one box naming the window's drive (any
    // drive, for one that belongs to the next link) and Online Connect: what was not done ("跟踪未启动",
    // "the trace was not started") and what to do then ("按开始", "press Start"). False, and nothing said,
    // while the link is up. GUI thread.
    bool RefusedWithNoLink(const char* chinese, const char* english, const char* thenChinese,
                           const char* thenEnglish) const;

    // Controls that write: disabled while the program is connected to another drive, whatever the window
    // sets meanwhile; given back their own state when the window's drive is connected again.
    void Guard(const std::vector<QWidget*>& controls);

    // One saved value: register := value, and the name the window gives it (Pn520, say).
    struct SavedValue {
        int addr;
        uint16_t value;
        std::string name;
        // The registers after addr put back in the same request: a 32-bit parameter's high word, or a block
        // the drive takes as one.
        std::vector<uint16_t> more = {};
    };
    struct PutBackResult {
        std::vector<std::string> written; // on the drive now
        std::vector<std::string> kept;    // kept for the window's drive, written once the link to it is back
        std::vector<std::string> refused; // refused by the drive: not kept
        // The kept value whose write met no answer or a garbled one: the drive may hold it already.
        std::string mayBeTaken;
        // Kept, on the window's drive, behind what was kept for it before them (a stop or a value the drive
        // refused or answered garbled, sent again every second), rather than after an answer to one of them.
        bool behindKept = false;
        bool allWritten() const { return kept.empty() && refused.empty(); }
    };
    // With the exchange lock held or not (it is taken): puts the values back on the window's drive in their
    // order, after whatever is kept for that drive (PendingStops::AddRestores: a leave the drive refused goes
    // first, however long it takes). Written now when the program is connected to it and nothing is kept for
    // it (in any session: they were read from it); otherwise, and from a failed write on, kept for it under
    // owner, the function whose values they are, like a leave. A value the drive refuses is not kept. Shows
    // nothing: the window says what happened (NotPutBackText) once it holds no lock.
    PutBackResult PutBack(const std::vector<SavedValue>& values, const DriveUser* owner);
    // The window's message for a put-back that did not write everything, as things stand when it is asked
    // (connected to the window's drive or not); empty when everything was written.
    std::string NotPutBackText(const PutBackResult& result) const;

    // A put-back the window owes its drive: saved values its function has written over and not put back yet.
    // A link the program closes while it still answers (Disconnect, exit) pays every one owed to the drive
    // connected, after the stops and leaves and before the link closes (PayOwedBeforeClose); a lost link pays
    // nothing, and the window puts it back on its own way out (PutBack keeps it for the drive). GUI thread.
    struct Debt {
        // What goes back, in order, as it stands when it is paid.
        std::function<std::vector<SavedValue>()> values;
        // The function that owes it, PutBack's owner: what cannot go back at once is kept for the drive under
        // it. While the debt stands the function keeps the drive's function for itself
        // (DriveOwner::SetOwing).
        const DriveUser* owner = nullptr;
        // Told what went back, with no lock held; the debt is gone by then.
        std::function<void(const PutBackResult&)> paid;
    };
    // One debt per key: a second Owe replaces the first.
    void Owe(const void* key, Debt debt);
    // The debt is settled (put back by the window, or the engineer keeps what was written).
    void Settle(const void* key);
    // Pays every debt of every window whose drive is the one connected (GUI thread, no lock held).
    static void PayOwedBeforeClose();
    // An editor's write of registers a saved set owed to the drive connected holds, or a saved value kept to
    // be put back on it (PendingStops::RestoreKeptFor), would be overwritten by that put-back without a word,
    // so it is refused before anything is written: for the writes an editor is about to make (each named,
    // from addr, count registers), the refusal naming the function and the registers it puts back; empty when
    // nothing to be put back holds any of them. GUI thread.
    struct PlannedWrite {
        std::string name;
        int addr;
        int count;
    };
    static std::string OwedRefusal(const std::vector<PlannedWrite>& writes);

    // For a scope on this thread, the exchanges and takes act for window (a poll row of the window, a
    // sequence a handler of it started). Scopes nest; null acts for no window. A scope that speaks shows the
    // refusals (a GUI handler); a poll's refusals are silent (the window's foot line tells).
    class Scope {
    public:
        explicit Scope(DriveWindow* window, bool speaks = false);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DriveWindow* m_window;
        bool m_speaks;
        ExchangeGate m_gate;
    };
    // For a sequence run on another thread for this thread's handler: what it acts for, handed over.
    struct Acting {
        DriveWindow* window = nullptr;
        bool speaks = false;
        ExchangeGate gate;
    };
    static Acting ThisThreadActing();
    static void SetThisThreadActing(const Acting& acting);

    // For a scope on this thread, the exchanges are the program's own (what), acting for no window.
    class ForProgram {
    public:
        explicit ForProgram(ProgramExchange what);
        ~ForProgram();
        ForProgram(const ForProgram&) = delete;
        ForProgram& operator=(const ForProgram&) = delete;

    private:
        Acting m_before;
    };

    // Whether this thread makes the program's own exchange what now (ForProgram).
    static bool ThisThreadActsAs(ProgramExchange what);

    // window is one of the program's own: it belongs to no drive, and its handlers act for no window.
    static void ProgramWindow(QWidget* window);

signals:
    // The program moved to another drive or back (GUI thread).
    void driveChanged();
    // The window, opened with no link up, now belongs to the drive the program connected to (GUI thread):
    // what it could not offer without a drive it offers now.
    void bound();

private:
    enum class Refusal { None, AnotherDrive, OldValues };
    // Binds to opener's drive (a window opened over it), or with none to the drive connected now.
    void BindTo(const DriveWindow* opener);
    // Whether the window works from values it read from its drive (a reload, or reads made as it opened).
    bool ReadsFromItsDrive() const;
    void MarkNotRead(Freshness::NotRead why);
    // Reads what was not read once the link is up to the window's drive and its opening is over.
    void ReadOnceBound();
    // The application's deliveries (DriveWindow.cpp).
    friend struct DriveWindowDelivery;
    Refusal Check(bool write) const;
    // What a refusal the gate made says when, by the time the window speaks, nothing is in the way any more.
    std::string NotSentText(Refusal why) const;
    // Says why (and reads again for old values); GUI thread, from a handler or a posted call.
    void Refuse(Refusal why);
    static int Gate(const void* context, bool write);
    void Watch();

    QPointer<QWidget> m_window;
    std::function<bool()> m_reload;
    // What the last reload kept of the engineer's values (KeptByReload).
    std::vector<std::string> m_keptByReload;
    Reads m_reads = Reads::Nothing;
    // The gate saw the window read from the drive as it opened.
    std::atomic<bool> m_openingReads{false};
    int m_slave = 0;
    std::string m_identity;
    DriveId m_id;
    std::string m_label;
    // Bound with no link up: nothing read from any drive, the next link's drive is the window's.
    bool m_provisional = false;
    // Whether what the window works from is current, or not read yet and why.
    Freshness m_fresh;
    // The link opening (DriveWindow::LinkOpened's count) on which the window last tried to read again.
    uint64_t m_triedOnLink = 0;
    // A refusal posted to the GUI thread and not yet shown: no second box piles up behind it.
    std::atomic<bool> m_refusalPosted{false};
    // On another drive, as the guard and the foot line show it, and what the line says: one state, changed
    // only by Watch.
    bool m_onAnother = false;
    QString m_lineText;
    FootLine* m_line = nullptr;
    struct Guarded {
        QPointer<QWidget> control;
        bool wanted = true;
    };
    std::vector<Guarded> m_guarded;
    bool m_applying = false;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void ApplyGuard();
};
