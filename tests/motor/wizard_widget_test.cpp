// The wizard's pages as widgets, offline (no drive): the page checks and the step panel, Back, the selection
// boxes, the feedback page's layout, the rotary/linear switch, and the overload chart, which is also rendered
// to an image.

#include "chartctrl/CChartCtrl.h"
#include "chartctrl/CChartLineSerie.h"
#include "link/ModbusLink.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CMotorInstallSub1Dlg.h"
#include "motor/CMotorInstallSub4Dlg.h"
#include "motor/CMotorInstallSub7Dlg.h"
#include "motor/OverloadCurve.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "shell/CBCGPComboBoxDropEx.h"
#include "shell/Globals.h"
#include "shell/ListGridLines.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class WizardWidget : public testing::Test {
protected:
    void SetUp() override {
        g_strLanguage = "English";
        g_bW2Series = 0;
        g_nVoltageClass = 1;
        g_bConnected = 0;
        std::filesystem::copy(std::string(LUMETO_SOURCE_DIR) + "/data/Motorlib",
                              m_dir.path().toStdString() + "/Motorlib",
                              std::filesystem::copy_options::recursive);
        AppPaths::setExeDirOverride(m_dir.path().toStdString());
        m_wizard = std::make_unique<CMotorInstallGuideDlg>();
        m_wizard->EnsureInit();
    }
    void TearDown() override {
        m_wizard.reset();
        AppPaths::setExeDirOverride({});
        g_strLanguage = "Chinese";
        g_bW2Series = 0;
    }

    void Choose(QComboBox* box, const char* text) {
        const int i = box->findText(QString::fromUtf8(text));
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
    }
    void ChooseMotor(const char* series, const char* model) {
        Choose(m_wizard->SeriesBox(), series);
        m_wizard->OnSelchangeSeries();
        Choose(m_wizard->ModelBox(), model);
        m_wizard->OnSelchangeModel();
    }
    std::vector<unsigned> PanelColours() const {
        std::vector<unsigned> c;
        for (int id = CMotorInstallGuideDlg::IDC_STEP1; id < CMotorInstallGuideDlg::IDC_STEP1 + 6; ++id)
            c.push_back(FaceColour(m_wizard->item(id)));
        for (int id : CMotorInstallGuideDlg::kConnectorIds)
            c.push_back(FaceColour(m_wizard->item(id)));
        return c;
    }

    RecordingMessageSink m_messages;
    ScopedMessageSink m_sink{m_messages};
    QTemporaryDir m_dir;
    std::unique_ptr<CMotorInstallGuideDlg> m_wizard;
};

constexpr unsigned Y = CMotorInstallGuideDlg::kCurrentColour;
constexpr unsigned G = CMotorInstallGuideDlg::kDoneColour;
constexpr unsigned N = CMotorInstallGuideDlg::kPendingColour;
constexpr unsigned B = CMotorInstallGuideDlg::kPassedColour;

} // namespace

TEST_F(WizardWidget, OfflineOpeningOffersTheLibraryAndAsksForAModel) {
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Motor parameters reading failed."});
    EXPECT_EQ(m_wizard->VoltageBox()->currentText(), "200V");
    EXPECT_FALSE(m_wizard->VoltageBox()->isEnabled());
    QStringList series;
    for (int i = 0; i < m_wizard->SeriesBox()->count(); ++i)
        series << m_wizard->SeriesBox()->itemText(i);
    EXPECT_EQ(series, (QStringList{"KM-A", "KM-B", "UserMotorlib"}));
    EXPECT_EQ(m_wizard->SeriesBox()->currentText(), "Select motor series");
    EXPECT_EQ(m_wizard->ModelBox()->currentText(), "Select motor model");
    EXPECT_EQ(m_wizard->ModelBox()->lineEdit()->palette().color(QPalette::Text), QColor(192, 192, 192));
    EXPECT_FALSE(m_wizard->item(CMotorInstallGuideDlg::IDC_NEXT)->isEnabled());
    EXPECT_EQ(m_wizard->Page4().CellText(0, 1), "PnE00");
    EXPECT_EQ(m_wizard->Page4().CellText(0, 4), "");
    EXPECT_EQ(PanelColours(), std::vector<unsigned>(11, N));
}

TEST_F(WizardWidget, PageNavigationAndTheStepPanel) {
    ChooseMotor("KM-B", "KM-04A30-B24");
    EXPECT_TRUE(m_wizard->item(CMotorInstallGuideDlg::IDC_NEXT)->isEnabled());
    EXPECT_FALSE(m_wizard->Page1().item(CMotorInstallSub1Dlg::IDC_POWER)->isEnabled()) << "a maker's motor";
    EXPECT_EQ(m_wizard->Page1().ItemText(CMotorInstallSub1Dlg::IDC_RATED_CURRENT), "2.6");
    EXPECT_EQ(m_wizard->Page1().ItemText(CMotorInstallSub1Dlg::IDC_RESISTANCE), "2.200");
    EXPECT_EQ(m_wizard->ModelBox()->lineEdit()->palette().color(QPalette::Text),
              m_wizard->ModelBox()->palette().color(QPalette::Text));

    m_wizard->OnNext();
    EXPECT_EQ(m_wizard->m_nStep, 1);
    EXPECT_EQ(m_wizard->CurrentPage(), &m_wizard->Page2());
    EXPECT_TRUE(m_wizard->Page2().isVisibleTo(m_wizard.get()));
    EXPECT_FALSE(m_wizard->Page1().isVisibleTo(m_wizard.get()));
    EXPECT_EQ(PanelColours(), (std::vector<unsigned>{G, Y, N, N, N, N, B, N, N, N, N}));
    EXPECT_FALSE(m_wizard->SeriesBox()->isEnabled());

    m_wizard->OnNext();
    EXPECT_EQ(m_wizard->m_nStep, 2);
    QComboBox* type = m_wizard->Page3().TypeBox();
    EXPECT_EQ(type->count(), 5);
    EXPECT_EQ(type->currentText(), "Tamagawa Interface");
    EXPECT_EQ(m_wizard->Page3().ItemText(CMotorInstallSub3Dlg::IDC_FIRST), "23");
    EXPECT_EQ(m_wizard->Page3().ItemText(CMotorInstallSub3Dlg::IDC_FIRST_LABEL),
              "Single-turn Data length(bits)");
    EXPECT_EQ(m_wizard->m_bMotorUnchanged, 0) << "the library motor differs from the drive's";

    m_wizard->OnNext();
    EXPECT_EQ(m_wizard->m_nStep, 3);
    EXPECT_EQ(m_wizard->Page4().CellText(kRowPnF02, 5), "400");
    EXPECT_EQ(m_wizard->Page4().CellText(kRowPnE01, 5), "2000H");
    EXPECT_EQ(PanelColours(), (std::vector<unsigned>{G, G, G, Y, N, N, B, B, B, N, N}));

    m_wizard->OnBack();
    m_wizard->OnBack();
    EXPECT_EQ(m_wizard->m_nStep, 1);
    m_wizard->OnBack();
    EXPECT_EQ(m_wizard->m_nStep, 0);
    EXPECT_FALSE(m_wizard->item(CMotorInstallGuideDlg::IDC_BACK)->isEnabled());
    EXPECT_TRUE(m_wizard->SeriesBox()->isEnabled());
    EXPECT_TRUE(m_wizard->ModelBox()->isEnabled());
    EXPECT_FALSE(m_wizard->VoltageBox()->isEnabled());
    m_wizard->OnBack();
    EXPECT_EQ(m_wizard->m_nStep, 0) << "not below the first page";
}

TEST_F(WizardWidget, AFailedPageCheckKeepsTheFirstPage) {
    Choose(m_wizard->SeriesBox(), "UserMotorlib");
    m_wizard->OnSelchangeSeries();
    EXPECT_EQ(m_wizard->ModelBox()->itemText(0), "New motor");
    Choose(m_wizard->ModelBox(), "New motor");
    m_wizard->OnSelchangeModel();
    EXPECT_EQ(m_wizard->Page1().ItemText(CMotorInstallSub1Dlg::IDC_MODEL), "Enter motor model");
    EXPECT_TRUE(m_wizard->Page1().item(CMotorInstallSub1Dlg::IDC_POWER)->isEnabled());
    const std::vector<unsigned> panel = PanelColours();
    m_wizard->OnNext();
    EXPECT_EQ(m_wizard->m_nStep, 0);
    EXPECT_EQ(m_messages.texts().back(), "Please enter the motor model name.");
    EXPECT_EQ(PanelColours(), panel);
    EXPECT_TRUE(m_wizard->Page1().isVisibleTo(m_wizard.get()));
}

TEST_F(WizardWidget, TypingNarrowsTheModelList) {
    Choose(m_wizard->SeriesBox(), "KM-B");
    m_wizard->OnSelchangeSeries();
    QLineEdit* edit = m_wizard->ModelBox()->lineEdit();
    edit->setText("08");
    m_wizard->OnEditchangeModel();
    ASSERT_EQ(m_wizard->ModelBox()->count(), 1);
    EXPECT_EQ(m_wizard->ModelBox()->itemText(0), "KM-08A30-B24");
    EXPECT_EQ(edit->text(), "08");
    EXPECT_EQ(edit->cursorPosition(), 2);
    edit->clear();
    m_wizard->OnEditchangeModel();
    EXPECT_EQ(m_wizard->ModelBox()->count(), 3);
    m_wizard->OnKillfocusModel();
    EXPECT_EQ(m_wizard->ModelBox()->currentText(), "Select motor model");
}

TEST_F(WizardWidget, TheModelPromptGoesOnFocusSoTypingFilters) {
    // In each language: entering the box clears its prompt, typed keys filter the list, leaving it empty
    // brings the prompt back, and a chosen model stays when the box is entered again.
    struct Case {
        const char* language;
        const char* prompt;
    };
    for (const Case& c : {Case{"English", "Select motor model"}, Case{"Chinese", "选择电机型号"}}) {
        m_wizard.reset();
        g_strLanguage = c.language;
        m_wizard = std::make_unique<CMotorInstallGuideDlg>();
        m_wizard->EnsureInit();
        m_wizard->show();
        Choose(m_wizard->SeriesBox(), "KM-B");
        m_wizard->OnSelchangeSeries();
        QLineEdit* edit = m_wizard->ModelBox()->lineEdit();
        ASSERT_EQ(edit->text(), QString::fromUtf8(c.prompt)) << c.language;
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(192, 192, 192));

        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &in);
        EXPECT_EQ(edit->text(), "") << c.language;
        EXPECT_NE(edit->palette().color(QPalette::Text), QColor(192, 192, 192)) << c.language;
        for (const char key : {'0', '8'}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
            QApplication::sendEvent(edit, &press);
        }
        EXPECT_EQ(edit->text(), "08") << c.language;
        ASSERT_GE(m_wizard->ModelBox()->count(), 1) << c.language;
        EXPECT_EQ(m_wizard->ModelBox()->itemText(0), "KM-08A30-B24") << c.language;

        edit->clear();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.prompt)) << c.language;

        Choose(m_wizard->ModelBox(), "KM-08A30-B24");
        m_wizard->OnSelchangeModel();
        QApplication::sendEvent(edit, &in);
        EXPECT_EQ(edit->text(), "KM-08A30-B24") << c.language;
    }
}

TEST_F(WizardWidget, ListPagesDrawGridLinesAndSelectWholeRows) {
    for (MotorParamListPage* page : {static_cast<MotorParamListPage*>(&m_wizard->Page4()),
                                     static_cast<MotorParamListPage*>(&m_wizard->Page7())}) {
        QTreeWidget* list = page->List();
        ASSERT_TRUE(HasListGridLines(list));
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        ASSERT_GT(list->topLevelItemCount(), 1);
        list->resize(600, 200);
        const QImage picture = list->viewport()->grab().toImage();
        // The line under the first row and the one right of its first cell.
        const QRect cell = list->visualItemRect(list->topLevelItem(0));
        const int right = list->columnWidth(0) - 1;
        EXPECT_EQ(picture.pixel(right, cell.center().y()), ListGridLineColour(list).rgb());
        EXPECT_EQ(picture.pixel(cell.left() + 3, cell.bottom()), ListGridLineColour(list).rgb());
    }
}

TEST_F(WizardWidget, NumericEditsHoldTheirTextInTheMiddle) {
    for (int id = CMotorInstallSub1Dlg::IDC_POWER; id <= CMotorInstallSub1Dlg::IDC_KI; ++id) {
        auto* edit = qobject_cast<QLineEdit*>(m_wizard->Page1().item(id));
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(edit->alignment(), Qt::AlignLeft | Qt::AlignVCenter) << id;
        EXPECT_EQ(edit->textMargins(), QMargins()) << id;
    }
}

TEST_F(WizardWidget, RotaryAndLinearSwitch) {
    CMotorInstallSub1Dlg& p = m_wizard->Page1();
    p.SetItemText(CMotorInstallSub1Dlg::IDC_POLES, "8");
    p.SetLinearMode(1);
    EXPECT_EQ(p.m_bLinear, 1);
    EXPECT_EQ(p.ItemText(2292), "Coil Mass (Kg)");
    EXPECT_EQ(p.ItemText(CMotorInstallSub1Dlg::IDC_POLES), "8") << "the mode switch keeps the edits";
    p.SetLinearMode(-3);
    EXPECT_EQ(p.m_bLinear, 0);
    EXPECT_TRUE(p.itemAs<QRadioButton>(CMotorInstallSub1Dlg::IDC_ROTARY)->isChecked());
    p.OnLinearClicked();
    EXPECT_EQ(p.ItemText(CMotorInstallSub1Dlg::IDC_POLES), "0");
    EXPECT_FALSE(p.item(CMotorInstallSub1Dlg::IDC_POLES)->isEnabled());
    EXPECT_TRUE(p.item(CMotorInstallSub1Dlg::IDC_POLE_PITCH)->isEnabled());
    p.OnRotaryClicked();
    EXPECT_EQ(p.ItemText(CMotorInstallSub1Dlg::IDC_POLE_PITCH), "0");
    EXPECT_EQ(p.ItemText(2292), "Rotor Inertia (10^-6Kg.m^2)");
}

TEST_F(WizardWidget, EndatDisablesTheFeedbackEditsOnTheSerialSeries) {
    CMotorInstallSub3Dlg& p = m_wizard->Page3();
    p.TypeBox()->addItems({"Reserved setting", "Tamagawa Interface", "Nikon Interface", "Biss-C Interface",
                           "Endat2.2 Interface"});
    p.TypeBox()->setCurrentIndex(4);
    p.OnEncoderTypeChanged();
    EXPECT_FALSE(p.item(CMotorInstallSub3Dlg::IDC_FIRST)->isEnabled());
    p.TypeBox()->setCurrentIndex(3);
    p.OnEncoderTypeChanged();
    EXPECT_TRUE(p.item(CMotorInstallSub3Dlg::IDC_SECOND)->isEnabled());
    g_bW2Series = 1;
    p.TypeBox()->setCurrentIndex(4);
    p.OnEncoderTypeChanged();
    EXPECT_TRUE(p.item(CMotorInstallSub3Dlg::IDC_FIRST)->isEnabled()) << "the W2 series leaves them";
}

TEST_F(WizardWidget, OverloadChartDrawsBothCurves) {
    ChooseMotor("KM-B", "KM-04A30-B24");
    CMotorInstallSub2Dlg& p = m_wizard->Page2();
    EXPECT_EQ(p.m_bChartReady, 0);
    EXPECT_TRUE(p.item(CMotorInstallSub2Dlg::IDC_REFRESH)->isHidden());
    for (int i = 0; i < CMotorInstallSub2Dlg::kBuildSteps; ++i)
        p.OnTimer();
    EXPECT_EQ(p.m_bChartReady, 1);
    EXPECT_FALSE(p.item(CMotorInstallSub2Dlg::IDC_REFRESH)->isHidden());
    EXPECT_EQ(p.Chart()->GetSeriesCount(), 82u);
    // The drive's overload data, as the opening reads them from a drive.
    m_wizard->m_dDriveRatedCurrent = 40 / 10.0 / 1.414;
    m_wizard->m_dDriveMaxCurrent = 120 / 10.0 / 1.414;
    m_wizard->m_nDriveBasePercent = 115;
    m_wizard->m_nDriveMiddlePercent = 200;
    m_wizard->m_nDriveTime1 = 100;
    m_wizard->m_nDriveTime2 = 5;
    m_wizard->OnNext();
    ASSERT_EQ(m_wizard->m_nStep, 1);
    EXPECT_EQ(p.m_bCurvesDrawn, 1);
    EXPECT_EQ(p.m_pMotorCurve->GetPointsCount(), 185u);
    EXPECT_GT(p.m_pDriveCurve->GetPointsCount(), 0u);
    EXPECT_EQ(p.m_pMiddle1Vertical->GetPointsCount(), 2u);

    p.SetItemText(CMotorInstallSub2Dlg::IDC_TIME2, "100");
    p.OnRefreshCurve();
    EXPECT_EQ(p.m_pMotorCurve->GetPointsCount(), 0u) << "equal times give no curve";

    // Beyond the int range an edit reads as no number (the conversion would be undefined), and the page
    // refuses to be left with it.
    p.SetItemText(CMotorInstallSub2Dlg::IDC_TIME2, "1e10");
    p.OnRefreshCurve();
    EXPECT_EQ(p.m_pMotorCurve->GetPointsCount(), ComputeOverloadCurve(115, 200, 300, 100, 0).x.size());
    m_messages.clear();
    m_wizard->OnNext();
    EXPECT_EQ(m_wizard->m_nStep, 1);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The time of middle torque 2 (s) must lie between 0 and 255."});

    p.SetItemText(CMotorInstallSub2Dlg::IDC_TIME2, "5");
    p.OnRefreshCurve();
    m_wizard->show();
    const QImage image = m_wizard->grab().toImage();
    // The red motor curve and the green drive curve are both on the picture.
    int red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            green += c.green() > 130 && c.red() < 60 && c.blue() < 60;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
}

TEST_F(WizardWidget, ParameterFileRoundTripAndRefusals) {
    g_nServoId = 0x101;
    ChooseMotor("KM-B", "KM-04A30-B24");
    for (int i = 0; i < 3; ++i)
        m_wizard->OnNext();
    CMotorInstallSub4Dlg& page4 = m_wizard->Page4();
    const std::string file = m_dir.path().toStdString() + "/m.vozi";
    page4.m_strMotorModel = "KM-04A30-B24";
    ASSERT_TRUE(page4.SaveTo(file));
    const std::vector<MotorListRow> saved = page4.ListRows();
    for (int row = 0; row < kMotorParamCount; ++row)
        page4.SetCellText(row, 5, "1");
    page4.OpenFrom(file);
    EXPECT_EQ(page4.ListRows().size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(page4.ListRows()[i].after, saved[i].after) << i;

    // Page 7 takes only files of the drive's own type.
    CMotorInstallSub7Dlg& page7 = m_wizard->Page7();
    g_nServoId = 0x102;
    m_messages.clear();
    page7.OpenFrom(file);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"File does not match servo."});
    page4.OpenFrom(file);
    EXPECT_EQ(m_messages.texts().size(), 2u) << "page 4 refuses another type too";

    // A damaged file is named and changes nothing.
    std::ofstream(file, std::ios::binary) << "DataTime,x\r\nACCESS-LEVEL,1\r\n";
    m_messages.clear();
    page4.OpenFrom(file);
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find(file), std::string::npos);
    EXPECT_EQ(page4.ListRows()[4].after, saved[4].after);

    // Nothing to save gives the backup message and no file dialog.
    for (int row = 0; row < kMotorParamCount; ++row)
        page7.SetCellText(row, 5, "");
    bool dialogRan = false;
    DialogRunner::setHook([&](QDialog&) {
        dialogRan = true;
        return int(QDialog::Rejected);
    });
    m_messages.clear();
    page7.OnSave();
    DialogRunner::setHook({});
    EXPECT_FALSE(dialogRan);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Motor parameters backup failed."});
    g_nServoId = 0;
}
