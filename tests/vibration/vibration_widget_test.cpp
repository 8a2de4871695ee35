// The vibration control dialogs as widgets: the shipped interface files apply to every one of them in both
// languages; the digit displays show what their values give.
#include "tuning/TuningFixture.h"
#include "tuning/TuningPictures.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CEasyFFT2Dlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CEasyFFTWarningDlg.h"
#include "vibration/CGainSwitchDlg.h"
#include "vibration/CTuningCustomDlg.h"
#include "vibration/CVibSuppressionDlg.h"

namespace {

using Fixture = TuningFixture;

TEST_F(Fixture, ShippedInterfaceFilesApplyToEveryVibrationDialog) {
    struct Entry {
        int id;
        std::function<std::unique_ptr<QWidget>()> make;
        SpecialUse special;
    };
    const Entry entries[] = {
        {262, [] { return std::make_unique<CEasyFFTWarningDlg>(); }, SpecialUse::Fonts},
        {263, [] { return std::make_unique<CEasyFFTDlg>(1); }, SpecialUse::None},
        {270, [] { return std::make_unique<CEasyFFT2Dlg>(); }, SpecialUse::None},
        {351, [] { return std::make_unique<CTuningCustomDlg>(); }, SpecialUse::None},
        {353, [] { return std::make_unique<CGainSwitchDlg>(); }, SpecialUse::None},
        {355, [] { return std::make_unique<CCuntomTuningModeDlg>(); }, SpecialUse::None},
        {356, [] { return std::make_unique<CCustomTuningDlg>(); }, SpecialUse::None},
        {377, [] { return std::make_unique<CAntiResonanceDlg>(); }, SpecialUse::None},
        {385, [] { return std::make_unique<CVibSuppressionDlg>(); }, SpecialUse::None},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(CheckShippedInterfaceFiles(e.id, e.make, e.special), "") << e.id;
}

TEST_F(Fixture, LevelDisplaysInBothPalettes) {
    CCustomTuningDlg dlg;
    dlg.m_nTuningMode = 2;
    dlg.m_nFFLevel = 20000;
    dlg.m_nLevel = 10;
    dlg.ShowLevels();
    // Upper: L 2 0 0 0 . 0 in blue on white; lower: L 0 0 0 1 . 0.
    const int upper[7] = {362, 366, 364, 364, 364, 363, 364};
    const int lower[7] = {362, 364, 364, 364, 365, 363, 364};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(TuningPictures::BitmapOf(dlg.Item(CCustomTuningDlg::IDC_UPPER_FIRST + i)), upper[i]) << i;
        EXPECT_EQ(TuningPictures::BitmapOf(dlg.Item(CCustomTuningDlg::IDC_LOWER_FIRST + i)), lower[i]) << i;
    }
    dlg.m_bStarted = 1;
    dlg.ShowLevels();
    EXPECT_EQ(TuningPictures::BitmapOf(dlg.Item(CCustomTuningDlg::IDC_UPPER_FIRST)), 360);
    EXPECT_EQ(TuningPictures::BitmapOf(dlg.Item(CCustomTuningDlg::IDC_UPPER_FIRST + 1)), 233);
    // Not started: steps change the display only.
    dlg.m_bStarted = 0;
    dlg.StepLevel(true, 100);
    dlg.StepLevel(false, -1);
    EXPECT_EQ(dlg.m_nFFLevel, 20000);
    EXPECT_EQ(dlg.m_nLevel, 10);
    dlg.StepLevel(false, 100);
    EXPECT_EQ(dlg.m_nLevel, 110);
}

TEST_F(Fixture, VibrationSuppressionDigitsAndSteps) {
    CVibSuppressionDlg dlg;
    g_bVibDigitsActive = 0;
    dlg.m_nSetFrequency = 995;
    dlg.Step(10); // 99.5 Hz + 1.0 Hz
    EXPECT_EQ(dlg.m_nSetFrequency, 1000);
    EXPECT_EQ(TuningPictures::BitmapOf(dlg.Item(CVibSuppressionDlg::IDC_DIGIT_FIRST + 2)), 365);
    EXPECT_EQ(TuningPictures::BitmapOf(dlg.Item(CVibSuppressionDlg::IDC_POINT)), 363);
    EXPECT_EQ(dlg.ItemText(CVibSuppressionDlg::IDC_STATUS), "Click the Set Button. Current value 0.0Hz");
    dlg.m_nSetFrequency = 15;
    dlg.Step(-10);
    EXPECT_EQ(dlg.m_nSetFrequency, 10);
    // A residual frequency outside the range is taken as the nearest end of it.
    dlg.m_nResidualFrequency = 5;
    dlg.OnInput();
    EXPECT_EQ(dlg.m_nSetFrequency, 10);
    dlg.Step(1);
    EXPECT_EQ(dlg.m_nSetFrequency, 11);
    dlg.m_nResidualFrequency = 5000;
    dlg.OnInput();
    EXPECT_EQ(dlg.m_nSetFrequency, 1000);
}

TEST_F(Fixture, AntiResonanceGuideHasItsArrowsBetweenThePictures) {
    CAntiResonanceDlg dlg;
    dlg.resize(dlg.sizeHint().expandedTo(dlg.size()));
    const QImage shot = dlg.grab().toImage();
    const QSize arrow = TuningPictures::BitmapSize(381);
    ASSERT_FALSE(arrow.isEmpty());
    const QRgb ground = dlg.palette().color(QPalette::Window).rgb();
    for (int k = 0; k < 3; ++k) {
        const QRect at(dlg.GuideArrowAt(k), arrow);
        // In the gap: below one guide picture and above the next, on their middle line.
        const QRect above = dlg.Item(CAntiResonanceDlg::IDC_GUIDE1 + k)->geometry();
        const QRect below = dlg.Item(CAntiResonanceDlg::IDC_GUIDE1 + k + 1)->geometry();
        EXPECT_GT(at.top(), above.bottom()) << k;
        EXPECT_LT(at.bottom(), below.top()) << k;
        EXPECT_NEAR(at.center().x(), above.center().x(), 1) << k;
        // And drawn: the arrow's pixels stand out from the dialog's ground.
        int drawn = 0;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x)
                drawn += shot.pixel(x, y) != ground;
        EXPECT_GT(drawn, arrow.width() * arrow.height() / 8) << k;
    }
}

} // namespace
