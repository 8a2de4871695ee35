#pragma once
// One function at a time on a drive, in a modal window that does not hold the drive's function itself but
// offers controls that start a feature which takes it or asks for it (the parameter editor's initialisation,
// the alarm display's reset and history clear, the tuning chooser's custom tuning and gain switching, write
// protection's Apply). While such a window is open the holder's own window takes no input, so a refusal at
// the control would name a holder the engineer cannot end without closing this window first, and after he
// may have worked in it. Instead, while another feature holds the function, the controls are not offered and
// a line at the window's foot names the holder, from the moment the window opens; they are offered again
// once the hold has ended. The same while the drive has not taken a stop it was sent: it is still in that
// function, and nothing new starts on it until it takes it. The feature's own take at its start stays
// (DriveOwner): it refuses a hold that came meanwhile.
//
// Controls a window also disables for other reasons (DriveWindow::Guard) keep the state the window wants:
// what it asks for while they are not offered is given back once they are. GUI thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class FootLine;
class QWidget;
struct DriveUser;

class FunctionOffer : public QObject {
    Q_OBJECT
public:
    // what: the work the controls start, in Chinese and English ("参数初始化", "Parameter initialisation").
    // keeps: for a window that may hold unsaved work, how it is kept before the window is closed.
    FunctionOffer(QWidget* window, const std::vector<QWidget*>& controls, const char* chinese,
                  const char* english, const char* keepsChinese = nullptr,
                  const char* keepsEnglish = nullptr);
    ~FunctionOffer() override;

    // What the foot line says now, in the current language; empty while the function is free.
    QString Text() const;
    // Whether the controls are offered now.
    bool Offered() const { return m_holder == nullptr && m_stopOwedTo == 0; }
    // Looks at the drive's function now (as the window is shown, and every 100 ms while it is, unless a modal
    // window stands over it).
    void Update();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    struct Control {
        QPointer<QWidget> widget;
        bool wanted;
    };
    QPointer<QWidget> m_window;
    std::vector<Control> m_controls;
    const char* m_chinese;
    const char* m_english;
    const char* m_keepsChinese;
    const char* m_keepsEnglish;
    const DriveUser* m_holder = nullptr;
    // The address of the connected drive while it has not taken a stop it was sent (nobody holds it, but it
    // is still in that function); 0 otherwise.
    int m_stopOwedTo = 0;
    bool m_applying = false;
    FootLine* m_line;
};
