#pragma once
// Calls onto the GUI thread. call() blocks until the function has run there: a thread holding the exchange
// lock must release every hold (CommLock::UnlockAll) around it, or a GUI handler waiting for the lock and
// this call wait for each other for good. Without an application object both run the function directly.

#include <functional>

class QObject;

namespace GuiThread {
bool isGuiThread();
void call(const std::function<void()>& fn);
void post(std::function<void()> fn);
// post() for a window a worker updates: fn runs only if the object still exists when its turn comes.
void postTo(QObject* object, std::function<void()> fn);
// On the GUI thread: whether it is inside a function another thread handed over with call(). That thread
// waits until the function returns, so code running inside it must not wait for that thread.
bool insideCall();
} // namespace GuiThread
