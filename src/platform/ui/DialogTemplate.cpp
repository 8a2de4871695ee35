#include "platform/ui/DialogTemplate.h"

#include "platform/ui/DialogRunner.h"
#include "platform/ui/DropList.h"
#include "platform/ui/Lamp.h"
#include "platform/ui/TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
const char* kIdProperty = "lumetoCtrlId";
const char* kLampProperty = "lumetoLamp";

QMap<CtlKind, std::function<QWidget*(QWidget*)>>& factories() {
    static QMap<CtlKind, std::function<QWidget*(QWidget*)>> map;
    return map;
}

QString templateText(const char* text) {
    return QString::fromUtf8(text ? text : "");
}
} // namespace

QSize DialogBaseUnits(const QFont& font) {
    QFontMetrics fm(font);
    // The classic average: the width of the 52 Latin letters, halved and rounded, over 26.
    const int w =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int avg = (w / 26 + 1) / 2;
    return {avg, fm.height()};
}

QRect DluToPixels(const QRect& dlu, const QFont& font) {
    const QSize bu = DialogBaseUnits(font);
    auto mx = [&](int v) { return (v * bu.width() + 2) / 4; };
    auto my = [&](int v) { return (v * bu.height() + 4) / 8; };
    // Corners are converted, not the size: two controls that meet in dialog units meet in pixels.
    const int left = mx(dlu.x());
    const int top = my(dlu.y());
    return {left, top, mx(dlu.x() + dlu.width()) - left, my(dlu.y() + dlu.height()) - top};
}

void SetControlId(QWidget* w, int id) {
    w->setProperty(kIdProperty, id);
}

int ControlId(const QWidget* w) {
    const QVariant v = w->property(kIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

bool IsTemplateControl(const QWidget* w) {
    return w && w->property(kIdProperty).isValid();
}

QWidget* GetDlgItem(const QWidget* parent, int id) {
    if (!parent)
        return nullptr;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && ControlId(w) == id)
            return w;
    return nullptr;
}

QWidget* FindChildById(const QWidget* parent, int id) {
    if (!parent)
        return nullptr;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        if (QWidget* hit = FindChildById(w, id))
            return hit;
        if (ControlId(w) == id)
            return w;
    }
    return nullptr;
}

void MakeLamp(QPushButton* button) {
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty(kLampProperty, true);
}

bool IsLamp(const QWidget* w) {
    return w && w->property(kLampProperty).toBool();
}

void SetControlFactory(CtlKind kind, std::function<QWidget*(QWidget*)> factory) {
    factories()[kind] = std::move(factory);
}

QWidget* CreateControl(QWidget* parent, const CtlTemplate& t, const QFont& font) {
    QWidget* w = nullptr;
    const QString text = templateText(t.text);
    if (t.kind == CtlKind::Custom && t.factory)
        w = t.factory(parent);
    else if (auto f = factories().find(t.kind); f != factories().end())
        w = (*f)(parent);
    if (!w) {
        switch (t.kind) {
        case CtlKind::Static:
        case CtlKind::Custom:
            w = new QLabel(text, parent);
            break;
        case CtlKind::Edit:
            w = new QLineEdit(text, parent);
            break;
        case CtlKind::ReadOnlyEdit: {
            auto* e = new QLineEdit(text, parent);
            e->setReadOnly(true);
            w = e;
            break;
        }
        case CtlKind::MultiEdit:
            w = new QPlainTextEdit(text, parent);
            break;
        case CtlKind::Button:
            w = new QPushButton(text, parent);
            break;
        case CtlKind::DefButton: {
            auto* b = new QPushButton(text, parent);
            b->setDefault(true);
            w = b;
            break;
        }
        case CtlKind::CheckBox:
            w = new QCheckBox(text, parent);
            break;
        case CtlKind::Radio:
            w = new QRadioButton(text, parent);
            break;
        case CtlKind::GroupBox:
            w = new QGroupBox(text, parent);
            break;
        case CtlKind::ComboBox: {
            auto* c = new DropList(parent);
            c->setEditable(true);
            w = c;
            break;
        }
        case CtlKind::DropList:
            w = new DropList(parent);
            break;
        case CtlKind::ListBox:
            w = new QListWidget(parent);
            break;
        case CtlKind::ListCtrl: {
            auto* tree = new QTreeWidget(parent);
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            tree->setColumnCount(0);
            w = tree;
            break;
        }
        case CtlKind::GridCtrl:
            w = new QTableWidget(parent);
            break;
        case CtlKind::TabWnd:
            w = new QTabWidget(parent);
            break;
        case CtlKind::Progress:
            w = new QProgressBar(parent);
            break;
        case CtlKind::Slider:
            w = new QSlider(Qt::Horizontal, parent);
            break;
        case CtlKind::Picture:
            w = new QWidget(parent);
            break;
        }
    }
    SetControlId(w, t.id);
    FitTextsWhenSet(w);
    w->setFont(font);
    w->setGeometry(DluToPixels(QRect(t.x, t.y, t.cx, t.cy), font));
    // A combo's template height includes its drop-down; the visible box keeps its natural height.
    if (qobject_cast<QComboBox*>(w))
        w->resize(w->width(), w->sizeHint().height());
    return w;
}

void BuildFromTemplate(QWidget* parent, const std::vector<CtlTemplate>& controls, int cx, int cy,
                       const QFont& font) {
    parent->setFont(font);
    for (const auto& t : controls)
        CreateControl(parent, t, font);
    if (cx > 0 && cy > 0)
        parent->setFixedSize(DluToPixels(QRect(0, 0, cx, cy), font).size());
}

TemplateDialog::TemplateDialog(const DlgTemplate& tpl, QWidget* parent, const QFont& font)
    : QDialog(parent), m_id(tpl.id) {
    setWindowTitle(templateText(tpl.caption));
    BuildFromTemplate(this, tpl.controls, tpl.cx, tpl.cy, font);
}

namespace {
TemplateDialog::InitHooks g_initHooks;
} // namespace

void TemplateDialog::SetInitHooks(InitHooks hooks) {
    g_initHooks = hooks;
}

bool TemplateDialog::EnsureInit() {
    if (!m_bInitDone) {
        m_bInitDone = true;
        void* token = g_initHooks.enter ? g_initHooks.enter(this) : nullptr;
        m_bInitResult = OnInitDialog();
        if (g_initHooks.leave)
            g_initHooks.leave(token);
        // The texts of the language are in place now: give each the room it needs.
        FitTextsToControls(this);
        m_bFitted = true;
    }
    return m_bInitResult;
}

int TemplateDialog::exec() {
    EnsureInit();
    return QDialog::exec();
}

int TemplateDialog::RunModal(TemplateDialog& dialog) {
    if (!dialog.MayRun())
        return QDialog::Rejected;
    dialog.EnsureInit();
    return DialogRunner::run(dialog);
}

bool TextFitPending(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* dlg = qobject_cast<const TemplateDialog*>(w); dlg && dlg->FitPending())
            return true;
    return false;
}
