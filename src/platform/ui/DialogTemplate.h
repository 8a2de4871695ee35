#pragma once
// Dialogs and views are built from template tables: control id, kind, rectangle in dialog units, text.
// Dialog units are converted to pixels from the dialog font's average character size (x: width/4, y:
// height/8), so rectangles from a dialog description are used as they stand. Every control carries its
// numeric control id, and FindChildById finds it again.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

enum class CtlKind {
    Static,    // label
    Edit,      // one-line entry
    MultiEdit, // multi-line entry
    ReadOnlyEdit,
    Button,
    DefButton,
    CheckBox,
    Radio,
    GroupBox,
    ComboBox, // editable combo
    DropList, // combo that only picks
    ListBox,
    ListCtrl, // report list
    GridCtrl,
    TabWnd,
    Progress,
    Slider,
    Picture, // a frame a program draws into
    Custom,  // created by the template's factory
};

struct CtlTemplate {
    int id;
    CtlKind kind;
    int x, y, cx, cy; // dialog units
    const char* text = "";
    std::function<QWidget*(QWidget* parent)> factory = {}; // only for CtlKind::Custom
};

struct DlgTemplate {
    int id;
    int cx, cy; // client size in dialog units
    const char* caption;
    std::vector<CtlTemplate> controls;
};

// Average character width and height of a font, as dialog base units.
QSize DialogBaseUnits(const QFont& font);
QRect DluToPixels(const QRect& dlu, const QFont& font);

// Control ids live in a dynamic property of the widget.
void SetControlId(QWidget* w, int id);
int ControlId(const QWidget* w); // 0 when the widget has none
// True for a control made from a template table (whatever its id), false for a framework's inner widget.
bool IsTemplateControl(const QWidget* w);

// The direct child with that id, or nullptr.
QWidget* GetDlgItem(const QWidget* parent, int id);
// Depth-first search of the parent's descendants: a child's descendants are searched before the child,
// earlier children first; the first hit wins.
QWidget* FindChildById(const QWidget* parent, int id);

template <class T> T* GetDlgItemAs(const QWidget* parent, int id) {
    return qobject_cast<T*>(GetDlgItem(parent, id));
}

// Replaces the widget class used for a kind (the project's grid widget registers itself for GridCtrl).
void SetControlFactory(CtlKind kind, std::function<QWidget*(QWidget* parent)> factory);

// Creates one control as a child of parent at its pixel rectangle.
QWidget* CreateControl(QWidget* parent, const CtlTemplate& t, const QFont& font);
// Creates every control of the table and sizes the parent to cx x cy dialog units (when both are > 0).
void BuildFromTemplate(QWidget* parent, const std::vector<CtlTemplate>& controls, int cx, int cy,
                       const QFont& font);

// A dialog built from its template; dialogId() is the resource id the interface files use. Its
// OnInitDialog runs once, before the dialog is first run modally (exec or RunModal) or by an explicit
// EnsureInit, as a dialog's initialisation runs once before it is first shown. A dialog may decline to be run
// at all (MayRun), whoever opens it.
class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    TemplateDialog(const DlgTemplate& tpl, QWidget* parent = nullptr, const QFont& font = QFont());
    int dialogId() const { return m_id; }
    QWidget* item(int id) const { return GetDlgItem(this, id); }
    template <class T> T* itemAs(int id) const { return GetDlgItemAs<T>(this, id); }

    // Runs OnInitDialog the first time, then gives every text the room it needs (TextFit.h); answers what
    // OnInitDialog answered then.
    bool EnsureInit();
    // True until the first EnsureInit has fitted the texts: texts set before then need no fit of their own.
    bool FitPending() const { return !m_bFitted; }
    int exec() override;
    // Initialises the dialog and runs it modally through DialogRunner; QDialog::Accepted (1, the program's
    // IDOK) for OK. A dialog that declines (MayRun) is neither initialised nor shown: QDialog::Rejected.
    static int RunModal(TemplateDialog& dialog);

    // enter(dialog) is called before a dialog's OnInitDialog runs and returns a token that leave(token) gets
    // once it is over; openings nest. Set once, before dialogs open.
    struct InitHooks {
        void* (*enter)(TemplateDialog* dialog) = nullptr;
        void (*leave)(void* token) = nullptr;
    };
    static void SetInitHooks(InitHooks hooks);

protected:
    // Asked by RunModal before anything of the dialog runs: false when the dialog may not be opened now,
    // after it has said why (a refusal comes before the engineer works in the window).
    virtual bool MayRun() { return true; }
    // True when every set-up step succeeded; the dialog is shown either way.
    virtual bool OnInitDialog() { return true; }

private:
    int m_id;
    bool m_bInitDone = false;
    bool m_bInitResult = false;
    bool m_bFitted = false;
};

// True when w lies in a template dialog that has not yet run its initialisation and fit.
bool TextFitPending(const QWidget* w);
