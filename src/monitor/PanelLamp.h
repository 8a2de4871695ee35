#pragma once
// A flat button of the status panel whose face colour shows a state: the lamps and the status text.

#include <QColor>
#include <QPushButton>

class PanelLamp : public QPushButton {
    Q_OBJECT
public:
    explicit PanelLamp(QWidget* parent = nullptr);

    void setFace(QColor face);
    QColor face() const { return m_face; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_face{0xBE, 0xBE, 0xBE};
};
