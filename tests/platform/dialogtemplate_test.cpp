#include "platform/ui/DialogRunner.h"
#include "platform/ui/DialogTemplate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
const DlgTemplate kDialog{
    4711,
    200,
    100,
    "Test",
    {
        {1001, CtlKind::Static, 7, 7, 50, 8, "Port:"},
        {1002, CtlKind::DropList, 60, 5, 80, 60, ""},
        {1003, CtlKind::GroupBox, 7, 20, 186, 50, "Group"},
        {1, CtlKind::DefButton, 90, 80, 50, 14, "OK"},
    },
};
} // namespace

TEST(DialogTemplate, ControlsSitAtTheirDialogUnitRectangles) {
    QFont font("DejaVu Sans", 9);
    TemplateDialog dlg(kDialog, nullptr, font);
    const QSize bu = DialogBaseUnits(font);
    ASSERT_GT(bu.width(), 0);
    ASSERT_GT(bu.height(), 0);

    auto* label = dlg.itemAs<QLabel>(1001);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Port:");
    // Corners are converted: the right edge is where 57 units fall, whatever 7 and 50 round to.
    auto px = [&](int x, int y) { return QPoint((x * bu.width() + 2) / 4, (y * bu.height() + 4) / 8); };
    EXPECT_EQ(label->geometry(), QRect(px(7, 7), px(57, 15) - QPoint(1, 1)));
    auto* ok = dlg.itemAs<QPushButton>(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->pos(), QPoint((90 * bu.width() + 2) / 4, (80 * bu.height() + 4) / 8));
    EXPECT_NE(dlg.itemAs<QComboBox>(1002), nullptr);
    EXPECT_EQ(dlg.size(), QSize((200 * bu.width() + 2) / 4, (100 * bu.height() + 4) / 8));
    EXPECT_EQ(dlg.dialogId(), 4711);
}

TEST(DialogTemplate, FindChildByIdSearchesDescendantsBeforeTheChild) {
    QWidget root;
    auto* group = new QWidget(&root);
    SetControlId(group, 5);
    auto* inner = new QWidget(group);
    SetControlId(inner, 5);
    auto* grandchild = new QWidget(group);
    SetControlId(grandchild, 9);
    auto* later = new QWidget(&root);
    SetControlId(later, 9);

    EXPECT_EQ(FindChildById(&root, 5), inner) << "descendants are tested before their parent";
    EXPECT_EQ(FindChildById(&root, 9), grandchild) << "earlier siblings' subtrees come first";
    EXPECT_EQ(GetDlgItem(&root, 9), later) << "GetDlgItem only looks at direct children";
    EXPECT_EQ(FindChildById(&root, 77), nullptr);
    EXPECT_EQ(FindChildById(nullptr, 5), nullptr);
}

namespace {
// A dialog that may or may not be opened; it counts its initialisations.
class Gated : public TemplateDialog {
public:
    explicit Gated(bool may) : TemplateDialog(kDialog), m_may(may) {}
    int inits = 0;
    int asked = 0;

protected:
    bool MayRun() override {
        ++asked;
        return m_may;
    }
    bool OnInitDialog() override {
        ++inits;
        return true;
    }

private:
    bool m_may;
};
} // namespace

// A dialog that declines is neither initialised nor run, whoever runs it; one that may is run as before.
TEST(DialogTemplate, ADialogThatDeclinesIsNeitherInitialisedNorRun) {
    int ran = 0;
    DialogRunner::setHook([&ran](QDialog&) {
        ++ran;
        return int(QDialog::Accepted);
    });
    for (const bool may : {false, true}) {
        SCOPED_TRACE(may ? "may run" : "declines");
        ran = 0;
        Gated dlg(may);
        EXPECT_EQ(TemplateDialog::RunModal(dlg), may ? int(QDialog::Accepted) : int(QDialog::Rejected));
        EXPECT_EQ(dlg.asked, 1);
        EXPECT_EQ(dlg.inits, may ? 1 : 0);
        EXPECT_EQ(ran, may ? 1 : 0);
    }
    DialogRunner::setHook({});
}
