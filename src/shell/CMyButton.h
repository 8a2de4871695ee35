#pragma once
// A press-and-hold button: it tells its target when the left mouse button goes down on it and when it comes
// up, synchronously, so a drive keeps moving only while the button is held. Keyboard presses tell nothing.

#include <QEvent>
#include <QPushButton>

class CMyButton : public QPushButton {
    Q_OBJECT
public:
    // The two notifications the target receives through QObject::event(); the numbers keep the program's
    // message numbers (WM_USER+100 and WM_USER+101) above QEvent::User.
    static constexpr int WM_USER = 0x400;
    static constexpr QEvent::Type kPressed = static_cast<QEvent::Type>(QEvent::User + WM_USER + 100);
    static constexpr QEvent::Type kReleased = static_cast<QEvent::Type>(QEvent::User + WM_USER + 101);

    // Carries the address of the button's payload, which the receiver reads to tell the buttons apart.
    class HoldEvent : public QEvent {
    public:
        HoldEvent(Type type, int* payload) : QEvent(type), m_payload(payload) {}
        int* payload() const { return m_payload; }

    private:
        int* m_payload;
    };

    explicit CMyButton(QWidget* parent = nullptr);
    ~CMyButton() override;

    QObject* m_pTarget = nullptr; // null: nobody is told
    int m_nPayload = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
