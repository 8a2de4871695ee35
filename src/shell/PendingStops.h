#pragma once
// Stops and leaves that could not reach their drive, kept until they can. Each is addressed: it is written
// only to the drive it was meant for (the slave address and identity of the drive the program was connected
// to when it was kept: another drive at that address gets nothing of it), only by a
// thread that holds the exchange lock, never while the poll is held for a bus scan or a link opening, and it
// is kept, not dropped, while the program talks to another drive. A stop the drive refuses (an exception
// reply) is shown once and kept; it is tried again a second later. Saved values put back (restores) go after
// every stop and leave kept for their drive before them: the leave first, then the restores, on every road.
//
// The flush runs as the exchange lock is first taken by a thread (every GUI handler, every tick, every
// worker), so whatever a feature does next on that drive comes after its pending stops. Thread-safe.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class PendingStops {
public:
    // The drive the program is connected to (or was, while the link is down): the slave address chosen in
    // Online Connect.
    static int ConnectedSlave();
    // The identity of that drive as it said it when the link to it opened (DriveId::Key: model code, model
    // text, serial number); empty before any drive was connected to. Set by the one way into a connection
    // (shell/DriveConnection.h) at every link opening, before anything kept is flushed.
    static std::string ConnectedIdentity();
    static void SetConnectedIdentity(std::string identity);
    // Whether a drive kept as (slave, identity) is the one the program is connected to, or was last: an
    // empty identity on either side (kept or asked before any drive said what it is) matches any drive at
    // that address.
    static bool IsConnectedDrive(int slave, const std::string& identity);

    // Keeps register := value for owner, meant for slave (after the earlier ones; a second identical one
    // is not added). `delivered`, when given, runs once the drive has answered the write (with the exchange
    // lock held, on the thread that flushed): what the owner may only let go of once the drive has stopped.
    // A drive kept as slave alone (any identity) is the one of that address.
    static void Add(const void* owner, int addr, uint16_t value, int slave, std::function<void()> delivered = {},
                    const std::string& identity = {});
    static void Add(const void* owner, int addr, uint16_t value, std::function<void()> delivered = {}) {
        Add(owner, addr, value, ConnectedSlave(), std::move(delivered), ConnectedIdentity());
    }
    // Keeps writes for owner, meant for the drive (slave, identity), in their order as one sequence (a leave,
    // a restore): a register it writes twice is kept twice; a write that was pending before the sequence is
    // not added again.
    static void AddSequence(const void* owner, int slave, const std::vector<std::pair<int, uint16_t>>& writes,
                            const std::string& identity = {});
    // One saved value put back on its drive (a window's restore), named as the window names it.
    struct Restore {
        int addr;
        uint16_t value;
        std::string name;
        // The registers after addr that go in the same request (a 32-bit parameter's high word, a block the
        // drive takes as one).
        std::vector<uint16_t> more = {};
    };
    // Keeps restores for owner, meant for the drive (slave, identity), in their order after everything kept
    // for it before, and written only once all of that has gone: a leave the drive refused, sent again every
    // second, goes before them however long it takes. Unlike a stop, a restore the drive refuses is not sent
    // again: it is dropped, and that is said, naming it.
    static void AddRestores(const void* owner, int slave, const std::string& identity,
                            const std::vector<Restore>& restores);
    // Writes a restore (or a stop, which has no more) on the connected drive: one request for value and the
    // registers after it. The caller holds the exchange lock.
    static int WriteRestore(int addr, uint16_t value, const std::vector<uint16_t>& more);
    // Keeps a write whose exchange just failed, meant for slave: after an answer (answered) it is sent again
    // only a second later, and a refusal (refused) is shown once now; the calling thread's record of that
    // refusal is marked said, so that the site's report of it shows nothing more.
    static void Keep(const void* owner, int addr, uint16_t value, int slave, bool answered, bool refused,
                     const std::string& identity = {});
    // Whether anything is kept for owner (for any drive, or for the drive (slave, identity); an empty
    // identity asks for any drive at slave).
    static bool Pending(const void* owner);
    static bool Pending(const void* owner, int slave, const std::string& identity = {});
    // Whether the drive (slave, identity) answered a write kept for owner without taking it, or with a reply
    // that came back garbled: it is sent again a second later.
    static bool NotTaken(const void* owner, int slave, const std::string& identity);
    // Whether the drive's latest answer to a write kept for owner was a refusal (an exception), rather than a
    // garbled reply after which the drive may have taken it.
    static bool Refused(const void* owner, int slave, const std::string& identity);
    // Whether anything is kept for the drive (slave, identity), whoever kept it.
    static bool PendingFor(int slave, const std::string& identity);
    // The owner of a saved value kept for the connected drive, not written yet, that puts back a register of
    // [addr, addr + count); nullptr when none does.
    static const void* RestoreKeptFor(int addr, int count);
    // Whether the drive (slave, identity) answered a kept write without taking it, or garbled (it is sent
    // again later).
    static bool RefusedFor(int slave, const std::string& identity);
    // Whether the drive's latest answer to a write kept for the drive (slave, identity) was a refusal, rather
    // than a garbled reply.
    static bool RefusalKeptFor(int slave, const std::string& identity);
    // Whether a stop or a leave (not a saved value put back) is kept for the drive (slave, identity).
    static bool StopKeptFor(int slave, const std::string& identity);
    static bool Any();

    // What is kept for a drive the program cannot write to now (every drive while the link is down, every
    // drive but the connected one while it is up), one entry per drive in the order they were first kept:
    // what a program that ends now would never write.
    struct KeptForDrive {
        int slave = 0;
        std::string identity;
        // The stops and leaves ("0x2000 := 0"), then the saved values ("Pn100 := 777"), in their order.
        std::vector<std::string> stops;
        std::vector<std::string> restores;
    };
    static std::vector<KeptForDrive> KeptOutOfReach();
    // What is kept for the drive (slave, identity), said the same way; an empty identity asks for any drive
    // at slave.
    static KeptForDrive KeptFor(int slave, const std::string& identity);

    // Whether a pending write may go to the line now from this thread: the lock is held, the link is up and
    // the poll is not held for a scan or a link opening.
    static bool MayWrite();

    // With the lock held: writes the pending writes meant for the connected drive, oldest first. A time-out
    // keeps it and every later one (and calls the link-lost hook); a refusal keeps it and shows it; an
    // answer erases it. True when none is left for the connected drive. Unless MayWrite, writes nothing and
    // returns whether nothing at all is pending.
    static bool Flush();

    // Every write kept for the connected drive and waiting to be sent again after the drive refused it is due
    // now: a link the program is about to close gives it one more try (Flush) rather than keeping it.
    static void DueNow();

    // A stop written now, after the pending ones: with the lock held and MayWrite, writes it and returns the
    // result, keeping it on a time-out and on a refusal (shown once); without MayWrite keeps it and returns
    // 138.
    static int WriteOrKeep(const void* owner, int addr, uint16_t value);

    // For a write kept without going to the line (no line to write on): the calling thread's record says that
    // nothing was sent, and 138 is returned, as a register operation does while the link is not there.
    static int NotSent(int addr, uint16_t value);

    // Whether this thread is writing a stop (WriteOrKeep): a stop is never held back for what a window shows.
    static bool WritingStop();

    // Forgets every pending write (the start of a test).
    static void Reset();

    // For a scope in which this thread takes the lock without the flush (the poll tick, which flushes after
    // its own gate so that a flush losing the link still lets the rows run that run regardless).
    class NoFlushOnTake {
    public:
        NoFlushOnTake();
        ~NoFlushOnTake();
        NoFlushOnTake(const NoFlushOnTake&) = delete;
        NoFlushOnTake& operator=(const NoFlushOnTake&) = delete;

    private:
        bool m_before;
    };
};
