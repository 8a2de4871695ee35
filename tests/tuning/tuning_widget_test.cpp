// The tuning dialogs as widgets, without a drive: the shipped interface files apply to every one of them in
// both languages, and the interactions that need no exchange (the value slider, typed bounds, pictures).
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CSliderStatic.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningAxisDlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub1Dlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/CTuningConditionSub4Dlg.h"
#include "tuning/CTuningLessDlg.h"
#include "tuning/CTuningPowerDlg.h"
#include "tuning/CTuningWarning2Dlg.h"
#include "tuning/CTuningWarningDlg.h"
#include "tuning/TuningFixture.h"
#include "tuning/TuningPictures.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace {

using Fixture = TuningFixture;

TEST_F(Fixture, ShippedInterfaceFilesApplyToEveryTuningDialog) {
    struct Entry {
        int id;
        std::function<std::unique_ptr<QWidget>()> make;
        SpecialUse special;
    };
    const Entry entries[] = {
        {250, [] { return std::make_unique<CTuningLessDlg>(); }, SpecialUse::None},
        {312, [] { return std::make_unique<CTuningWarningDlg>(); }, SpecialUse::Fonts},
        {313, [] { return std::make_unique<CTuningAxisDlg>(); }, SpecialUse::None},
        {314, [] { return std::make_unique<CTuningPowerDlg>(); }, SpecialUse::None},
        {316, [] { return std::make_unique<CTuningAxis2Dlg>(); }, SpecialUse::None},
        {322, [] { return std::make_unique<CAutoTuningDlg>(); }, SpecialUse::None},
        {323, [] { return std::make_unique<CAutoTuningWarningDlg>(); }, SpecialUse::Fonts},
        {324, [] { return std::make_unique<CAutoTuningAutomaticDlg>(); }, SpecialUse::None},
        {326, [] { return std::make_unique<CAutotuningMovementWarningDlg>(); }, SpecialUse::Fonts},
        {327, [] { return std::make_unique<CTuningConditionSettingDlg>(); }, SpecialUse::None},
        {329, [] { return std::make_unique<CTuningConditionSub1Dlg>(nullptr, nullptr); }, SpecialUse::Fonts},
        {331, [] { return std::make_unique<CReferenceConfirmDlg>(); }, SpecialUse::None},
        {333, [] { return std::make_unique<CTuningConditionSub2Dlg>(nullptr, nullptr); }, SpecialUse::None},
        {335, [] { return std::make_unique<CTuningConditionSub3Dlg>(nullptr, nullptr); }, SpecialUse::Fonts},
        {340, [] { return std::make_unique<CTuningConditionSub4Dlg>(nullptr, nullptr); }, SpecialUse::Fonts},
        {350, [] { return std::make_unique<CTuningWarning2Dlg>(); }, SpecialUse::Fonts},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(CheckShippedInterfaceFiles(e.id, e.make, e.special), "") << e.id;
}

TEST_F(Fixture, ChineseTextsFollowTheLanguageSetting) {
    ShippedDocuments chinese;
    std::string err;
    ASSERT_TRUE(LoadShippedDocuments("Chinese", chinese, err)) << err;
    ScopedUiDocuments scope(chinese.interfaceDoc, chinese.specialDoc);
    g_strLanguage = "Chinese";
    CAutoTuningDlg dlg;
    dlg.m_nTuningMode = 2;
    dlg.m_nMechanism = 1;
    dlg.m_bHostReference = 1;
    dlg.EnsureInit();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "自动调谐设置条件");
    EXPECT_EQ(dlg.ItemText(CAutoTuningDlg::IDC_MECHANISM_TEXT), "适合于传送带等刚性较低机构的调整。");
    EXPECT_EQ(dlg.ItemText(CAutoTuningDlg::IDC_MODE), "2:定位用");
}

class ReferencePageTest : public TuningFixture {
protected:
    // A page of a rotary motor whose acceleration bound is 20000 min-1/s (speed bound 1100).
    void SetUp() override {
        TuningFixture::SetUp();
        m_page = std::make_unique<CTuningConditionSub1Dlg>(nullptr, nullptr);
        m_page->m_nMotorKind = 0;
        m_page->m_dMotorInertia = 1.0;
        m_page->m_dTorqueFactor = 20000.0 * 3.1415926 * 10 / 30;
        m_page->m_dMaxSpeed = 3000;
        ASSERT_TRUE(m_page->EnsureInit());
        m_page->show();
    }
    void TearDown() override {
        m_page.reset();
        TuningFixture::TearDown();
    }
    void Mouse(QWidget* w, QEvent::Type type, int x) {
        const QPointF pos(x, w->height() / 2);
        QMouseEvent e(type, pos, w->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    std::unique_ptr<CTuningConditionSub1Dlg> m_page;
};

TEST_F(ReferencePageTest, DefaultMoveAndUnits) {
    EXPECT_EQ(m_page->ItemText(CTuningConditionSub1Dlg::IDC_ACCEL), "10000.00");
    EXPECT_EQ(m_page->ItemText(CTuningConditionSub1Dlg::IDC_SPEED_UNIT), "[min-1]");
    EXPECT_EQ(m_page->ItemText(CTuningConditionSub1Dlg::IDC_ACCEL_RANGE), "(2000.00~20000.00)");
    EXPECT_EQ(m_page->ItemText(CTuningConditionSub1Dlg::IDC_SPEED_RANGE), "(0.15~550.00)");
    // The acceleration slider's limit is its maximum: the whole track is green.
    const SliderLayout& l = m_page->Slider(CTuningConditionSub1Dlg::IDC_ACCEL_SLIDER)->Layout();
    EXPECT_EQ(l.filled.right, l.track.right);
}

TEST_F(ReferencePageTest, DraggingTheAccelerationDownLowersSpeedAndDistance) {
    CSliderStatic* slider = m_page->Slider(CTuningConditionSub1Dlg::IDC_ACCEL_SLIDER);
    const int thumb = (slider->Layout().thumb.left + slider->Layout().thumb.right) / 2;
    Mouse(slider, QEvent::MouseButtonPress, thumb);
    EXPECT_EQ(slider->m_bDragging, 1);
    Mouse(slider, QEvent::MouseMove, -50); // left of the track: the minimum
    EXPECT_DOUBLE_EQ(m_page->m_ref.m_dAccel, 2000.0);
    EXPECT_DOUBLE_EQ(m_page->m_ref.m_dSpeed, 2000.0 * 11 / 200);
    EXPECT_EQ(m_page->ItemText(CTuningConditionSub1Dlg::IDC_SPEED), "110.00");
    EXPECT_DOUBLE_EQ(m_page->m_ref.m_dDistance, 110.0 * 110.0 / (2000 * 20));
    Mouse(slider, QEvent::MouseButtonRelease, -50);
    EXPECT_EQ(slider->m_bDragging, 0);
    // Moving with the button up changes nothing.
    Mouse(slider, QEvent::MouseMove, slider->width());
    EXPECT_DOUBLE_EQ(m_page->m_ref.m_dAccel, 2000.0);
}

TEST_F(ReferencePageTest, TypedValuesOutsideTheBoundsAreRefused) {
    auto* speed = m_page->ItemAs<QLineEdit>(CTuningConditionSub1Dlg::IDC_SPEED);
    speed->setText("900");
    m_page->OnSpeedKillFocus();
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"The speed must lie between 0.15 and 550.00!"}));
    EXPECT_EQ(speed->text(), "500.00");
    speed->setText("550");
    m_page->OnSpeedKillFocus();
    EXPECT_DOUBLE_EQ(m_page->m_ref.m_dSpeed, 550.0);
    EXPECT_EQ(m_messages.texts().size(), 1u);
    speed->setText("fast");
    m_page->OnSpeedKillFocus();
    EXPECT_EQ(speed->text(), "550.00");
    // The refusal in both languages.
    const std::pair<const char*, const char*> languages[] = {
        {"Chinese", "输入的当前速度应在0.15~550.00之间!"},
        {"English", "The speed must lie between 0.15 and 550.00!"}};
    for (const auto& [language, message] : languages) {
        const std::string saved = g_strLanguage;
        g_strLanguage = language;
        m_messages.clear();
        speed->setText("900");
        m_page->OnSpeedKillFocus();
        g_strLanguage = saved;
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{message}) << language;
    }
}

TEST_F(Fixture, TuningLessLevelPictureFollowsTheLevel) {
    EXPECT_EQ(CTuningLessDlg::GetLevelBitmapId(1), 251);
    EXPECT_EQ(CTuningLessDlg::GetLevelBitmapId(7), 257);
    EXPECT_EQ(CTuningLessDlg::GetLevelBitmapId(0), 0);
    EXPECT_EQ(CTuningLessDlg::GetLevelBitmapId(8), 0);
    for (int id : {224, 251, 260, 318, 319, 354, 375, 394})
        EXPECT_FALSE(TuningPictures::Bitmap(id).isNull()) << id;
    EXPECT_EQ(TuningPictures::BitmapSize(364), QSize(26, 34));
    EXPECT_EQ(TuningPictures::BitmapSize(363), QSize(11, 34));
}

TEST_F(Fixture, RunWindowArrangesItselfForTheHostReference) {
    CAutoTuningAutomaticDlg run;
    run.m_bHostReference = 1;
    run.m_fMoveDistance = -1.0f;
    ASSERT_TRUE(run.EnsureInit());
    EXPECT_FALSE(run.IsItemShown(CAutoTuningAutomaticDlg::IDC_SERVO));
    EXPECT_FALSE(run.IsItemShown(CAutoTuningAutomaticDlg::IDC_LAMP_INERTIA));
    EXPECT_TRUE(run.IsItemShown(CAutoTuningAutomaticDlg::IDC_GUIDANCE));
    EXPECT_TRUE(run.IsItemEnabled(CAutoTuningAutomaticDlg::IDC_START));
    EXPECT_EQ(run.m_nRunCommand, 3);
    EXPECT_EQ(TuningPictures::FaceColorOf(run.Item(CAutoTuningAutomaticDlg::IDC_LAMP_WAITING)),
              QColor(0, 255, 0));
    run.m_bFinished = 1; // nothing to restore when it goes
}

TEST(SliderPicture, BevelsTrackAndThumbPixelByPixel) {
    // A 60 x 20 slider from 0 to 100 with its limit at 50 and its value at 80: track 4..56, green part
    // 4..30, thumb 42..48. Lines leave out their last point; rectangles their right and bottom sides.
    CSliderStatic slider;
    slider.resize(60, 20);
    slider.m_dMin = 0;
    slider.m_dLimit = 50;
    slider.m_dMax = 100;
    slider.m_dValue = 80;
    slider.UpdateLayout();
    const QImage picture = slider.grab().toImage();
    const QRgb white = qRgb(255, 255, 255), light = qRgb(227, 227, 227), grey = qRgb(160, 160, 160),
               dark = qRgb(105, 105, 105), green = qRgb(0, 255, 0);
    struct Pixel {
        int x, y;
        QRgb colour;
    };
    const Pixel pixels[] = {
        // Outer bevel: white top and left, dark bottom and right, light and grey inside them.
        {0, 0, white},
        {0, 10, white},
        {59, 0, white},
        {0, 19, dark},
        {10, 19, dark},
        {59, 10, dark},
        {1, 1, light},
        {1, 10, light},
        {10, 1, light},
        {58, 1, light},
        {1, 18, grey},
        {10, 18, grey},
        {58, 10, grey},
        {58, 18, grey},
        // Inner bevel, sunk: grey and dark top and left, white and light bottom and right.
        {2, 2, grey},
        {2, 10, grey},
        {10, 2, grey},
        {57, 2, grey},
        {2, 17, grey},
        {3, 3, dark},
        {3, 10, dark},
        {10, 3, dark},
        {3, 16, dark},
        {57, 17, white},
        {10, 17, white},
        {57, 10, white},
        {56, 16, light},
        {10, 16, light},
        {56, 10, light},
        {55, 16, light},
        // The track: green up to the limit, white beyond.
        {4, 4, green},
        {29, 15, green},
        {30, 4, white},
        {55, 15, white},
        // The thumb: white, light, green face, grey, dark from left to right; white and light on top.
        {42, 10, white},
        {43, 10, light},
        {44, 10, green},
        {46, 17, green},
        {47, 10, grey},
        {48, 10, dark},
        {45, 0, white},
        {45, 1, light},
        {45, 18, grey},
        {48, 19, dark}};
    for (const Pixel& p : pixels)
        EXPECT_EQ(picture.pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
}

} // namespace
