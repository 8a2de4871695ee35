#pragma once
// A button that shows a colour (and an optional label) and lets the engineer pick another from a drop-down:
// an "Automatic" entry with a colour of its own, a palette in a number of columns and an "Other..." entry
// that opens the colour dialog.

#include <QColor>
#include <QToolButton>

class QMenu;

class ColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    void setColor(const QColor& colour);
    QColor color() const { return m_color; }
    // The "Automatic" entry and the colour it stands for.
    void setAutomatic(const QString& label, const QColor& colour);
    // The "Other..." entry, which opens the colour dialog.
    void enableOtherButton(const QString& label);
    void setColumnsNumber(int columns);

signals:
    void colorChanged(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildMenu();
    void pick(const QColor& colour);

    QColor m_color = Qt::black;
    QString m_automaticLabel;
    QColor m_automaticColor;
    QString m_otherLabel;
    int m_columns = 14;
    QMenu* m_menu = nullptr;
};
