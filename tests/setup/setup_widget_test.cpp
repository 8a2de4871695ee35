// The setup dialogs without a drive: the shipped interface files apply to each of them in both languages,
// the safety warnings end with OK or Cancel, the software reset counts its five seconds, the write
// protection digits step and wrap, and the pictures have their sizes.
#include "common/ShippedTexts.h"
#include "link/ModbusLink.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "setup/CAbsEncoderVerifyDlg.h"
#include "setup/CAbsoluteEncoderWarningDlg.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CAxisNameUpdDlg.h"
#include "setup/CJogOperationWarningDlg.h"
#include "setup/CJogPragramWarningDlg.h"
#include "setup/CResetDlg.h"
#include "setup/CSearchOrigWarningDlg.h"
#include "setup/CWarningDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "setup/SetupBitmaps.h"
#include "shell/Globals.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SetupWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        static CommLock lock;
        g_hCommMutex = &lock;
        Use("English");
    }
    void TearDown() override {
        m_docs.reset();
        g_strLanguage = "Chinese";
    }
    void Use(const std::string& language) { UseShippedTexts(language, m_docs); }

    std::unique_ptr<ScopedUiDocuments> m_docs;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scopedSink{m_messages};
};

template <class T> std::function<std::unique_ptr<QWidget>()> Make() {
    return [] { return std::make_unique<T>(); };
}

} // namespace

TEST_F(SetupWidgetTest, ShippedInterfaceFilesApplyToEverySetupDialog) {
    EXPECT_EQ(CheckShippedInterfaceFiles(CAxisNameSetUp::IDD, Make<CAxisNameSetUp>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CAxisNameUpdDlg::IDD, Make<CAxisNameUpdDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CResetDlg::IDD, Make<CResetDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CAbsEncoderSetupDlg::IDD, Make<CAbsEncoderSetupDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CWriteProtectDlg::IDD, Make<CWriteProtectDlg>()), "");
    const SpecialUse fonts = SpecialUse::Fonts;
    EXPECT_EQ(CheckShippedInterfaceFiles(CWarningDlg::IDD, Make<CWarningDlg>(), fonts), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CAbsoluteEncoderWarningDlg::IDD, Make<CAbsoluteEncoderWarningDlg>(),
                                         fonts),
              "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CAbsEncoderVerifyDlg::IDD, Make<CAbsEncoderVerifyDlg>(), fonts), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CSearchOrigWarningDlg::IDD, Make<CSearchOrigWarningDlg>(), fonts),
              "");
    EXPECT_EQ(
        CheckShippedInterfaceFiles(CJogOperationWarningDlg::IDD, Make<CJogOperationWarningDlg>(), fonts), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CJogPragramWarningDlg::IDD, Make<CJogPragramWarningDlg>(), fonts),
              "");
}

TEST_F(SetupWidgetTest, WarningsEndWithOkOrCancel) {
    struct Case {
        std::function<std::unique_ptr<SafetyWarningDlg>()> make;
        int ok;
        int cancel;
    };
    const Case cases[] = {
        {[] { return std::make_unique<CJogOperationWarningDlg>(); }, 1277, 1262},
        {[] { return std::make_unique<CJogPragramWarningDlg>(); }, 2233, 2234},
        {[] { return std::make_unique<CSearchOrigWarningDlg>(); }, 1244, 1245},
        {[] { return std::make_unique<CAbsoluteEncoderWarningDlg>(); }, 1215, 1216},
        {[] { return std::make_unique<CAbsEncoderVerifyDlg>(); }, 1222, 1223},
        {[] { return std::make_unique<CWarningDlg>(); }, 1207, 1208},
    };
    for (const Case& c : cases) {
        auto ok = c.make();
        EXPECT_TRUE(ok->EnsureInit()) << ok->dialogId();
        EXPECT_EQ(ok->itemAs<QPushButton>(c.ok)->text(), "OK");
        ok->show();
        QTest::mouseClick(ok->itemAs<QPushButton>(c.ok), Qt::LeftButton);
        EXPECT_EQ(ok->result(), QDialog::Accepted) << ok->dialogId();

        auto cancel = c.make();
        cancel->show();
        QTest::mouseClick(cancel->itemAs<QPushButton>(c.cancel), Qt::LeftButton);
        EXPECT_EQ(cancel->result(), QDialog::Rejected) << cancel->dialogId();

        auto esc = c.make();
        esc->show();
        QTest::keyClick(esc.get(), Qt::Key_Escape);
        EXPECT_EQ(esc->result(), QDialog::Rejected) << esc->dialogId();

        // OK is the default button of every member: Enter goes on.
        auto enter = c.make();
        EXPECT_TRUE(enter->itemAs<QPushButton>(c.ok)->isDefault()) << enter->dialogId();
        EXPECT_FALSE(enter->itemAs<QPushButton>(c.cancel)->isDefault()) << enter->dialogId();
        enter->show();
        QTest::keyClick(enter.get(), Qt::Key_Return);
        EXPECT_EQ(enter->result(), QDialog::Accepted) << enter->dialogId();
    }
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(SetupWidgetTest, SoftwareResetCautionReadsCautionInChinese) {
    Use("Chinese");
    CWarningDlg dlg;
    EXPECT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(dlg.itemAs<QLabel>(1212)->text(), "Caution");
    EXPECT_EQ(dlg.itemAs<QPushButton>(1207)->text(), "确定");
}

TEST_F(SetupWidgetTest, AWarningWithoutItsInterfaceEntryKeepsItsTemplateAndStillWorks) {
    // Documents without the dialog's entry: the set-up succeeds and the template's title stays.
    auto interfaceDoc = std::make_shared<tinyxml2::XMLDocument>();
    interfaceDoc->Parse("<Interface><Dialogs/></Interface>");
    auto specialDoc = std::make_shared<tinyxml2::XMLDocument>();
    specialDoc->Parse("<Special><Dialogs/></Special>");
    ScopedUiDocuments scope(interfaceDoc, specialDoc);
    CJogOperationWarningDlg dlg;
    EXPECT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(dlg.itemAs<QLabel>(1275)->text(), "Static");
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(SetupWidgetTest, ResetCountFillsTheBarAndClosesAfterFiftyTicks) {
    CResetDlg dlg;
    ASSERT_TRUE(dlg.EnsureInit());
    EXPECT_EQ(BitmapOf(dlg.m_btnReset), Bmp::kPower);
    dlg.show();
    g_nResetTicks = 0;
    for (int tick = 1; tick < CResetDlg::kTicks; ++tick) {
        dlg.OnTimer();
        ASSERT_EQ(dlg.m_progress->value(), 2 * tick);
        ASSERT_TRUE(dlg.isVisible());
    }
    dlg.OnTimer();
    EXPECT_EQ(dlg.m_progress->value(), 100);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(g_nResetTicks, 0);
}

TEST_F(SetupWidgetTest, WriteProtectDigitsStepAndWrapWithoutCarry) {
    CWriteProtectDlg dlg; // not initialised: no drive is read
    dlg.StepDigit(0, -1);
    EXPECT_EQ(BitmapOf(dlg.itemAs<QLabel>(1235)), Bmp::kSegmentDash) << "a digit never read was stepped";
    dlg.ShowSetting(0); // as read from a drive that holds 0000
    dlg.StepDigit(0, -1);
    EXPECT_EQ(dlg.m_nDigit[0], 15);
    EXPECT_EQ(BitmapOf(dlg.itemAs<QLabel>(1235)), Bmp::kSegment0 + 15);
    dlg.StepDigit(0, 1);
    EXPECT_EQ(dlg.m_nDigit[0], 0);
    for (int i = 0; i < 16; ++i)
        dlg.StepDigit(3, 1);
    EXPECT_EQ(dlg.m_nDigit[3], 0);
    EXPECT_EQ(dlg.m_nDigit[2], 0);
    // The buttons: 1242 steps the leftmost digit up, 1241 the third down.
    QTest::mouseClick(dlg.itemAs<QPushButton>(1242), Qt::LeftButton);
    QTest::mouseClick(dlg.itemAs<QPushButton>(1241), Qt::LeftButton);
    EXPECT_EQ(dlg.m_nDigit[3], 1);
    EXPECT_EQ(dlg.m_nDigit[2], 15);
    EXPECT_EQ(BitmapOf(dlg.itemAs<QLabel>(1231)), Bmp::kSegment0 + 1);
    // A position outside the four digits shows nothing anywhere: every digit keeps its picture.
    const int ids[] = {1235, 1234, 1233, 1231};
    std::vector<int> before;
    for (int id : ids)
        before.push_back(BitmapOf(dlg.itemAs<QLabel>(id)));
    for (int position : {-1, 4, 9}) {
        dlg.ShowDigit(9, position);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(BitmapOf(dlg.itemAs<QLabel>(ids[i])), before[i]) << "position " << position;
    }
    dlg.ShowDigit(9, 1);
    EXPECT_EQ(BitmapOf(dlg.itemAs<QLabel>(ids[1])), Bmp::kSegment0 + 9) << "a real position is shown";
}

TEST(SetupBitmaps, PicturesHaveTheirSizes) {
    const std::tuple<int, int, int> sizes[] = {
        {Bmp::kCaution, 43, 39},       {Bmp::kPower, 38, 35},      {Bmp::kToDrive, 54, 40},
        {Bmp::kLampGreen, 16, 16},     {Bmp::kHi, 18, 18},         {Bmp::kLo, 19, 19},
        {Bmp::kPanel, 347, 570},       {Bmp::kPadlock, 49, 39},    {Bmp::kSegmentP, 26, 34},
        {Bmp::kSegment0 + 15, 26, 34}, {Bmp::kTriangleUp, 16, 10},
    };
    for (const auto& [id, w, h] : sizes)
        EXPECT_EQ(SetupBitmap(id).size(), QSize(w, h)) << id;
    EXPECT_TRUE(SetupBitmap(1).isNull());
    // A seven-segment 8 lights every segment a 1 leaves dark.
    EXPECT_NE(SetupBitmap(Bmp::kSegment0 + 8).toImage(), SetupBitmap(Bmp::kSegment0 + 1).toImage());
}
