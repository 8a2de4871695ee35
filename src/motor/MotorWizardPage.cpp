#include "motor/MotorWizardPage.h"

#include "motor/MotorLanguage.h"
#include "shell/DriveWindow.h"
#include "shell/LinkBack.h"
#include "uitext/DlgTexts.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

bool WizardLinkUp(const QWidget* inWizard) {
    DriveWindow* drive = DriveWindow::Of(inWizard);
    return !drive || LinkBack::UpOrSaid(*drive, MotorTr("向导保留各页已填写的内容",
                                                        "the wizard keeps what was entered on its pages"));
}

void SetWindowItemText(QWidget* w, const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(t);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(t);
}

std::string WindowItemText(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().toStdString();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text().toStdString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().toStdString();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title().toStdString();
    return {};
}

void SetFaceColour(QWidget* button, unsigned colorref) {
    const QColor c(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
    button->setProperty("faceColour", colorref);
    // The step panel's buttons are always disabled; their texts stay readable on the colour.
    button->setStyleSheet(
        QStringLiteral("background-color: %1; color: black; border: 1px solid #808080;").arg(c.name()));
    button->repaint();
}

unsigned FaceColour(const QWidget* button) {
    const QVariant v = button->property("faceColour");
    return v.isValid() ? v.toUInt() : 0xFFFFFFFFu;
}

MotorWizardPage::MotorWizardPage(const DlgTemplate& tpl, QWidget* parent) : QWidget(parent), m_id(tpl.id) {
    const QFont font = DialogFont();
    BuildFromTemplate(this, tpl.controls, 0, 0, font);
    resize(DluToPixels(QRect(0, 0, tpl.cx, tpl.cy), font).size());
}

void MotorWizardPage::SetItemText(int id, const std::string& text) {
    if (QWidget* w = item(id))
        SetWindowItemText(w, text);
}

std::string MotorWizardPage::ItemText(int id) const {
    const QWidget* w = item(id);
    return w ? WindowItemText(w) : std::string();
}

void MotorWizardPage::ShowItem(int id, bool show) {
    if (QWidget* w = item(id))
        w->setVisible(show);
}

void MotorWizardPage::EnableItem(int id, bool enable) {
    if (QWidget* w = item(id))
        w->setEnabled(enable);
}
