// The vibration control dialogs as widgets: the shipped interface files apply to every one of them in both
// languages; the digit displays show what their values give.
#include "common/LanguageCheck.h"
#include "common/ShippedTexts.h"
#include "tuning/CAutoTuningDlg.h"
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

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>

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
}

// Input takes only a residual frequency the drive takes; nothing measured, or one outside 1.0..100.0 Hz, is
// said in the interface's language and leaves the frequency to set and the buttons as they were.
TEST_F(Fixture, VibrationSuppressionInputRefusesWhatTheDriveCannotTake) {
    const struct {
        const char* language;
        int residual;
        int taken; // 0: refused
        const char* message;
    } cases[] = {
        {"English", 0, 0,
         "No residual vibration frequency has been measured, so there is nothing to input. Measure the "
         "vibration first, or set the frequency with the arrow buttons."},
        {"English", 9, 0,
         "The measured residual vibration frequency 0.9Hz is not from 1.0 to 100.0 Hz, so it cannot be "
         "input. "
         "Set the frequency with the arrow buttons."},
        {"English", 1001, 0,
         "The measured residual vibration frequency 100.1Hz is not from 1.0 to 100.0 Hz, so it cannot be "
         "input. Set the frequency with the arrow buttons."},
        {"Chinese", 5000, 0,
         "测得的残留振动频率 500.0Hz 不在 1.0 到 100.0 Hz 之间，无法输入。请用上下按钮设定频率。"},
        {"Chinese", 0, 0, "尚未测得残留振动频率，无法输入。请先使设备振动并测量，或用上下按钮设定频率。"},
        {"English", 10, 10, ""},
        {"English", 1000, 1000, ""},
    };
    for (const auto& c : cases) {
        g_strLanguage = c.language;
        CVibSuppressionDlg dlg;
        dlg.m_nSetFrequency = 500;
        dlg.EnableItem(CVibSuppressionDlg::IDC_RESET, false); // as the opening leaves it
        dlg.m_nResidualFrequency = c.residual;
        m_messages.clear();
        dlg.OnInput();
        EXPECT_EQ(dlg.m_nSetFrequency, c.taken ? c.taken : 500) << c.residual;
        EXPECT_EQ(dlg.IsItemEnabled(CVibSuppressionDlg::IDC_INPUT), c.taken == 0) << c.residual;
        EXPECT_EQ(dlg.IsItemEnabled(CVibSuppressionDlg::IDC_RESET), c.taken != 0) << c.residual;
        EXPECT_EQ(m_messages.texts(),
                  c.taken ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.residual;
    }
}

// The refusals of typed and measured values in tuning and vibration control, walked in both languages: each
// says something, the Chinese text has no English word but ids and units, the English one no Chinese.
TEST_F(Fixture, RefusalTextsSpeakTheInterfacesLanguage) {
    const struct {
        const char* name;
        std::function<void()> refuse; // one refusal, before any exchange
    } refusals[] = {
        {"nothing measured",
         [] {
             CVibSuppressionDlg d;
             d.OnInput();
         }},
        {"residual beyond 100 Hz",
         [] {
             CVibSuppressionDlg d;
             d.m_nResidualFrequency = 5000;
             d.OnInput();
         }},
        {"notch frequency below 50 Hz",
         [] {
             CEasyFFT2Dlg d;
             d.m_nNewFrequency = 20;
             d.OnWriting();
         }},
        {"amplitude beyond 800",
         [] {
             CEasyFFTDlg d(1);
             d.SetItemText(CEasyFFTDlg::IDC_AMPLITUDE, "5000");
             d.OnRun();
         }},
        {"distance beyond 99990",
         [] {
             CAutoTuningDlg d;
             d.SetItemText(CAutoTuningDlg::IDC_DISTANCE, "100000");
             d.OnNext();
         }},
        {"distance without a ratio",
         [] {
             CAutoTuningDlg d;
             d.m_nEncoderScale = 1 << 23;
             d.SetItemText(CAutoTuningDlg::IDC_DISTANCE, "3000");
             d.OnNext();
         }},
    };
    for (const auto& r : refusals) {
        for (const char* language : {"Chinese", "English"}) {
            g_strLanguage = language;
            m_messages.clear();
            r.refuse();
            ASSERT_EQ(m_messages.texts().size(), 1u) << r.name << " " << language;
            const std::string text = m_messages.texts()[0];
            // The unit and the function's name are no English words.
            EXPECT_EQ(ForeignPart(text, g_strLanguage == "Chinese", {"Hz", "Easy FFT"}), "") << r.name;
        }
    }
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

// A pixel of the custom tuning animation's key colour, or a blend of it, would show as a magenta square.
bool Magenta(QRgb c) {
    return qRed(c) > 160 && qBlue(c) > 160 && qGreen(c) < 100;
}

// The animation steps round its strip; a strip without a whole frame stays on frame 0 rather than divide
// by its zero frames.
TEST(CustomTuningAnimation, StepsRoundItsStripAndStaysOnAStripWithoutFrames) {
    const struct {
        int frame, count, next;
    } cases[] = {{0, 8, 1}, {6, 8, 7}, {7, 8, 0}, {0, 1, 0}, {3, 0, 0}, {0, 0, 0}, {2, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TuningPictures::NextStripFrame(c.frame, c.count), c.next) << c.frame << " of " << c.count;
    EXPECT_EQ(TuningPictures::StripFrameCount(394, 10000), 0); // wider than the strip: no whole frame
}

TEST_F(Fixture, CustomTuningShowsTheAnimationWithoutItsKeyColour) {
    const int frames = TuningPictures::StripFrameCount(394, 32);
    ASSERT_EQ(frames, 8);
    for (int f = 0; f < frames; ++f) {
        const QImage frame = TuningPictures::StripFrame(394, f, 32, TuningPictures::kAnimationKey)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        int wheel = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb c = frame.pixel(x, y);
                EXPECT_FALSE(qAlpha(c) != 0 && Magenta(c)) << "frame " << f << " at " << x << "," << y;
                wheel += qAlpha(c) != 0;
            }
        EXPECT_GT(wheel, 50) << "the wheel of frame " << f << " is drawn";
    }
    for (int mode : {0, 2}) {
        CCustomTuningDlg dlg;
        dlg.m_nTuningMode = mode;
        dlg.EnsureInit();
        dlg.show();
        QApplication::processEvents();
        const QImage shot = dlg.grab().toImage();
        int magenta = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                magenta += Magenta(shot.pixel(x, y));
        EXPECT_EQ(magenta, 0) << "mode " << mode;
    }
}

// The flow pictures hold each text inside its box, and lie in the dialog clear of its controls.
TEST_F(Fixture, CustomTuningFlowPicturesHoldTheirTexts) {
    const QFontMetrics fm(TuningPictures::FlowBoxFont());
    for (int id : {374, 375}) {
        SCOPED_TRACE(id);
        const QRect picture(QPoint(0, 0), TuningPictures::BitmapSize(id));
        const std::vector<TuningPictures::FlowBox> boxes = TuningPictures::FlowBoxes(id);
        ASSERT_GE(boxes.size(), 2u);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const QRect box = boxes[i].rect;
            EXPECT_TRUE(picture.contains(box)) << i;
            const QRect need = fm.boundingRect(box.adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap,
                                               boxes[i].text);
            EXPECT_TRUE(box.adjusted(1, 1, -1, -1).contains(need)) << boxes[i].text.toStdString();
            if (i > 0) {
                EXPECT_GE(box.top() - boxes[i - 1].rect.bottom(), 10) << "room for the arrow above box " << i;
            }
        }
        CCustomTuningDlg dlg;
        dlg.m_nTuningMode = id == 374 ? 0 : 2;
        dlg.EnsureInit();
        const QRect placed = picture.translated(dlg.Item(CCustomTuningDlg::IDC_FLOW)->pos());
        for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isHidden() && ControlId(w) != CCustomTuningDlg::IDC_FLOW) {
                EXPECT_FALSE(placed.intersects(w->geometry())) << "control " << ControlId(w);
            }
        }
    }
}

// The gain switching picture is blank wherever the dialog places a label or a field over it: no curve or
// guide line runs through "Waiting time", "Switch time" or the gains, in either language.
TEST_F(Fixture, GainSwitchingPictureLeavesTheControlsOverItClear) {
    const QImage picture = TuningPictures::Bitmap(354).toImage();
    ASSERT_FALSE(picture.isNull());
    for (const char* language : {"English", "Chinese"}) {
        SCOPED_TRACE(language);
        std::unique_ptr<ScopedUiDocuments> texts;
        ASSERT_NO_FATAL_FAILURE(UseShippedTexts(language, texts));
        CGainSwitchDlg dlg;
        dlg.EnsureInit();
        const QPoint origin = dlg.Item(CGainSwitchDlg::IDC_PICTURE)->pos();
        int checked = 0;
        for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isHidden() || qobject_cast<QGroupBox*>(w))
                continue;
            const QRect under = w->geometry().translated(-origin).intersected(picture.rect());
            if (under.isEmpty())
                continue;
            ++checked;
            int marked = 0;
            for (int y = under.top(); y <= under.bottom(); ++y)
                for (int x = under.left(); x <= under.right(); ++x)
                    marked += picture.pixel(x, y) != qRgb(255, 255, 255);
            const auto* label = qobject_cast<QLabel*>(w);
            EXPECT_EQ(marked, 0) << (label ? label->text().toStdString() : std::to_string(ControlId(w)));
        }
        EXPECT_GE(checked, 8) << "the time fields, their labels and the running gain lie over the picture";
    }
    g_strLanguage = "English";
}

} // namespace
