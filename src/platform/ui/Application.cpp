#include "platform/ui/Application.h"

namespace {
Application::ScopeHooks g_hooks;
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::SetScopeHooks(ScopeHooks hooks) {
    g_hooks = hooks;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (!g_hooks.enter)
        return QApplication::notify(receiver, event);
    struct Scope {
        void* token;
        ~Scope() { g_hooks.leave(token); }
    } scope{g_hooks.enter(receiver, event)};
    return QApplication::notify(receiver, event);
}
