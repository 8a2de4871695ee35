#pragma once
// The program's application object (and its widget tests'). Every event is delivered inside the scope that
// the installed hooks give its receiver, so that whatever a window's handler does runs knowing which window
// it acts for: the shell binds a feature window's exchanges to the drive the window was opened for.

#include <QApplication>

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // enter(receiver, event) is called before an event reaches receiver and returns a token that leave(token)
    // gets once the delivery is over; deliveries nest. Set once, before events flow.
    struct ScopeHooks {
        void* (*enter)(QObject* receiver, QEvent* event) = nullptr;
        void (*leave)(void* token) = nullptr;
    };
    static void SetScopeHooks(ScopeHooks hooks);
};
