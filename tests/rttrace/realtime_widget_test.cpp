// The realtime windows on the offscreen platform: the shipped interface texts, the settings dialog's rules,
// the picture scrolling with new samples, and the cursors and the cursor window following the mouse.
#include "RealtimeFixture.h"
#include "common/ShippedTexts.h"

#include "model/FeedbackScaling.h"
#include "rttrace/CRealTimeCursorDlg.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/RtButtonPictures.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>
#include <filesystem>

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Drag(QWidget* w, QPoint from, QPoint to) {
    SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

QString Text(const QWidget* dlg, int id) {
    return GetDlgItemAs<QLabel>(dlg, id)->text();
}

// The smallest and largest x of the pixels of a colour inside a rectangle.
std::pair<int, int> ColumnsOf(const QImage& image, QColor colour, const QRect& area) {
    int lo = -1, hi = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixelColor(x, y) == colour) {
                if (lo < 0)
                    lo = x;
                hi = x;
                break;
            }
    return {lo, hi};
}

class RealtimeWidgets : public RealtimeFixture {};

TEST_F(RealtimeWidgets, ShippedInterfaceFilesApplyToTheRealDialogs) {
    EXPECT_EQ(CheckShippedInterfaceFiles(CRealtimeTraceDlg::IDD,
                                         [] { return std::make_unique<CRealtimeTraceDlg>(); }),
              "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CRealtimeTraceSettingDlg::IDD,
                                         [] { return std::make_unique<CRealtimeTraceSettingDlg>(); }),
              "");
    CRealtimeTraceDlg owner;
    EXPECT_EQ(
        CheckShippedInterfaceFiles(CRealTimeCursorDlg::IDD,
                                   [&] { return std::make_unique<CRealTimeCursorDlg>(&owner, nullptr); }),
        "");
}

// The Measurement group's column heads, row labels, readouts and colour buttons lie inside the group's
// frame, clear of its titled top line and its right edge, and clear of each other, in both languages.
TEST_F(RealtimeWidgets, MeasurementControlsLieInsideTheirGroupInBothLanguages) {
    for (const char* language : {"English", "Chinese"}) {
        SCOPED_TRACE(language);
        std::unique_ptr<ScopedUiDocuments> texts;
        ASSERT_NO_FATAL_FAILURE(UseShippedTexts(language, texts));
        CRealtimeTraceDlg dlg;
        dlg.EnsureInit();
        dlg.show();
        QApplication::processEvents();
        auto* group = dlg.itemAs<QGroupBox>(2237);
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->title().isEmpty());
        const QRect interior = group->contentsRect().translated(group->pos());
        std::vector<QWidget*> inside;
        for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != group && w->isVisibleTo(&dlg) && w->geometry().intersects(group->geometry()))
                inside.push_back(w);
        EXPECT_EQ(inside.size(), 9u + 3 + 4 + 2) << "readouts, column heads, row labels, colour buttons";
        for (QWidget* w : inside) {
            const auto* label = qobject_cast<QLabel*>(w);
            const QString name = label ? label->text() : QString::number(ControlId(w));
            EXPECT_TRUE(interior.contains(w->geometry()))
                << name.toStdString() << " at " << w->geometry().x() << "," << w->geometry().y() << " "
                << w->width() << "x" << w->height() << " outside the group's interior " << interior.x()
                << "," << interior.y() << " " << interior.width() << "x" << interior.height();
            if (label && !label->text().isEmpty()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << name.toStdString();
            }
            for (QWidget* other : inside) {
                if (other != w) {
                    EXPECT_FALSE(w->geometry().intersects(other->geometry())) << name.toStdString();
                }
            }
        }
    }
    g_strLanguage = "English";
}

TEST_F(RealtimeWidgets, RegistrationAttachesTheCommandThatOpensTheWindow) {
    EXPECT_TRUE(m_frame.HasCommand(32888));
    // Offline the scale reads fail without a message and the window stays without a cursor window.
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->parentWidget(), m_frame.FrameWindow());
    EXPECT_TRUE(m_messages.texts().empty());
    // The texts came from the interface file, the lists too.
    EXPECT_EQ(dlg->windowTitle(), "Realtime Trace");
    EXPECT_EQ(dlg->itemAs<QComboBox>(CRealtimeTraceDlg::IDC_TIME_SCALE)->currentText(), "1Sec");
    EXPECT_EQ(RtButtonPictures::BitmapOf(dlg->itemAs<QAbstractButton>(CRealtimeTraceDlg::IDC_START_STOP)),
              RtButtonPictures::kStart);
}

// The scheduler's realtime row calls the window's poll every fourth tick, only while the window is in the
// frame's slot and sampling is on: each poll begins with a read of the drive's write index.
TEST_F(RealtimeWidgets, TheRowPollsOnlyAnOpenWindowThatSamples) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    auto polls = [this] {
        int n = 0;
        for (const SimRequest& r : m_sim.log())
            n += r.function == 3 && r.address == RtRing::kWriteIndex;
        return n;
    };
    m_sim.clearLog();
    m_frame.Tick(12);
    EXPECT_EQ(polls(), 0) << "polled without the running flag";
    // Sampling holds the trace block; its reads go through that hold.
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::TraceBlock, DriveUsers::RealtimeTrace));
    g_bPollRealtimeTrace = 1;
    m_frame.Tick(12);
    EXPECT_EQ(polls(), 3) << "one poll in four ticks";
    dlg->close();
    ASSERT_EQ(m_frame.m_pRealtimeTraceDlg, nullptr);
    m_sim.clearLog();
    g_bPollRealtimeTrace = 1;
    m_frame.Tick(12);
    EXPECT_EQ(polls(), 0) << "polled a window that is gone";
    g_bPollRealtimeTrace = 0;
}

// Home and End move the picture with the thumb, and a click on the bar's ends pages as the arrows do.
TEST_F(RealtimeWidgets, HomeAndEndMoveThePicture) {
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    RealtimePictureModel& model = dlg->Picture()->Model();
    model.ResetData();
    for (long long n = 0; n < 5600; n += 50) {
        std::vector<float> v(50, 1.0f);
        std::vector<uint8_t> io(50, 0);
        model.AppendSamples(v.data(), io.data(), v.data(), io.data(), 50, n, 10);
    }
    auto* timeList = dlg->itemAs<QComboBox>(CRealtimeTraceDlg::IDC_TIME_SCALE);
    timeList->setCurrentIndex(timeList->findText("1Sec"));
    dlg->OnCbnSelchangeTimeScale();
    auto* scroll = dlg->itemAs<QScrollBar>(CRealtimeTraceDlg::IDC_SCROLL);
    ASSERT_EQ(scroll->value(), 50);
    const struct {
        QAbstractSlider::SliderAction action;
        int position;
    } steps[] = {{QAbstractSlider::SliderToMinimum, 0},
                 {QAbstractSlider::SliderToMaximum, 50},
                 {QAbstractSlider::SliderSingleStepSub, 49},
                 {QAbstractSlider::SliderToMinimum, 0}};
    for (const auto& step : steps) {
        scroll->triggerAction(step.action);
        EXPECT_EQ(scroll->value(), step.position) << step.action;
        EXPECT_EQ(model.Snapshot().timeTicks[0], step.position * 1000u) << step.action;
    }
}

TEST_F(RealtimeWidgets, TheScrollBarPagesThroughTheRecordedTime) {
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    RealtimePictureModel& model = dlg->Picture()->Model();
    model.ResetData();
    for (long long n = 0; n < 5600; n += 50) { // 56 s at 10 ms
        std::vector<float> v(50, 1.0f);
        std::vector<uint8_t> io(50, 0);
        model.AppendSamples(v.data(), io.data(), v.data(), io.data(), 50, n, 10);
    }
    auto* timeList = dlg->itemAs<QComboBox>(CRealtimeTraceDlg::IDC_TIME_SCALE);
    timeList->setCurrentIndex(timeList->findText("1Sec"));
    dlg->OnCbnSelchangeTimeScale(); // the page of the latest sample: 50 s .. 60 s
    auto* scroll = dlg->itemAs<QScrollBar>(CRealtimeTraceDlg::IDC_SCROLL);
    EXPECT_EQ(scroll->maximum(), 50);
    EXPECT_EQ(scroll->value(), 50);
    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd); // past the end: the range grows
    EXPECT_EQ(scroll->maximum(), 51);
    EXPECT_EQ(scroll->value(), 51);
    EXPECT_EQ(model.Snapshot().timeTicks[0], 51000u);
    scroll->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(scroll->value(), 50);
    EXPECT_EQ(model.Snapshot().timeTicks[10], 60000u);

    timeList->setCurrentIndex(timeList->findText("5Min"));
    dlg->OnCbnSelchangeTimeScale(); // 0 .. 50 min: the whole recording on the first page
    EXPECT_EQ(scroll->maximum(), 0);
    EXPECT_EQ(model.Snapshot().timeTicks[10], 3000000u);
}

class SettingsDialog : public RealtimeFixture {
protected:
    std::unique_ptr<CRealtimeTraceSettingDlg> Make(int level) {
        g_nUserLevel = level;
        auto dlg = std::make_unique<CRealtimeTraceSettingDlg>();
        dlg->m_nData1Addr = 0x01;
        dlg->m_nData2Addr = 0x0F;
        dlg->m_nIO1Addr = 0x4C;
        dlg->m_nIO2Addr = 0;
        EXPECT_TRUE(dlg->EnsureInit());
        return dlg;
    }
};

TEST_F(SettingsDialog, ListsOfferWhatTheUserLevelAllowsAndNoHighPrecisionSignals) {
    auto dlg = Make(0);
    // Level 0: no Role 1 or 2 signals; never a DataType 2 signal.
    EXPECT_EQ(dlg->m_cmbData1->itemText(0), "None");
    EXPECT_EQ(dlg->m_cmbData1->findData(0x08), -1);
    EXPECT_EQ(dlg->m_cmbData1->findData(0x81), -1);
    EXPECT_EQ(dlg->m_cmbData1->count(), 8);
    EXPECT_EQ(dlg->m_cmbData1->currentIndex(), dlg->m_cmbData1->findData(0x01));
    EXPECT_EQ(dlg->m_cmbData2->currentIndex(), -1); // 0x0F needs level 2
    EXPECT_EQ(dlg->m_cmbIO1->currentIndex(), -1);
    EXPECT_EQ(dlg->m_cmbIO2->currentIndex(), 0); // "None" has address 0

    dlg = Make(2);
    EXPECT_EQ(dlg->m_cmbData1->count(), 16);
    EXPECT_EQ(dlg->m_cmbData2->currentText(), "q-Axis Current Reference");
    EXPECT_EQ(dlg->m_cmbIO1->currentText(), "Regenerative Transistor ON");
}

TEST_F(SettingsDialog, OkRefusesWhatCannotBeSampled) {
    auto dlg = Make(0);
    dlg->OnBnClickedOk(); // Data2 has no selection
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"请选择Data2采样数据!"});
    EXPECT_EQ(dlg->result(), 0);

    m_messages.clear();
    dlg->m_cmbData1->setCurrentIndex(0); // the no-signal choice
    dlg->OnBnClickedOk();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"请选择Data1采样数据!"});

    m_messages.clear();
    dlg->m_cmbData1->setCurrentIndex(1);
    dlg->m_cmbData2->setCurrentIndex(2);
    dlg->m_editPeriod->setText("0");
    dlg->OnBnClickedOk();
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The sample period must lie between 1 and 8191 ms!"});

    // Recording on, then off and on again: the folder is gone and must be given.
    m_messages.clear();
    dlg->m_editPeriod->setText("10");
    dlg->OnBnClickedNoSave();
    dlg->m_stcSaveDir->setText("/tmp");
    dlg->OnBnClickedNoSave();
    EXPECT_EQ(dlg->m_stcSaveDir->text(), "");
    EXPECT_FALSE(dlg->m_btnBrowse->isEnabled());
    dlg->OnBnClickedNoSave();
    EXPECT_TRUE(dlg->m_btnBrowse->isEnabled());
    dlg->OnBnClickedOk();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"请设定文件存储路径!"});

    // The folder picker fills the folder; then OK takes everything.
    m_messages.clear();
    m_answer = [](QDialog& d) {
        auto* picker = dynamic_cast<QFileDialog*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->selectFile("/tmp");
        return int(QDialog::Accepted);
    };
    dlg->OnBnClickedBrowse();
    EXPECT_EQ(dlg->m_stcSaveDir->text(), "/tmp");
    dlg->m_cmbIO1->setCurrentIndex(-1);
    dlg->OnBnClickedOk();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_nData1Addr, dlg->m_cmbData1->itemData(1).toInt());
    EXPECT_EQ(dlg->m_nIO1Addr, 0);
    EXPECT_TRUE(dlg->m_bSaveToFile);
    EXPECT_EQ(dlg->m_strSaveDir, "/tmp");
}

TEST_F(SettingsDialog, PeriodArrowsStepByTwoAndStopAtTen) {
    auto dlg = Make(0);
    const struct { int from, delta, to; } cases[] = {{10, -1, 12}, {10, 1, 10}, {11, 1, 10}, {20, 1, 18}};
    for (const auto& c : cases) {
        dlg->m_nSamplePeriod = c.from;
        dlg->m_editPeriod->setText("typed");
        dlg->OnDeltaposSpin(c.delta);
        EXPECT_EQ(dlg->m_nSamplePeriod, c.to);
        EXPECT_EQ(dlg->m_editPeriod->text(), QString::number(c.to));
    }
    dlg->m_sliderRedraw->setValue(7);
    EXPECT_EQ(dlg->m_nRedrawInterval, 7);
    EXPECT_EQ(dlg->m_stcRedrawInterval->text(), "7");
}

TEST_F(RealtimeWidgets, ThePictureScrollsWithNewSamples) {
    CRealtimeTracePicture picture;
    picture.resize(541, 466);
    picture.CalcLayout();
    RealtimePictureModel& model = picture.Model();
    model.ResetData();
    model.SetRunning(true);
    // Inside the plot, clear of the value axes and their tick marks.
    const QRect plot(60 + 6, 30, 541 - 120 - 12, 466 - 110);
    long long count = 0;
    auto sampleUntil = [&](long long ms) {
        for (; count * 10 < ms; count += 4) {
            float v[4], w[4];
            uint8_t io[4] = {0, 1, 0, 1};
            for (int i = 0; i < 4; ++i) {
                v[i] = 500 * std::sin((count + i) * 0.01f);
                w[i] = 100 * std::cos((count + i) * 0.01f); // Data2 apart from Data1
            }
            model.AppendSamples(v, io, w, io, 4, count, 10);
        }
        model.FollowTime(count * 10);
    };
    auto render = [&] {
        QImage image(picture.size(), QImage::Format_RGB32);
        QPainter p(&image);
        picture.Paint(p);
        return image;
    };
    const QColor red(255, 0, 0);

    sampleUntil(8000);
    const QImage first = render();
    auto [lo1, hi1] = ColumnsOf(first, red, plot);
    EXPECT_LE(lo1, plot.left() + 1);
    EXPECT_NEAR(hi1, 60 + 0.8 * 421, 3);
    EXPECT_EQ(model.Snapshot().timeTicks[0], 0u);

    sampleUntil(14000); // past the window's end: it moves on by whole divisions
    const QImage second = render();
    EXPECT_EQ(model.Snapshot().timeTicks[0], 6000u);
    EXPECT_EQ(model.Snapshot().timeTicks[10], 16000u);
    auto [lo2, hi2] = ColumnsOf(second, red, plot);
    EXPECT_LE(lo2, plot.left() + 1); // the curve now fills the window from its left edge
    EXPECT_NEAR(hi2, 60 + 0.8 * 421, 3);
    EXPECT_NE(first, second);
}

TEST_F(RealtimeWidgets, CursorsAndTheCursorWindowFollowTheMouse) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    CRealTimeCursorDlg* cursors = dlg->CursorWindow();
    ASSERT_NE(cursors, nullptr);
    EXPECT_FALSE(cursors->isVisible());
    CRealtimeTracePicture* picture = dlg->Picture();
    const auto layout = picture->Model().Snapshot();
    const int x0 = layout.gridX[0], x10 = layout.gridX[10];

    dlg->OnBnClickedCursor();
    EXPECT_TRUE(cursors->isVisible());
    EXPECT_TRUE(picture->Model().CursorsShown());
    const QString timeA = Text(dlg, 1539);
    EXPECT_FALSE(timeA.isEmpty());
    EXPECT_FALSE(Text(dlg, 1540).isEmpty());

    // Drag time cursor B to the middle of the plot: its readouts follow, A's stays.
    const int middle = (x0 + x10) / 2;
    Drag(picture, {layout.cursorBX, 100}, {middle, 120});
    EXPECT_EQ(picture->Model().Snapshot().cursorBX, middle);
    double ms = 0;
    PixelToValueX(x0, x10 - x0, 0, 10000, middle, &ms);
    EXPECT_EQ(Text(dlg, 1540).toStdString(), RtAxes::CursorTimeText(static_cast<int>(ms + 0.5)));
    EXPECT_EQ(Text(dlg, 1539), timeA);

    // Value cursors: the time readouts go, the value readouts come and follow a drag of A.
    cursors->itemAs<QRadioButton>(CRealTimeCursorDlg::IDC_VALUE_CURSORS)->click();
    EXPECT_EQ(cursors->m_nMode, 0);
    EXPECT_EQ(Text(dlg, 1539), "");
    const QString valueA = Text(dlg, 1542);
    EXPECT_FALSE(valueA.isEmpty());
    const int middleY = (layout.gridY[0] + layout.gridY[10]) / 2;
    Drag(picture, {200, layout.cursorAY}, {200, middleY});
    EXPECT_EQ(picture->Model().Snapshot().cursorAY, middleY);
    double value = 0;
    PixelToValueY(layout.gridY[0], layout.gridY[10] - layout.gridY[0], 0, 10, middleY, &value);
    EXPECT_EQ(Text(dlg, 1542).toStdString(), RtAxes::ValueText(value));
    EXPECT_NE(Text(dlg, 1542), valueA);

    // A second press of the cursor button empties A and B and keeps B - A.
    const QString diff = Text(dlg, 1544);
    dlg->OnBnClickedCursor();
    EXPECT_EQ(Text(dlg, 1542), "");
    EXPECT_EQ(Text(dlg, 1543), "");
    EXPECT_EQ(Text(dlg, 1544), diff);

    // Closing the cursor window hides it, switches the cursors off and empties every readout.
    cursors->close();
    EXPECT_FALSE(cursors->isVisible());
    EXPECT_FALSE(picture->Model().CursorsShown());
    for (int id = 1539; id <= 1547; ++id)
        EXPECT_EQ(Text(dlg, id), "") << id;
    EXPECT_EQ(dlg->CursorWindow(), cursors); // kept, with its mode
    EXPECT_EQ(cursors->m_nMode, 0);
}

// Samples the simulated drive for 10 s of drive time, stops, shows the cursors and saves the window as a
// picture to look at (rttrace_window.png in the test pictures' temporary folder).
TEST_F(RealtimeWidgets, RendersARecordedWindow) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    CRealtimeTraceDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    RealtimeChoice choice;
    ASSERT_EQ(Choose(dlg, choice), QDialog::Accepted);
    dlg->OnBnClickedStartStop();
    for (int poll = 0; poll < 20; ++poll) {
        m_capture->advance(Drive(), 50);
        m_frame.Poll();
    }
    dlg->OnBnClickedStartStop();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(dlg->itemAs<QScrollBar>(CRealtimeTraceDlg::IDC_SCROLL)->value(), 0); // 10 s fill the window
    dlg->OnBnClickedCursor();
    QApplication::processEvents();
    const QImage image = dlg->grab().toImage();
    const std::string path = TestPicturePath("rttrace_window.png");
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    // Both curves and both IO traces are on it.
    QImage plot = dlg->Picture()->grab().toImage();
    const QRect inside(61, 31, plot.width() - 122, plot.height() - 112);
    for (QColor c : {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 128, 192), QColor(255, 255, 255)})
        EXPECT_NE(ColumnsOf(plot, c, inside).first, -1) << c.name().toStdString();

    // Zoomed into the middle of the plot (build/tests/rttrace_zoom.png): the zoom frame with its own axes.
    dlg->CursorWindow()->close();
    dlg->OnBnClickedZoom();
    const auto layout = dlg->Picture()->Model().Snapshot();
    Drag(dlg->Picture(), {layout.gridX[3], layout.gridY[2]}, {layout.gridX[6], layout.gridY[6]});
    EXPECT_GE(dlg->Picture()->Model().Snapshot().zoomTime.size(),
              4u); // about 3 s .. 6 s: whole seconds inside
    const QImage zoomed = dlg->Picture()->grab().toImage();
    EXPECT_TRUE(zoomed.save(QString::fromStdString(TestPicturePath("rttrace_zoom.png"))));
    EXPECT_NE(ColumnsOf(zoomed, QColor(255, 0, 0), inside).first, -1);
    EXPECT_EQ(ColumnsOf(zoomed, QColor(0, 128, 192), inside).first, -1); // no IO traces when zoomed
}

} // namespace
