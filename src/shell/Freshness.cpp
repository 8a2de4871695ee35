#include "shell/Freshness.h"

#include "shell/DriveOwner.h"

void Freshness::Read() {
    m_session = DriveOwner::Session();
    m_notRead = false;
}

void Freshness::MarkNotRead(NotRead why) {
    if (!m_notRead.exchange(true))
        m_why = why;
}

bool Freshness::Current() const {
    return !m_notRead && m_session.load() == DriveOwner::Session();
}
