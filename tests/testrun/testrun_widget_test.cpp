// The test run dialogs without a drive: the shipped interface files apply to each of them in both languages,
// the JOG speed entry steps within its range, and the profile picture draws its profile and cursor.
#include "common/ShippedParameters.h"
#include "link/ModbusLink.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "testrun/CEditAxisDlg.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramPicture.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "testrun/CSearchOriginDLg.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
template <class T> std::function<std::unique_ptr<QWidget>()> Make() {
    return [] { return std::make_unique<T>(); };
}
} // namespace

TEST(TestRunWidgets, ShippedInterfaceFilesApplyToEveryTestRunDialog) {
    EXPECT_EQ(CheckShippedInterfaceFiles(CJogOperationDlg::IDD, Make<CJogOperationDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CEditAxisDlg::IDD, Make<CEditAxisDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CSearchOriginDLg::IDD, Make<CSearchOriginDLg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CJogPragramDlg::IDD, Make<CJogPragramDlg>()), "");
    EXPECT_EQ(
        CheckShippedInterfaceFiles(CJogProgramRunParaDlg::IDD,
                                   [] { return std::make_unique<CJogProgramRunParaDlg>(nullptr, nullptr); }),
        "");
    EXPECT_EQ(
        CheckShippedInterfaceFiles(CJogProgramRunDlg::IDD,
                                   [] { return std::make_unique<CJogProgramRunDlg>(nullptr, nullptr); }),
        "");
}

TEST(TestRunWidgets, JogSpeedEntryStepsWithinItsRangeAndRefusesTextOutsideIt) {
    RecordingMessageSink messages;
    ScopedMessageSink sink(messages);
    ShippedDocuments docs;
    std::string err;
    ASSERT_TRUE(LoadShippedDocuments("English", docs, err)) << err;
    ScopedUiDocuments scope(std::move(docs.interfaceDoc), std::move(docs.specialDoc));
    g_strLanguage = "English";
    ASSERT_NO_FATAL_FAILURE(LoadShippedParameters());
    CEditAxisDlg dlg;
    dlg.m_strValue = "2";
    ASSERT_TRUE(dlg.EnsureInit());
    const std::tuple<const char*, int, const char*> cases[] = {
        {"2", -1, "1"},        {"1", -1, "1"},  {"9999", 1, "10000"}, {"10000", 1, "10000"},
        {"20000", 1, "10000"}, {"abc", 1, "1"}, {"500", 2, "500"},
    };
    for (const auto& [before, delta, after] : cases) {
        dlg.m_edit->setText(before);
        dlg.OnDeltaPosSpin(delta);
        EXPECT_EQ(dlg.m_edit->text(), after) << before << " " << delta;
    }
    // OK takes a whole number within Pn304's range from 1 only; anything else is refused with its message,
    // the dialog stays open and the value stays as it was.
    const std::tuple<const char*, bool, const char*> typed[] = {
        {"1", true, "1"},          {"10000", true, "10000"},
        {" 750 ", true, "750"},    {"+20", true, "+20"},
        {"0", false, ""},          {"10001", false, ""},
        {"20000", false, ""},      {"-5", false, ""},
        {"", false, ""},           {"abc", false, ""},
        {"12x", false, ""},        {"1e3", false, ""},
        {"500.0", false, ""},      {"65536", false, ""},
        {"4294967297", false, ""}, {"99999999999999999999", false, ""},
    };
    for (const auto& [text, accepted, value] : typed) {
        messages.clear();
        dlg.m_strValue = "keep";
        dlg.setResult(0);
        dlg.m_edit->setText(text);
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, accepted) << text;
        EXPECT_EQ(dlg.m_strValue.toStdString(), accepted ? std::string(value) : "keep") << text;
        EXPECT_EQ(messages.texts().size(), accepted ? 0u : 1u) << text;
        if (!accepted && !messages.texts().empty()) {
            EXPECT_EQ(messages.texts()[0].rfind("Parameter Pn304: ", 0), 0u) << messages.texts()[0];
        }
    }
    CKorvexParaManger::DeleteInstance();
}

// The speed's label follows the motor kind in the program's language, as every other label of the page does.
TEST(TestRunWidgets, ProgramJogSpeedLabelIsInTheProgramsLanguage) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"Chinese", 2, "Pn533:程序JOG移动速度"},
        {"Chinese", 4, "Pn585:程序JOG移动速度"},
        {"English", 8, "Pn533:Program Jogging Movement Speed"},
        {"English", 4, "Pn585:Program Jogging Movement Speed"},
    };
    const std::string language = g_strLanguage;
    for (const auto& [lang, kind, text] : cases) {
        g_strLanguage = lang;
        CJogProgramRunParaDlg page(nullptr, nullptr);
        page.m_nMotorKind = kind;
        page.ShowValues();
        EXPECT_EQ(page.itemAs<QLabel>(2238)->text().toStdString(), text) << lang << " " << kind;
    }
    g_strLanguage = language;
}

TEST(TestRunWidgets, PictureDrawsTheProfileAndTheCursorOverABlackPlot) {
    CJogProgramPicture picture;
    picture.resize(400, 300);
    picture.InitLayout();
    QImage empty = picture.grab().toImage();
    EXPECT_EQ(empty.pixelColor(200, 100), QColor(Qt::black));

    picture.SetProfile({0, 100, 200}, {0, 50, 0});
    picture.SetProfileColour(QColor(255, 255, 0));
    for (int i = 0; i < 3; ++i)
        picture.AdvanceTimeCursor();
    const QImage img = picture.grab().toImage();
    // The peak sits at the top of the plot in the middle; the cursor at 90 ms is blue.
    EXPECT_EQ(img.pixelColor(220, 40), QColor(255, 255, 0));
    const int cursorX = picture.Axes().CursorX();
    EXPECT_EQ(img.pixelColor(cursorX, 150), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(80, 150), QColor(0, 0, 255)) << "the start line";
}

// The pending-stop line takes room at the foot of JOG, origin search and program JOG only while a stop is
// pending: the dialogs open at their own height, grow by the line when a stop waits and shrink back after.
TEST(TestRunWidgets, PendingStopLineTakesRoomOnlyWhileAStopIsPending) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<const void*(QWidget&)> owner;
    };
    const std::vector<Case> cases{
        {"JOG", Make<CJogOperationDlg>(),
         [](QWidget& d) -> const void* { return static_cast<CJogOperationDlg&>(d).m_hold; }},
        {"origin search", Make<CSearchOriginDLg>(),
         [](QWidget& d) -> const void* { return static_cast<CSearchOriginDLg&>(d).m_hold; }},
        // Program JOG's leave is kept by the owner under program JOG's name.
        {"program JOG", Make<CJogPragramDlg>(),
         [](QWidget&) -> const void* { return &DriveUsers::ProgramJog; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingStops::Reset();
        std::unique_ptr<QWidget> dlg = c.make();
        dlg->show();
        auto* pendingLine = dlg->findChild<PendingStopLine*>();
        ASSERT_NE(pendingLine, nullptr);
        QLabel* line = pendingLine->Label();
        QTest::qWait(150);
        const int opened = dlg->height();
        int lowest = 0;
        for (QWidget* w : dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != line && w->isVisibleTo(dlg.get()))
                lowest = std::max(lowest, w->geometry().bottom());
        EXPECT_FALSE(line->isVisibleTo(dlg.get()));
        EXPECT_GT(lowest, opened - 30) << "no empty strip at the foot";

        PendingStops::Add(c.owner(*dlg), 0x2000, 0);
        QTest::qWait(150);
        EXPECT_TRUE(line->isVisibleTo(dlg.get()));
        EXPECT_EQ(dlg->height(), opened + line->height());
        EXPECT_GE(line->geometry().top(), opened) << "below every control";
        EXPECT_LE(line->geometry().bottom(), dlg->height() - 1) << "inside the dialog";

        PendingStops::Reset();
        QTest::qWait(150);
        EXPECT_FALSE(line->isVisibleTo(dlg.get()));
        EXPECT_EQ(dlg->height(), opened);
    }
}
