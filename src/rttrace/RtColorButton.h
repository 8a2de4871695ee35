#pragma once
// A button that shows a colour and lets the engineer choose another one in the colour dialog (run through
// DialogRunner, so tests can script it).

#include <QColor>
#include <QPushButton>

class RtColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit RtColorButton(QWidget* parent = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

signals:
    void colorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose();

    QColor m_color = Qt::black;
};
