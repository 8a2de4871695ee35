#pragma once
// The program has noticed that the link is lost (a poll row's time-out, a handler's failed exchange, the
// adapter pulled out). Whoever noticed it, every open feature that keeps a drive moving or in a function hears
// it at once, through a LinkLossWatch it holds: on the thread that noticed, with the exchange lock held. The
// watch keeps what the feature owes its drive (its stop, its leave) pending and ends the feature's poll, so a
// run cut off by another row's notice is stopped, not resumed, once the link is back. A watch shows no box and
// does not wait.

#include <functional>

namespace LinkLoss {
// Every watch hears that the link is lost. The main frame's link-lost handling calls it; call it with the
// exchange lock held.
void Notify();
} // namespace LinkLoss

class LinkLossWatch {
public:
    LinkLossWatch() = default;
    explicit LinkLossWatch(std::function<void()> onLost);
    ~LinkLossWatch() { Stop(); }
    LinkLossWatch(const LinkLossWatch&) = delete;
    LinkLossWatch& operator=(const LinkLossWatch&) = delete;

    // Hears nothing more. Waits for a notice being given on another thread, so that a feature that stops its
    // watch first in its destructor is never called while it is being taken apart.
    void Stop();

private:
    friend void LinkLoss::Notify();
    std::function<void()> m_onLost;
    bool m_registered = false;
};
