#include "shell/CBCGPComboBoxDropEx.h"
#include "shell/CMyButton.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Records the hold notifications a button sends, with the payload value read through the address.
class Recorder : public QObject {
public:
    struct Note {
        QEvent::Type type;
        int* address;
        int value;
    };
    std::vector<Note> notes;
    bool event(QEvent* e) override {
        if (e->type() == CMyButton::kPressed || e->type() == CMyButton::kReleased) {
            auto* h = static_cast<CMyButton::HoldEvent*>(e);
            notes.push_back({e->type(), h->payload(), *h->payload()});
            return true;
        }
        return QObject::event(e);
    }
};
} // namespace

TEST(CMyButton, PressAndReleaseReachTheTargetInOrder) {
    Recorder target;
    CMyButton button;
    button.resize(60, 20);
    button.m_pTarget = &target;
    button.m_nPayload = 2;
    QTest::mousePress(&button, Qt::LeftButton);
    ASSERT_EQ(target.notes.size(), 1u); // delivered before the press returned
    QTest::mouseRelease(&button, Qt::LeftButton);
    ASSERT_EQ(target.notes.size(), 2u);
    EXPECT_EQ(target.notes[0].type, CMyButton::kPressed);
    EXPECT_EQ(target.notes[1].type, CMyButton::kReleased);
    EXPECT_EQ(target.notes[0].address, &button.m_nPayload);
    EXPECT_EQ(target.notes[1].address, &button.m_nPayload);
    EXPECT_EQ(target.notes[0].value, 2);
    EXPECT_EQ(static_cast<int>(CMyButton::kPressed) - QEvent::User, 0x464);
    EXPECT_EQ(static_cast<int>(CMyButton::kReleased) - QEvent::User, 0x465);
}

TEST(CMyButton, WithoutTargetOrByKeyboardNothingIsSent) {
    Recorder target;
    CMyButton button;
    button.resize(60, 20);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1); // still a plain button
    button.m_pTarget = &target;
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_TRUE(target.notes.empty());
}

TEST(CBCGPComboBoxDropEx, ListWidthIsEightTenthsOfTheWiderOfControlAndItems) {
    CBCGPComboBoxDropEx combo;
    combo.resize(200, 24);
    combo.OnDropDown();
    EXPECT_EQ(combo.GetDroppedWidth(), static_cast<int>(combo.contentsRect().width() * 0.8));

    combo.addItem("short");
    combo.OnDropDown();
    EXPECT_EQ(combo.GetDroppedWidth(), static_cast<int>(combo.contentsRect().width() * 0.8));

    const QString wide(80, QChar('W'));
    combo.addItem(wide);
    combo.OnDropDown();
    const int textWidth = QFontMetrics(combo.view()->font()).horizontalAdvance(wide);
    ASSERT_GT(textWidth, combo.contentsRect().width());
    EXPECT_EQ(combo.GetDroppedWidth(), static_cast<int>(textWidth * 0.8));
}
