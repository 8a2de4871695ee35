#pragma once
// What every tuning and vibration dialog shares: built from its template in the program's dialog font,
// initialised once before it is first shown (the template dialog's OnInitDialog), run modally through
// DialogRunner (DoModal) or created modeless (CreateModeless), and ended as the original dialogs were:
//   - BaseOK / BaseCancel are the framework's OK and Cancel: a modal dialog ends with IDOK or IDCANCEL, a
//     modeless one is only hidden;
//   - OnOK / OnCancel are what Enter and Escape (and the close box) do; a dialog overrides them;
//   - DestroyWindow ends a modeless dialog for good: OnDestroy, then PostNcDestroy (a self-deleting dialog
//     clears its main-frame slot there and deletes itself). A modal dialog's OnDestroy runs when DoModal
//     ends.

#include "platform/MessageSink.h"
#include "platform/ui/DialogTemplate.h"

#include <QFont>
#include <functional>
#include <string>

class QAbstractButton;
class QPainter;

class TuningDialog : public TemplateDialog {
    Q_OBJECT
public:
    explicit TuningDialog(const DlgTemplate& tpl, QWidget* parent = nullptr);

    // Initialises, runs the dialog modally and then its OnDestroy. IDOK or IDCANCEL.
    int DoModal();
    // Initialises and shows the dialog modeless, centred over `over` when given.
    void CreateModeless(QWidget* over);
    bool IsModeless() const { return m_bModeless; }
    // Ends the window for good: OnDestroy, then PostNcDestroy. Once only.
    void DestroyWindow();
    bool IsWindowDestroyed() const { return m_bDestroyed; }

    // The framework's OK and Cancel.
    void BaseOK();
    void BaseCancel();
    // Enter and Escape (and the close box): OnOK and OnCancel.
    void accept() override;
    void reject() override;

    // Controls by id.
    QWidget* Item(int id) const { return item(id); }
    template <class T> T* ItemAs(int id) const { return itemAs<T>(id); }
    QAbstractButton* Button(int id) const;
    void SetItemText(int id, const std::string& text);
    std::string ItemText(int id) const;
    void EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool show);
    bool IsItemShown(int id) const;
    void SetCheck(int id, bool checked);
    bool IsChecked(int id) const;
    // Presses a button as a click does (tests and keyboard paths use it too).
    void Click(int id);
    void SetTextColor(int id, const QColor& color);
    // A static shown as a white sunken panel.
    void MakeSunkenPanel(int id, bool white);

protected:
    virtual void OnDestroy() {}
    // A self-deleting modeless dialog clears its slot and deletes itself here.
    virtual void PostNcDestroy() {}
    // The framework's OK and Cancel, and after them DestroyWindow in a window that ends on them
    // (m_bDestroyOnEnd).
    virtual void OnOK();
    virtual void OnCancel();
    // OK, Cancel, Enter, Escape and the close box end the window for good (a window that deletes itself as
    // it goes); set by its constructor.
    bool m_bDestroyOnEnd = false;
    // Draws the dialog's pictures; called from paintEvent.
    virtual void OnPaint(QPainter&) {}

    // Connects a button's click to a handler.
    void OnClicked(int id, std::function<void()> handler);
    // A step that needs the window's drive: true while the link is up. With the link down that is said once,
    // before any work (shell/LinkBack.h): a modal window opens the link again to its drive; a modeless one
    // names Online Connect with what was not done and what to do then.
    bool LinkUpOrSaid(const char* chinese, const char* english, const char* thenChinese,
                      const char* thenEnglish);

    // The dialog's caption, (fonts from Special.xml into fontTarget when it is given) and control texts from
    // the interface file, in that order; the first failure shows its text with `icon` and answers false.
    bool LoadXmlTexts(int dlgId, QFont* fontTarget = nullptr, MsgIcon icon = MsgIcon::Error);

    void keyPressEvent(QKeyEvent* event) override;
    // Enter presses the focused push button instead of running OnOK.
    bool m_bFocusedButtonTakesEnter = false;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bModeless = false;
    bool m_bDestroyed = false;
};
