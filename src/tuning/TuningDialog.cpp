#include "tuning/TuningDialog.h"

#include "shell/DialogTexts.h"
#include "shell/DriveWindow.h"
#include "shell/LinkBack.h"
#include "tuning/TuningHandOver.h"
#include "uitext/DlgTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

namespace {

// A dialog's close writes for its own drive, whichever window's handler ended it (a modal dialog's opener,
// once the loop returned): it acts for the dialog's window.
std::optional<DriveWindow::Scope> ActingForItself(TuningDialog* dialog) {
    if (DriveWindow* window = DriveWindow::Of(dialog))
        return std::optional<DriveWindow::Scope>(std::in_place, window);
    return std::nullopt;
}

} // namespace

TuningDialog::TuningDialog(const DlgTemplate& tpl, QWidget* parent)
    : TemplateDialog(tpl, parent, DialogFont()) {
    // Enter is the dialog's OK command unless the template names a default button, as in the original
    // dialogs; a focused button does not take it.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->isDefault())
            b->setAutoDefault(false);
}

int TuningDialog::DoModal() {
    const int result = RunModal(*this);
    if (!m_bDestroyed) {
        m_bDestroyed = true;
        const auto acting = ActingForItself(this);
        OnDestroy();
    }
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

void TuningDialog::CreateModeless(QWidget* over) {
    m_bModeless = true;
    setWindowFlag(Qt::Dialog);
    // Opened while another dialog's modal loop runs (autotuning from custom tuning), a window of its own
    // would take no input: that loop blocks every window but its own. It then stands above the loop, modal
    // itself, until it closes; opened from the main window it stays modeless.
    setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
    EnsureInit();
    show();
    if (over)
        move(over->geometry().center() - rect().center());
}

void TuningDialog::DestroyWindow() {
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    {
        const auto acting = ActingForItself(this);
        OnDestroy();
    }
    hide();
    PostNcDestroy();
}

void TuningDialog::BaseOK() {
    if (m_bModeless)
        hide();
    else
        QDialog::done(QDialog::Accepted);
}

void TuningDialog::BaseCancel() {
    if (m_bModeless)
        hide();
    else
        QDialog::done(QDialog::Rejected);
}

void TuningDialog::OnOK() {
    BaseOK();
    if (m_bDestroyOnEnd)
        DestroyWindow();
}

void TuningDialog::OnCancel() {
    BaseCancel();
    if (m_bDestroyOnEnd)
        DestroyWindow();
}

void TuningDialog::accept() {
    OnOK();
}

void TuningDialog::reject() {
    OnCancel();
}

void TuningDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A page embedded in a wizard is no window of its own: Enter and Escape are the wizard's, which leaves
    // what it runs; the page taking them would only hide itself and leave an empty wizard.
    if ((enter || event->key() == Qt::Key_Escape) && !isWindow()) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* owner = qobject_cast<TuningDialog*>(w); owner && owner->isWindow()) {
                owner->keyPressEvent(event);
                return;
            }
    }
    if (enter && m_bFocusedButtonTakesEnter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
            focused && isAncestorOf(focused) && focused->isVisible()) {
            if (focused->isEnabled())
                focused->click();
            return;
        }
    }
    if (enter) {
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->isDefault() && b->isVisible()) {
                if (b->isEnabled())
                    b->click();
                return;
            }
        OnOK();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    TemplateDialog::keyPressEvent(event);
}

void TuningDialog::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    QPainter painter(this);
    OnPaint(painter);
}

QAbstractButton* TuningDialog::Button(int id) const {
    return qobject_cast<QAbstractButton*>(item(id));
}

bool TuningDialog::LinkUpOrSaid(const char* chinese, const char* english, const char* thenChinese,
                                const char* thenEnglish) {
    DriveWindow* drive = DriveWindow::Of(this);
    return !drive || LinkBack::UpOrRefused(*drive, {chinese, english, thenChinese, thenEnglish});
}

void TuningDialog::OnClicked(int id, std::function<void()> handler) {
    if (auto* b = Button(id))
        connect(b, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void TuningDialog::Click(int id) {
    if (auto* b = Button(id); b && b->isEnabled())
        b->click();
}

void TuningDialog::SetItemText(int id, const std::string& text) {
    QWidget* w = item(id);
    const QString t = QString::fromStdString(text);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setTextFormat(Qt::PlainText);
        l->setText(t);
    } else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(t);
}

namespace {
std::string ItemTextOf(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text().toStdString();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().toStdString();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->toPlainText().toStdString();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title().toStdString();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText().toStdString();
    return {};
}
} // namespace

std::string TuningDialog::ItemText(int id) const {
    return ItemTextOf(item(id));
}

void TuningDialog::EnableItem(int id, bool enable) {
    if (QWidget* w = item(id))
        w->setEnabled(enable);
}

bool TuningDialog::IsItemEnabled(int id) const {
    const QWidget* w = item(id);
    return w && w->isEnabled();
}

void TuningDialog::ShowItem(int id, bool show) {
    if (QWidget* w = item(id))
        w->setVisible(show);
}

bool TuningDialog::IsItemShown(int id) const {
    const QWidget* w = item(id);
    return w && !w->isHidden();
}

void TuningDialog::SetCheck(int id, bool checked) {
    if (auto* b = Button(id)) {
        // Two radio buttons of a group may both be cleared, as the original controls allow.
        const bool exclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(checked);
        b->setAutoExclusive(exclusive);
    }
}

bool TuningDialog::IsChecked(int id) const {
    const auto* b = Button(id);
    return b && b->isChecked();
}

void TuningDialog::SetTextColor(int id, const QColor& color) {
    if (QWidget* w = item(id)) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, color);
        pal.setColor(QPalette::ButtonText, color);
        w->setPalette(pal);
    }
}

void TuningDialog::MakeSunkenPanel(int id, bool white) {
    if (auto* label = itemAs<QLabel>(id)) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (white) {
            label->setAutoFillBackground(true);
            QPalette pal = label->palette();
            pal.setColor(QPalette::Window, Qt::white);
            label->setPalette(pal);
        }
    }
}

bool TuningDialog::LoadXmlTexts(int dlgId, QFont* fontTarget, MsgIcon icon) {
    return LoadDialogTexts(this, dlgId, icon, fontTarget);
}
