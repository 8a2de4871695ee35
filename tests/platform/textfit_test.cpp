// Texts longer than their template controls (a translation) get room when the dialog initialises, without
// any control laid over another; controls whose texts fit stay where the template puts them. Values and
// drop list rows keep their room and show what fits, with the whole text as the tool tip.
#include "common/LayoutCheck.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DropList.h"
#include "platform/ui/TextFit.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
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
// or after, the field and the dialog keep their template sizes. A value longer than the field shows its head
// and its tail with "…" between (a folder keeps its last folder), drawn as a field with that text is drawn,
// and its whole text is the field's tool tip.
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

    const QString folder = "/home/engineer/commissioning/line-3/axis-07/realtime-records/afternoon";
    field->setText(folder);
    const QString shown = ShownValueText(*field);
    ASSERT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(folder.startsWith(shown.section(QChar(0x2026), 0, 0)));
    EXPECT_TRUE(folder.endsWith(shown.section(QChar(0x2026), 1)));
    QLabel drawn(shown);
    drawn.setFrameStyle(field->frameStyle());
    drawn.setFont(field->font());
    drawn.setFixedSize(field->size());
    const auto pixels = [](QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    EXPECT_EQ(pixels(*field), pixels(drawn)) << "the field does not draw what it shows";
    QHelpEvent tip(QEvent::ToolTip, field->rect().center(), field->mapToGlobal(field->rect().center()));
    QCoreApplication::sendEvent(field, &tip);
    EXPECT_EQ(QToolTip::text(), folder);
    EXPECT_EQ(Faults(dlg), std::vector<std::string>{});
    // A value that fits is shown whole, with no tool tip of the field's own.
    field->setText("20 ms");
    EXPECT_EQ(ShownValueText(*field), "20 ms");
    EXPECT_EQ(ValueToolTipText(*field), "");
}

// A drop list narrower than its rows (a translation's rows): the closed box shows the current row's head with
// "…" inside its field, and the whole row as its tool tip; opened through its window, the list is wide enough
// for its widest row. A row that fits is shown whole.
TEST(TextFit, ADropListShowsALongRowCutAndOpensWideEnoughForItsRows) {
    const char* const rows[] = {
        "0:(Waiting time -> Forward movement) x Number of movements",
        "2:(Waiting time -> Forward movement) x Number of movements -> (Waiting time -> "
        "Reverse movement) x Number of movements",
        "5"};
    TemplateDialog dlg(DlgTemplate{901, 160, 60, "Drop list", {{20, CtlKind::DropList, 7, 7, 120, 60}}},
                       nullptr, QFont("DejaVu Sans", 9));
    auto* list = qobject_cast<DropList*>(dlg.item(20));
    ASSERT_NE(list, nullptr);
    for (const char* row : rows)
        list->addItem(row);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(Faults(dlg), std::vector<std::string>{});
    const QString shown = list->ShownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(list->currentText().startsWith(shown.chopped(1)));
    EXPECT_LE(list->fontMetrics().horizontalAdvance(shown), list->TextRoom());
    EXPECT_EQ(list->ToolTipText(), list->currentText());

    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, list->geometry().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }));
    EXPECT_GE(list->view()->viewport()->width(), list->view()->sizeHintForColumn(0))
        << "the open list cuts its widest row";
    list->hidePopup();

    list->setCurrentIndex(2);
    EXPECT_EQ(list->ShownText(), "5");
    EXPECT_EQ(list->ToolTipText(), "");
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
