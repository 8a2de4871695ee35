#pragma once
// Calls onto the GUI thread. call() blocks until the function has run there: a thread holding the exchange
// lock must release every hold (CommLock::UnlockAll) around it, or a GUI handler waiting for the lock and
// this call wait for each other for good. Without an application object both run the function directly.

#include <functional>
#include <thread>

class QObject;

namespace GuiThread {
bool isGuiThread();
void call(const std::function<void()>& fn);
void post(std::function<void()> fn);
// post() for a window a worker updates: fn runs only if the object still exists when its turn comes.
void postTo(QObject* object, std::function<void()> fn);
// post() for a message box, from whatever thread: held back while an exchange sequence runs, even when the
// sequence posts it. A sequence's thread holds the exchange lock for the GUI thread and hands it back as it
// ends: a box its post opened at once would still be open then, with the lock held by the GUI thread.
void postAfterSequences(std::function<void()> fn);
// On the GUI thread: whether it is inside a function another thread handed over with call(). That thread
// waits until the function returns, so code running inside it must not wait for that thread.
bool insideCall();

// On the GUI thread, while it runs the events of a long exchange sequence (shell/ExchangeSequence.h): the
// functions posted from any thread but the sequence's own are held back and run, in their order, from the
// event loop after the last such sequence has ended, before any function posted after them (a removal and an
// arrival on either side of the end are handled in the order they came), so a handler that takes the
// exchange lock can never run between two steps of the caller's series. The sequence's own posts (its window
// updates) and call() run.
class HoldPosts {
public:
    explicit HoldPosts(std::thread::id sequenceThread);
    ~HoldPosts();
    HoldPosts(const HoldPosts&) = delete;
    HoldPosts& operator=(const HoldPosts&) = delete;
};
bool postsHeld();
} // namespace GuiThread
