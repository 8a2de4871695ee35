#pragma once
// The program's message sink: a real message box, always shown on the GUI thread.

#include "platform/MessageSink.h"

class QtMessageSink : public MessageSink {
public:
    explicit QtMessageSink(std::string defaultCaption) : m_defaultCaption(std::move(defaultCaption)) {}
    int show(const Message& message) override;

private:
    std::string m_defaultCaption;
};
