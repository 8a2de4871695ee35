// Texts longer than their template controls (a translation) get room when the dialog initialises, without
// any control laid over another; controls whose texts fit stay where the template puts them.
#include "common/LayoutCheck.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TextFit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>

namespace {

const char* const kLong = "Single-turn Data length of the absolute encoder (bits)";
const char* const kLonger =
    "If a frequency significantly different from the value before adjustment is set, the current "
    "anti-resonance control effect may be lost. Once the vibration problem is solved, do not increase "
    "damping gain.";

// Label 10 in a row with edit 11, a free label 12 with room on its right, a two-line static 13 above
// button 14, a row of buttons 15 and 16 at the foot, and group box 17 holding label 18.
DlgTemplate Template(const char* rowLabel, const char* freeLabel, const char* note, const char* button,
                     const char* title) {
    return DlgTemplate{900, 240, 180, "Fit",
                       {
                           {10, CtlKind::Static, 7, 7, 60, 8, rowLabel},
                           {11, CtlKind::Edit, 70, 5, 50, 12},
                           {12, CtlKind::Static, 7, 24, 40, 8, freeLabel},
                           {13, CtlKind::Static, 7, 40, 110, 18, note},
                           {14, CtlKind::Button, 7, 60, 60, 14, "Apply"},
                           {17, CtlKind::GroupBox, 130, 7, 100, 60, title},
                           {18, CtlKind::Static, 136, 20, 80, 8, "Inside"},
                           {15, CtlKind::Button, 120, 158, 55, 14, button},
                           {16, CtlKind::Button, 178, 158, 55, 14, "Cancel"},
                       }};
}

class Fitted : public TemplateDialog {
public:
    explicit Fitted(const DlgTemplate& t) : TemplateDialog(t, nullptr, QFont("DejaVu Sans", 9)) {}
    std::map<int, QRect> Rects() const {
        std::map<int, QRect> out;
        for (int id : {10, 11, 12, 13, 14, 15, 16, 17, 18})
            out[id] = item(id)->geometry();
        return out;
    }
};

std::vector<std::string> Faults(QWidget& dlg) {
    dlg.show();
    LayoutCheck check;
    CheckLayout(dlg, "fit", check);
    return check.faults;
}

} // namespace

TEST(TextFit, TextsThatFitLeaveTheTemplateAsItIs) {
    Fitted before(Template("Port", "Baud", "Note", "OK", "Group"));
    const auto rects = before.Rects();
    const QSize size = before.size();
    before.EnsureInit();
    EXPECT_EQ(before.Rects(), rects);
    EXPECT_EQ(before.size(), size);
    EXPECT_TRUE(Faults(before).empty());
}

TEST(TextFit, EachLongTextGetsRoomWithoutOverlaps) {
    Fitted dlg(Template(kLong, "Slave address range", kLonger, "Update Encoder Setting",
                        "Frequency setting method of the notch"));
    const auto rects = dlg.Rects();
    const QSize size = dlg.size();
    for (int id : {10, 12, 13, 15, 17})
        ASSERT_NE(TextShortfall(dlg.item(id)), QSize(0, 0)) << id; // the case needs room to begin with
    dlg.EnsureInit();
    const auto after = dlg.Rects();
    for (int id : {10, 12, 13, 15, 17})
        EXPECT_EQ(TextShortfall(dlg.item(id)), QSize(0, 0)) << id;
    EXPECT_EQ(Faults(dlg), std::vector<std::string>{});
    // The free label grew into its own room; the row's edit moved over for its label; the long note
    // wraps, and the button below it moved down; the dialog grew to hold it all.
    EXPECT_EQ(after.at(12).topLeft(), rects.at(12).topLeft());
    EXPECT_GT(after.at(11).x(), rects.at(11).x());
    EXPECT_TRUE(static_cast<QLabel*>(dlg.item(13))->wordWrap());
    EXPECT_GT(after.at(14).y(), rects.at(14).y());
    EXPECT_GE(dlg.width(), size.width());
    EXPECT_GT(dlg.height(), size.height());
    // Calling it again changes nothing: everything fits now.
    FitTextsToControls(&dlg);
    EXPECT_EQ(dlg.Rects(), after);
}

// A field (a static with a frame round it) shows a value: however long the value, set before the dialog opens
// or after, the field and the dialog keep their template sizes and the text is cut, as a field cuts it.
TEST(TextFit, AFieldKeepsItsSizeWhateverItsValue) {
    Fitted dlg(Template("Port", "Baud", "Note", "OK", "Group"));
    auto* field = static_cast<QLabel*>(dlg.item(12));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setText(kLonger);
    const auto rects = dlg.Rects();
    const QSize size = dlg.size();
    dlg.EnsureInit();
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.Rects(), rects);
    field->setText(QString(kLong) + kLong);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.Rects(), rects);
    EXPECT_EQ(dlg.size(), size);
    EXPECT_FALSE(field->wordWrap());
    EXPECT_EQ(Faults(dlg), std::vector<std::string>{});
}

// A text set after the dialog has opened (a caption that follows the current tab, a status line, a language's
// text applied late) gets its room as it is set, in either language, without overlaps; so does one set while
// its control is hidden, once it is shown. The dialog's other controls stay where they were.
TEST(TextFit, TextsSetAfterOpeningAreFittedWhenSet) {
    const struct {
        const char* language;
        const char* row;
        const char* button;
        const char* title;
    } texts[] = {
        {"English", "Select all Pn0xx Basic Function Selections", "Write parameters to the drive now",
         "Frequency setting method of the notch"},
        {"Chinese", "全部选择Pn5xx 输入输出及程序JOG 以及其他全部参数", "写参数至伺服并立即保存全部参数",
         "陷波器频率设定方法以及其它相关设定"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.language);
        Fitted dlg(Template("Port", "Baud", "Note", "OK", "Group"));
        dlg.EnsureInit();
        dlg.show();
        QCoreApplication::processEvents();
        const auto before = dlg.Rects();
        auto* label = static_cast<QLabel*>(dlg.item(10));
        auto* button = static_cast<QPushButton*>(dlg.item(15));
        auto* group = dlg.item(17);
        label->setText(QString::fromUtf8(t.row));
        button->setText(QString::fromUtf8(t.button));
        group->setProperty("title", QString::fromUtf8(t.title));
        for (int id : {10, 15, 17})
            ASSERT_NE(TextShortfall(dlg.item(id)), QSize(0, 0)) << id; // the case needs room to begin with
        QCoreApplication::processEvents();
        for (int id : {10, 15, 17})
            EXPECT_EQ(TextShortfall(dlg.item(id)), QSize(0, 0)) << id;
        EXPECT_EQ(dlg.item(12)->geometry(), before.at(12)); // a control whose text fits stays
        EXPECT_EQ(Faults(dlg), std::vector<std::string>{});

        // Set while hidden: fitted when shown again.
        auto* free = static_cast<QLabel*>(dlg.item(12));
        free->hide();
        free->setText(QString::fromUtf8(t.row));
        free->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(TextShortfall(free), QSize(0, 0));
        EXPECT_EQ(Faults(dlg), std::vector<std::string>{});
    }
}
