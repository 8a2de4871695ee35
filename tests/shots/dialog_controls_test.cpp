// Every dialog, page and tab of the program, opened as the picture tool opens them: every control a person
// sees enabled can be used. A list row or grid cell that carries a check box draws it and toggles on a click
// at the box; a push button is bound to something (a lamp only shows a state: it takes no focus and is never
// the default); a drop list has entries to choose from; a field takes typed text. Rows that could carry a box
// but never got a check state (Qt draws none for them) are caught where a list shows boxes in some rows.
#include "common/TestPaths.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Lamp.h"
#include "shell/CMyButton.h"
#include "shell/UpDownButtons.h"
#include "shots/DialogCatalog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Offline, a command's reads fail: every question is answered with Cancel so nothing is retried.
class CancellingSink : public MessageSink {
public:
    int show(const Message&) override { return IDCANCEL; }
};

std::string Describe(const QWidget& w, const QString& name) {
    return name.toStdString() + " " + w.metaObject()->className() + " " + std::to_string(ControlId(&w));
}

// QObject answers whether a signal is heard only to itself and its kind: the question is asked through a
// pointer to that member, taken where it may be named.
struct Hears : QObject {
    static constexpr auto kConnected = &Hears::isSignalConnected;
};

bool Connected(const QObject& o, const std::vector<QMetaMethod>& signalsToTry) {
    for (const QMetaMethod& m : signalsToTry)
        if ((o.*Hears::kConnected)(m))
            return true;
    return false;
}

// Where the view's style draws the check box of the cell at `index`.
QRect CheckBoxRect(QAbstractItemView& view, const QModelIndex& index) {
    QStyleOptionViewItem opt;
    opt.initFrom(view.viewport());
    opt.rect = view.visualRect(index);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &view);
}

// A click at the box toggles it; a second click puts it back.
std::string ToggleFault(QAbstractItemView& view, const QModelIndex& index, const std::string& what) {
    const QVariant before = index.data(Qt::CheckStateRole);
    if (!(index.flags() & Qt::ItemIsEnabled) || !(index.flags() & Qt::ItemIsUserCheckable))
        return {};
    view.scrollTo(index);
    const QPoint at = CheckBoxRect(view, index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    const QVariant after = index.data(Qt::CheckStateRole);
    if (after == before)
        return what + ": a click on its box did not toggle it";
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    return {};
}

struct Check {
    std::vector<std::string> faults;
    std::set<std::string> seen;
    std::set<std::string> notOpened;
    bool opened = true;
    int controls = 0;

    void Fault(const std::string& f) {
        if (seen.insert(f).second)
            faults.push_back(f);
    }

    void Visit(QWidget& window, const QString& name) {
        // The catalog opens a window whose opening read failed offline as it is: what that read sets up (a
        // list's entries, the target of a press-and-hold button) is not looked for; its command shows no such
        // window, or the window reads again before it acts.
        opened = true;
        if (auto* dialog = qobject_cast<TemplateDialog*>(window.window()); dialog && !dialog->EnsureInit()) {
            notOpened.insert(dialog->metaObject()->className());
            opened = false;
        }
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->isVisible() || !IsTemplateControl(w))
                continue;
            ++controls;
            if (auto* tree = qobject_cast<QTreeWidget*>(w))
                List(*tree, name);
            else if (auto* grid = qobject_cast<QTableWidget*>(w))
                Grid(*grid, name);
            if (!w->isEnabled())
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                Button(*b, name);
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                Combo(*combo, name);
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                Edit(*edit, name);
            else if (auto* arrows = qobject_cast<UpDownButtons*>(w))
                Arrows(*arrows, name);
        }
    }

    // A spin pair's arrows tell the pair, which tells the window of the step: someone must hear the pair.
    void Arrows(UpDownButtons& arrows, const QString& name) {
        static const std::vector<QMetaMethod> stepHeard = {QMetaMethod::fromSignal(&UpDownButtons::stepped)};
        if (!Connected(arrows, stepHeard))
            Fault(Describe(arrows, name) + ": arrows shown enabled whose step nobody hears");
    }

    void List(QTreeWidget& tree, const QString& name) {
        int boxed = 0;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            if (tree.topLevelItem(i)->data(0, Qt::CheckStateRole).isValid())
                ++boxed;
        if (boxed != 0 && boxed != tree.topLevelItemCount())
            Fault(Describe(tree, name) + ": " + std::to_string(tree.topLevelItemCount() - boxed) + " of " +
                  std::to_string(tree.topLevelItemCount()) + " rows draw no check box");
        if (!tree.isEnabled())
            return;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = tree.topLevelItem(i);
            if (!row->data(0, Qt::CheckStateRole).isValid())
                continue;
            if (std::string f = ToggleFault(tree, tree.model()->index(i, 0),
                                            Describe(tree, name) + " row " + std::to_string(i));
                !f.empty())
                Fault(f);
        }
    }

    void Grid(QTableWidget& grid, const QString& name) {
        if (!grid.isEnabled())
            return;
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(); ++c) {
                QTableWidgetItem* cell = grid.item(r, c);
                if (!cell || !cell->data(Qt::CheckStateRole).isValid() || grid.isRowHidden(r) ||
                    grid.isColumnHidden(c))
                    continue;
                if (std::string f = ToggleFault(grid, grid.model()->index(r, c),
                                                Describe(grid, name) + " cell " + std::to_string(r) + "," +
                                                    std::to_string(c));
                    !f.empty())
                    Fault(f);
            }
    }

    void Button(QAbstractButton& b, const QString& name) {
        if (IsLamp(&b)) {
            auto* push = qobject_cast<QPushButton*>(&b);
            if (b.focusPolicy() != Qt::NoFocus || (push && (push->isDefault() || push->autoDefault())))
                Fault(Describe(b, name) + ": a lamp that takes focus or Enter");
            return;
        }
        // Check boxes and radio buttons keep their state for the window to read; a push button does nothing
        // unless something hears it.
        if (!qobject_cast<QPushButton*>(&b) && !qobject_cast<QToolButton*>(&b))
            return;
        if (qobject_cast<QPushButton*>(&b) && static_cast<QPushButton&>(b).menu())
            return;
        // A press-and-hold button tells its target of the press and the release, not through signals.
        if (auto* held = qobject_cast<CMyButton*>(&b)) {
            if (opened && !held->m_pTarget)
                Fault(Describe(b, name) + ": a press-and-hold button that tells nobody");
            return;
        }
        static const std::vector<QMetaMethod> heard = {QMetaMethod::fromSignal(&QAbstractButton::clicked),
                                                       QMetaMethod::fromSignal(&QAbstractButton::pressed),
                                                       QMetaMethod::fromSignal(&QAbstractButton::released),
                                                       QMetaMethod::fromSignal(&QAbstractButton::toggled)};
        // A tool button hears its own press and release (its menu and repeat), so only what it tells others
        // counts for it: a click, a toggle, or an action it triggers.
        static const std::vector<QMetaMethod> toolHeard = {QMetaMethod::fromSignal(&QAbstractButton::clicked),
                                                           QMetaMethod::fromSignal(&QAbstractButton::toggled),
                                                           QMetaMethod::fromSignal(&QToolButton::triggered)};
        if (auto* tool = qobject_cast<QToolButton*>(&b)) {
            if (!tool->defaultAction() && !tool->menu() && !Connected(b, toolHeard))
                Fault(Describe(b, name) + " \"" + b.text().toStdString() + "\": shown enabled, bound to nothing");
            return;
        }
        if (!Connected(b, heard))
            Fault(Describe(b, name) + " \"" + b.text().toStdString() + "\": shown enabled, bound to nothing");
    }

    void Combo(QComboBox& combo, const QString& name) {
        if (opened && !combo.isEditable() && combo.count() == 0)
            Fault(Describe(combo, name) + ": shown enabled with nothing to choose");
    }

    void Edit(QLineEdit& edit, const QString& name) {
        if (edit.isReadOnly())
            return;
        const QString before = edit.text();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_1);
        if (edit.text() == before && before != "1")
            Fault(Describe(edit, name) + ": typed text does not reach it");
        edit.setText(before);
    }
};

// Every dialog opened as the picture tool opens them, offline or connected to a drive (there every one of
// them opens: none is let off the checks that need its opening read).
void CheckEveryDialog(bool online) {
    CancellingSink sink;
    ScopedMessageSink scoped(sink);
    Check check;
    std::vector<std::string> failures;
    ASSERT_TRUE(VisitEveryDialog(
        BinDir(), "English", [&check](QWidget& window, const QString& name) { check.Visit(window, name); },
        &failures, online));
    std::printf("%d controls looked at, %zu faults; opening failed: %s\n", check.controls, check.faults.size(),
                ::testing::PrintToString(check.notOpened).c_str());
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    if (online)
        EXPECT_TRUE(check.notOpened.empty()) << ::testing::PrintToString(check.notOpened);
    std::string all;
    for (const std::string& f : check.faults)
        all += f + "\n";
    EXPECT_TRUE(check.faults.empty()) << all;
}

TEST(DialogControls, EveryShownControlCanBeUsed) {
    CheckEveryDialog(false);
}

// The same with the program connected to a drive, so that the windows that work only online are looked at
// as they read what they show: every one of them opens.
TEST(DialogControls, EveryShownControlCanBeUsedOnADrive) {
    CheckEveryDialog(true);
}

} // namespace
