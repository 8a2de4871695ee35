#pragma once
// Keeps the GUI thread's events running while a test waits for what another thread (the poll thread, the
// simulated drive) brings about.

#include <QCoreApplication>
#include <chrono>
#include <thread>

// Runs the events until the condition holds; false after the time limit.
template <class Cond>
bool PumpUntil(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
