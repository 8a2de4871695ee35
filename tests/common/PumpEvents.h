#pragma once
// Keeps the GUI thread's events running while a test waits for what another thread (the poll thread, the
// simulated drive) brings about.
//
// Three waits, by what the test expects:
//   PumpUntil  - something that must come: it is waited for at least kMustComeWithin, whatever limit the
//                call names, so a loaded machine (a sanitizer build among other test programs on two cores)
//                fails no test by its timing. A wait that ends in time costs nothing more.
//   PumpAtMost - something that may or may not come, where the test goes on either way or checks that it
//                did not: exactly its limit.
//   PumpFor    - the events run for a while, to see that nothing happens.

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <thread>

inline constexpr std::chrono::milliseconds kMustComeWithin = std::chrono::seconds(20);

// Runs the events until the condition holds; false after exactly the time limit.
template <class Cond> bool PumpAtMost(Cond cond, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs the events until the condition holds; false after the limit or kMustComeWithin, whichever is later.
template <class Cond> bool PumpUntil(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return PumpAtMost(cond, std::max(limit, kMustComeWithin));
}

// Runs the events for the span.
inline void PumpFor(std::chrono::milliseconds span) {
    PumpAtMost([] { return false; }, span);
}
