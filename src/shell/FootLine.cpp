#include "shell/FootLine.h"

#include "platform/ui/TextFit.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// A line is never lower than two lines of the dialog's text, and keeps some room above and below its text.
constexpr int kMinHeight = 36;
constexpr int kPad = 4;
constexpr int kSide = 6;

// The lines of one dialog and the room each takes at the dialog's foot.
class FootArea : public QObject {
public:
    explicit FootArea(QWidget* dialog) : QObject(dialog), m_dialog(dialog) { setObjectName(kName); }
    static FootArea* Of(QWidget* dialog) {
        if (auto* area = dialog->findChild<FootArea*>(kName, Qt::FindDirectChildrenOnly))
            return area;
        return new FootArea(dialog);
    }
    void Add(FootLine* line) { m_lines.push_back({line, 0}); }
    // The dialog's width changed since the lines were laid out: a shown line may need another height.
    bool WidthChanged() const { return m_dialog->width() != m_width; }

    // The dialog keeps its own height and grows by the lines that have a text, each as tall as its text
    // needs at the dialog's width; they stack in the order they were made. A line gone gives its room back.
    void Arrange() {
        const QSize size = m_dialog->size();
        int taken = 0;
        for (const Line& l : m_lines)
            taken += l.height;
        std::erase_if(m_lines, [](const Line& l) { return !l.line; });
        const int width = size.width() - 2 * kSide;
        int y = size.height() - taken;
        for (Line& l : m_lines) {
            QLabel* label = l.line->Label();
            const bool shown = l.line->Shown();
            l.height = shown ? std::max(kMinHeight, WrappedTextHeight(*label, width) + 2 * kPad) : 0;
            if (shown)
                label->setGeometry(kSide, y, width, l.height);
            label->setVisible(shown);
            y += l.height;
        }
        m_width = size.width();
        m_dialog->setFixedSize(size.width(), y);
    }

private:
    static constexpr const char* kName = "lumeto-foot-lines";
    struct Line {
        QPointer<FootLine> line;
        int height; // the room the line takes now; 0 while it is hidden
    };
    QWidget* m_dialog;
    std::vector<Line> m_lines;
    int m_width = -1;
};

} // namespace

FootLine::FootLine(QWidget* dialog, std::function<QString()> text)
    : QObject(dialog), m_dialog(dialog), m_text(std::move(text)) {
    m_label = new QLabel(dialog);
    m_label->setStyleSheet("color: rgb(200, 0, 0);");
    m_label->setWordWrap(true);
    m_label->hide();
    FootArea::Of(dialog)->Add(this);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &FootLine::Update);
    timer->start(100);
}

FootLine::~FootLine() = default;

bool FootLine::Shown() const {
    return !m_label->text().isEmpty();
}

void FootLine::Update() {
    const QString text = m_text();
    FootArea* area = FootArea::Of(m_dialog);
    if (text == m_label->text() && (text.isEmpty() || !area->WidthChanged()))
        return;
    m_label->setText(text);
    area->Arrange();
}
