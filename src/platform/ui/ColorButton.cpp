#include "platform/ui/ColorButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The palette: seven greys and nine hues in seven shades, 70 colours.
QList<QColor> PaletteColours() {
    QList<QColor> colours;
    for (int i = 0; i < 7; ++i)
        colours << QColor::fromHsv(0, 0, 255 - i * 255 / 6);
    for (int shade = 0; shade < 7; ++shade)
        for (int hue = 0; hue < 9; ++hue)
            colours << QColor::fromHsv(hue * 40, shade < 3 ? 80 + shade * 60 : 255,
                                       shade < 3 ? 255 : 255 - (shade - 3) * 45);
    return colours;
}

} // namespace

ColorButton::ColorButton(QWidget* parent) : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menu = new QMenu(this);
    setMenu(m_menu);
    // The swatches are made when the menu opens, so that setting a button up costs nothing.
    connect(m_menu, &QMenu::aboutToShow, this, &ColorButton::rebuildMenu);
}

void ColorButton::setColor(const QColor& colour) {
    m_color = colour;
    update();
}

void ColorButton::setAutomatic(const QString& label, const QColor& colour) {
    m_automaticLabel = label;
    m_automaticColor = colour;
}

void ColorButton::enableOtherButton(const QString& label) {
    m_otherLabel = label;
}

void ColorButton::setColumnsNumber(int columns) {
    m_columns = columns > 0 ? columns : 1;
}

void ColorButton::pick(const QColor& colour) {
    m_menu->hide();
    if (!colour.isValid())
        return;
    setColor(colour);
    emit colorChanged(colour);
}

void ColorButton::rebuildMenu() {
    m_menu->clear();
    auto* panel = new QWidget(m_menu);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    if (!m_automaticLabel.isEmpty()) {
        auto* automatic = new QPushButton(m_automaticLabel, panel);
        automatic->setFlat(true);
        connect(automatic, &QPushButton::clicked, this, [this] { pick(m_automaticColor); });
        layout->addWidget(automatic);
    }
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QList<QColor> colours = PaletteColours();
    for (int i = 0; i < colours.size(); ++i) {
        auto* swatch = new QToolButton(panel);
        swatch->setFixedSize(14, 14);
        swatch->setAutoRaise(true);
        QPixmap pm(12, 12);
        pm.fill(colours[i]);
        swatch->setIcon(QIcon(pm));
        swatch->setToolTip(colours[i].name());
        connect(swatch, &QToolButton::clicked, this, [this, c = colours[i]] { pick(c); });
        grid->addWidget(swatch, i / m_columns, i % m_columns);
    }
    layout->addLayout(grid);
    if (!m_otherLabel.isEmpty()) {
        auto* other = new QPushButton(m_otherLabel, panel);
        other->setFlat(true);
        connect(other, &QPushButton::clicked, this, [this] {
            m_menu->hide();
            pick(QColorDialog::getColor(m_color, this));
        });
        layout->addWidget(other);
    }
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(panel);
    m_menu->addAction(action);
}

void ColorButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.features &= ~QStyleOptionToolButton::HasMenu;
    p.drawComplexControl(QStyle::CC_ToolButton, option);
    // The swatch fills the button; a label, when there is one, stands on its left.
    QRect swatch = rect().adjusted(4, 4, -4, -4);
    if (!text().isEmpty()) {
        const int w = fontMetrics().horizontalAdvance(text()) + 6;
        p.drawText(swatch.left(), swatch.top(), w, swatch.height(), Qt::AlignVCenter | Qt::AlignLeft, text());
        swatch.setLeft(swatch.left() + w);
    }
    p.fillRect(swatch, m_color);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}
