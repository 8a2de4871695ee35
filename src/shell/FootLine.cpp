#include "shell/FootLine.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

constexpr int kLineHeight = 36;

// The lines of one dialog and the height the dialog has without them.
class FootArea : public QObject {
public:
    explicit FootArea(QWidget* dialog) : QObject(dialog), m_dialog(dialog) { setObjectName(kName); }
    static FootArea* Of(QWidget* dialog) {
        if (auto* area = dialog->findChild<FootArea*>(kName, Qt::FindDirectChildrenOnly))
            return area;
        return new FootArea(dialog);
    }
    void Add(FootLine* line) { m_lines.push_back(line); }

    // The dialog keeps its own height and grows by the lines shown; they stack in the order they were made.
    void Arrange(FootLine* changed, bool nowShown) {
        int shownBefore = 0;
        for (FootLine* l : m_lines)
            shownBefore += l && l != changed && l->Shown() ? 1 : 0;
        shownBefore += nowShown ? 0 : 1; // the changed line counted as it was
        const QSize size = m_dialog->size();
        const int base = size.height() - shownBefore * kLineHeight;
        int y = base;
        for (FootLine* l : m_lines) {
            if (!l)
                continue;
            const bool visible = l == changed ? nowShown : l->Shown();
            if (visible) {
                l->Label()->setGeometry(6, y, size.width() - 12, kLineHeight);
                y += kLineHeight;
            }
            l->Label()->setVisible(visible);
        }
        m_dialog->setFixedSize(size.width(), y);
    }

private:
    static constexpr const char* kName = "lumeto-foot-lines";
    QWidget* m_dialog;
    std::vector<QPointer<FootLine>> m_lines;
};

} // namespace

FootLine::FootLine(QWidget* dialog, const QString& text, std::function<bool()> shown)
    : QObject(dialog), m_dialog(dialog), m_condition(std::move(shown)) {
    m_label = new QLabel(dialog);
    m_label->setText(text);
    m_label->setStyleSheet("color: rgb(200, 0, 0);");
    m_label->setWordWrap(true);
    m_label->hide();
    FootArea::Of(dialog)->Add(this);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &FootLine::Update);
    timer->start(100);
}

FootLine::~FootLine() = default;

void FootLine::Update() {
    const bool shown = m_condition();
    if (shown == m_shown)
        return;
    FootArea::Of(m_dialog)->Arrange(this, shown);
    m_shown = shown;
}
