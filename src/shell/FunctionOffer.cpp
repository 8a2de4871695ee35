#include "shell/FunctionOffer.h"

#include "shell/DriveOwner.h"
#include "shell/FootLine.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <string>

FunctionOffer::FunctionOffer(QWidget* window, const std::vector<QWidget*>& controls, const char* chinese,
                             const char* english, const char* keepsChinese, const char* keepsEnglish)
    : QObject(window), m_window(window), m_chinese(chinese), m_english(english), m_keepsChinese(keepsChinese),
      m_keepsEnglish(keepsEnglish) {
    for (QWidget* c : controls) {
        m_controls.push_back({c, c->isEnabled()});
        c->installEventFilter(this);
    }
    m_line = new FootLine(window, [this] { return Text(); });
    // The first look as the window is shown: its initialisation has given it its size by then.
    window->installEventFilter(this);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &FunctionOffer::Update);
    timer->start(100);
}

FunctionOffer::~FunctionOffer() = default;

QString FunctionOffer::Text() const {
    if (!m_holder && m_stopOwedTo != 0) {
        const std::string address = std::to_string(m_stopOwedTo);
        return QString::fromStdString(
            IsEnglish() ? std::string(m_english) + " is not offered while the drive at address " + address +
                              " has not yet taken an earlier stop, which is sent again until it does; it is "
                              "offered again once the drive has taken it."
                        : "地址为" + address + "的驱动器尚未接受之前的停止命令（该命令将继续重发，直到驱动器接受），" +
                              m_chinese + "暂不可用；驱动器接受后即可使用。");
    }
    if (!m_holder)
        return {};
    // Closing this window is the way to the holder's: what it holds is kept first.
    const std::string text =
        IsEnglish()
            ? std::string(m_english) + " is not offered while the drive is in use by " + m_holder->english +
                  ": end that first (its window takes input again once this one is closed" +
                  (m_keepsEnglish ? std::string("; ") + m_keepsEnglish : std::string()) + ")."
            : std::string("驱动器正在执行") + m_holder->chinese + "，" + m_chinese +
                  "不可用：请先结束该功能(关闭本窗口后即可操作其窗口" +
                  (m_keepsChinese ? std::string("；") + m_keepsChinese : std::string()) + ")。";
    return QString::fromStdString(text);
}

void FunctionOffer::Update() {
    if (!m_window || !m_window->isVisible())
        return;
    // A modal window over this one is its own work (the initialisation's dialogs, custom tuning, a box): what
    // it holds meanwhile is not another feature's, and this window takes no input until it has closed.
    if (const QWidget* top = QApplication::activeModalWidget(); top && top != m_window)
        return;
    const DriveUser* holder = DriveOwner::Holder(DriveResource::Function);
    if (!holder)
        holder = DriveOwner::OwingFunction();
    const int stopOwedTo = holder ? 0 : DriveOwner::StopOwedTo();
    if (holder == m_holder && stopOwedTo == m_stopOwedTo)
        return;
    const bool wasOffered = Offered();
    m_holder = holder;
    m_stopOwedTo = stopOwedTo;
    if (wasOffered != Offered()) {
        m_applying = true;
        for (Control& c : m_controls) {
            if (!c.widget)
                continue;
            if (!Offered()) {
                c.wanted = c.widget->isEnabled();
                c.widget->setEnabled(false);
            } else {
                c.widget->setEnabled(c.wanted);
            }
        }
        m_applying = false;
    }
    m_line->Update();
}

bool FunctionOffer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Show)
        Update();
    // Not offered, a control stays disabled; what the window asked for is kept for later.
    if (event->type() == QEvent::EnabledChange && !Offered() && !m_applying)
        for (Control& c : m_controls)
            if (c.widget == watched && c.widget->isEnabled()) {
                c.wanted = true;
                m_applying = true;
                c.widget->setEnabled(false);
                m_applying = false;
            }
    return QObject::eventFilter(watched, event);
}
