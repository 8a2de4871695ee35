#pragma once
// The program's message sink: a real message box, always shown on the GUI thread.

#include "platform/MessageSink.h"

#include <memory>

class QMessageBox;

class QtMessageSink : public MessageSink {
public:
    explicit QtMessageSink(std::string defaultCaption) : m_defaultCaption(std::move(defaultCaption)) {}
    int show(const Message& message) override;

    // The box show() runs: icon, caption (defaultCaption when the message has none), text and buttons.
    // Button texts follow the translations installed for the interface language.
    static std::unique_ptr<QMessageBox> MakeBox(const Message& message, const std::string& defaultCaption);

private:
    std::string m_defaultCaption;
};
