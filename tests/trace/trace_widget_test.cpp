// The trace dialog and its windows offscreen, without a drive: the shipped interface files, the picture's
// colours, the measurement cursors under the mouse, zoom, the channel pages, the time window, the history
// window and the Trace command with its scheduler row.
#include "common/CommaLocale.h"
#include "common/TestPaths.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveOwner.h"
#include "shell/ListGridLines.h"
#include "shell/PendingStops.h"
#include "trace/CSubDataDlg.h"
#include "trace/CSubIODlg.h"
#include "trace/CSubTriggerDlg.h"
#include "trace/CTraceDlg.h"
#include "trace/CTraceHistoryDlg.h"
#include "trace/CTraceMeasureDlg.h"
#include "trace/CTraceMeasureHDlg.h"
#include "trace/CTraceMeasureVDlg.h"
#include "trace/CTracePicture.h"
#include "trace/CTraceSettingDlg.h"
#include "trace/FakeFrame.h"
#include "trace/TraceCommands.h"
#include "trace/TraceDefinitions.h"
#include "trace/TraceFile.h"
#include "trace/TraceFixture.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QImage Render(CTracePicture& pic) {
    QImage image(pic.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    pic.Render(painter);
    return image;
}

int CountColour(const QImage& image, const QColor& colour, QRect area = {}) {
    if (area.isNull())
        area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

class TraceWidgetTest : public TraceFixture {
protected:
    void SetUp() override {
        g_bOnlineMode = 0;
        TraceFixture::SetUp();
    }

    // An offline trace dialog, initialised, showing a capture of a sine on Data1 and Data2 and square
    // waves on IO1 and IO2, as a restored history entry would.
    std::unique_ptr<CTraceDlg> DialogWithCapture() {
        auto dlg = std::make_unique<CTraceDlg>();
        dlg->EnsureInit();
        TraceCaptureData capture;
        capture.stamp = "240506 12:30:00";
        for (int i = 0; i < 1000; ++i) {
            capture.data[0].push_back(static_cast<int>(1000 * std::sin(i / 100.0)));
            capture.data[1].push_back(static_cast<int>(50 * std::cos(i / 60.0)));
            capture.io[0].push_back((i / 100) % 2);
            capture.io[1].push_back((i / 170) % 2);
        }
        TraceSettings s;
        s.TraceData1 = 0x01;
        s.TraceData2 = 0x03;
        s.TraceIO1 = 0x29;
        s.TraceIO2 = 0x22;
        dlg->m_settings = s;
        dlg->m_vecData1 = capture.data[0];
        dlg->m_vecData2 = capture.data[1];
        dlg->m_vecIO1 = capture.io[0];
        dlg->m_vecIO2 = capture.io[1];
        dlg->m_strStamp = capture.stamp;
        dlg->AppendHistory();
        dlg->OnRestoreHistory(0);
        dlg->show();
        return dlg;
    }
};

} // namespace

TEST_F(TraceWidgetTest, ShippedInterfaceFilesApplyToEveryTraceDialog) {
    EXPECT_EQ(CheckShippedInterfaceFiles(CTraceDlg::IDD, [] { return std::make_unique<CTraceDlg>(); }), "");
    EXPECT_EQ(
        CheckShippedInterfaceFiles(CSubTriggerDlg::IDD, [] { return std::make_unique<CSubTriggerDlg>(); }),
        "");
    EXPECT_EQ(CheckShippedInterfaceFiles(
                  CTraceSettingDlg::IDD, [] { return std::make_unique<CTraceSettingDlg>(); },
                  SpecialUse::IndexMaps),
              "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CTraceMeasureDlg::IDD,
                                         [] { return std::make_unique<CTraceMeasureDlg>(); }),
              "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CTraceHistoryDlg::IDD,
                                         [] { return std::make_unique<CTraceHistoryDlg>(); }),
              "");
}

TEST_F(TraceWidgetTest, OpeningShowsTheTextsAndKeepsStartForConfirmedSettings) {
    auto dlg = std::make_unique<CTraceDlg>();
    ASSERT_TRUE(dlg->EnsureInit());
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(dlg->windowTitle(), "Trace");
    EXPECT_EQ(dlg->m_pTabWnd->tabText(0), "Trigger Setting");
    auto* mode = GetDlgItemAs<QComboBox>(dlg.get(), CTraceDlg::IDC_MODE);
    EXPECT_EQ(mode->count(), 2);
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_FALSE(GetDlgItemAs<QPushButton>(dlg.get(), CTraceDlg::IDC_START)->isEnabled());
    EXPECT_FALSE(GetDlgItemAs<QPushButton>(dlg.get(), CTraceDlg::IDC_SETTINGS)->isEnabled()) << "offline";
    EXPECT_FALSE(GetDlgItemAs<QPushButton>(dlg.get(), CTraceDlg::IDC_SAVE)->isEnabled()) << "offline";
    EXPECT_TRUE(GetDlgItemAs<QPushButton>(dlg.get(), CTraceDlg::IDC_OPEN)->isEnabled());
    // No channel in use: every Display/Hidden pair is disabled with Display chosen.
    auto* display = GetDlgItemAs<QRadioButton>(dlg->m_pDataPage, 1392);
    EXPECT_FALSE(display->isEnabled());
    EXPECT_TRUE(display->isChecked());
    EXPECT_EQ(dlg->m_pTriggerPage->m_list->topLevelItem(0)->text(1), "No Trigger");
    EXPECT_EQ(dlg->m_pTriggerPage->m_stcCondition->text(), "Trigger A");
}

TEST_F(TraceWidgetTest, PictureDrawsEachVisibleChannelInItsColour) {
    auto dlg = DialogWithCapture();
    CTracePicture& pic = *dlg->m_pPicture;
    const QRect plot(pic.m_rcPlot.left + 1, pic.m_rcPlot.top + 1, pic.m_rcPlot.width() - 2,
                     pic.m_rcPlot.height() - 2);
    QImage image = Render(pic);
    EXPECT_GT(CountColour(image, QColor(255, 0, 0), plot), 300) << "Data1";
    EXPECT_GT(CountColour(image, QColor(0, 255, 0), plot), 300) << "Data2";
    EXPECT_GT(CountColour(image, QColor(255, 255, 0), plot), 300) << "IO1";
    EXPECT_GT(CountColour(image, QColor(0, 255, 255), plot), 300) << "IO2";
    EXPECT_EQ(CountColour(image, QColor(0, 128, 192), plot), 0) << "Data3 is off";

    // Hidden on the data page takes Data2's curve away; its bar stays.
    GetDlgItemAs<QRadioButton>(dlg->m_pDataPage, 1393)->click();
    EXPECT_EQ(pic.m_bVisible[1], 0);
    EXPECT_TRUE(GetDlgItemAs<QRadioButton>(dlg->m_pDataPage, 1389)->isChecked()) << "Data1 keeps its mark";
    image = Render(pic);
    EXPECT_EQ(CountColour(image, QColor(0, 255, 0), plot), 0);
    EXPECT_GT(CountColour(image, QColor(0, 255, 0)), 100) << "bar, scale and name stay";
    GetDlgItemAs<QRadioButton>(dlg->m_pDataPage, 1392)->click();
    EXPECT_GT(CountColour(Render(pic), QColor(0, 255, 0), plot), 300);

    // An IO trace moved off the grid disappears with its marker.
    dlg->OnIOSelect(2);
    for (int i = 0; i < 6; ++i)
        dlg->OnIOUp();
    EXPECT_EQ(pic.m_nIOBase[1], -1);
    EXPECT_EQ(CountColour(Render(pic), QColor(0, 255, 255), plot), 0);
}

TEST_F(TraceWidgetTest, CursorsFollowTheMouseAndTheReadoutsFollowTheCursors) {
    // The readouts are numbers with a point also where the locale's decimal is a comma.
    const ScopedCommaLocale comma;
    ASSERT_TRUE(comma.ok());
    auto dlg = DialogWithCapture();
    CTracePicture& pic = *dlg->m_pPicture;
    CTraceMeasureDlg& measure = *dlg->m_pMeasureDlg;
    EXPECT_EQ(measure.windowTitle(), "Measure");
    dlg->OnMeasure();
    ASSERT_TRUE(measure.isVisible());
    EXPECT_FALSE(GetDlgItem(dlg.get(), CTraceDlg::IDC_ZOOM)->isEnabled());
    EXPECT_TRUE(measure.m_pTimePage->readout(1, 0)->text().isEmpty()) << "empty until a cursor moves";

    const int a = pic.m_nCursor[TracePictureModel::kTimeA];
    const int y = (pic.m_rcPlot.top + pic.m_rcPlot.bottom) / 2;
    const QPoint to(pic.m_rcPlot.left + 100, y);
    QTest::mousePress(&pic, Qt::LeftButton, {}, QPoint(a + 3, y));
    QTest::mouseMove(&pic, to);
    QTest::mouseRelease(&pic, Qt::LeftButton, {}, to);
    EXPECT_EQ(pic.m_nCursor[TracePictureModel::kTimeA], to.x());
    const auto [tA, tB] = pic.TimeReadout();
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(measure.m_pTimePage->readout(row, 0)->text(), QString::asprintf("%.3f", tA));
        EXPECT_EQ(measure.m_pTimePage->readout(row, 2)->text(), QString::asprintf("%.3f", tB - tA));
        EXPECT_FALSE(measure.m_pTimePage->readout(row, 0)->text().contains(','));
        EXPECT_TRUE(measure.m_pTimePage->readout(row, 0)->text().contains('.'));
    }
    // The cursor is drawn where it now stands.
    const QImage image = Render(pic);
    EXPECT_GT(
        CountColour(image, QColor(255, 255, 0), QRect(to.x(), pic.m_rcPlot.top, 1, pic.m_rcPlot.height())),
        pic.m_rcPlot.height() / 2);

    // The level page brings the level cursors; their readouts are per channel and in its unit.
    measure.m_pTabWnd->setCurrentIndex(1);
    EXPECT_EQ(pic.m_bLevelCursor, 1);
    const int levelB = pic.m_nCursor[TracePictureModel::kLevelB];
    const int x = (pic.m_rcPlot.left + pic.m_rcPlot.right) / 2;
    QTest::mousePress(&pic, Qt::LeftButton, {}, QPoint(x, levelB));
    QTest::mouseMove(&pic, QPoint(x, levelB - 30));
    QTest::mouseRelease(&pic, Qt::LeftButton, {}, QPoint(x, levelB - 30));
    const auto [vA, vB] = pic.LevelReadout(1);
    EXPECT_EQ(measure.m_pLevelPage->readout(1, 1)->text(), QString::asprintf("%.3f", vB));
    EXPECT_EQ(measure.m_pLevelPage->readout(1, 2)->text(), QString::asprintf("%.3f", vB - vA));
    EXPECT_FALSE(measure.m_pLevelPage->readout(1, 1)->text().contains(','));
    EXPECT_EQ(GetDlgItemAs<QLabel>(measure.m_pLevelPage, 1586)->text(), "min-1");

    // Closing the window removes the cursors and gives zoom back.
    measure.close();
    EXPECT_FALSE(measure.isVisible());
    EXPECT_EQ(pic.m_nMode, TracePictureModel::kModeNone);
    EXPECT_TRUE(GetDlgItem(dlg.get(), CTraceDlg::IDC_ZOOM)->isEnabled());
    EXPECT_FALSE(pic.cursorsShown());
}

TEST_F(TraceWidgetTest, ZoomRectangleZoomsInAndZoomResetZoomsOut) {
    auto dlg = DialogWithCapture();
    CTracePicture& pic = *dlg->m_pPicture;
    auto* scroll = GetDlgItemAs<QScrollBar>(dlg.get(), CTraceDlg::IDC_SCROLL);
    dlg->OnZoom();
    EXPECT_FALSE(scroll->isEnabled());
    const QPoint from(static_cast<int>(pic.m_gridX[2]), static_cast<int>(pic.m_gridY[2]));
    const QPoint to(static_cast<int>(pic.m_gridX[6]), static_cast<int>(pic.m_gridY[8]));
    QTest::mousePress(&pic, Qt::LeftButton, {}, from);
    QTest::mouseMove(&pic, to);
    EXPECT_TRUE(pic.rubberBandShown());
    QTest::mouseRelease(&pic, Qt::LeftButton, {}, to);
    ASSERT_TRUE(pic.zoomedView());
    const std::vector<double> full = pic.m_vecTimeTicks;
    EXPECT_NEAR(pic.m_vecZoomTimeTicks.front(), full[2], 0.5);
    EXPECT_NEAR(pic.m_vecZoomTimeTicks.back(), full[6], 0.5);
    const double before = pic.m_vecZoomTimeTicks.back() - pic.m_vecZoomTimeTicks.front();
    EXPECT_LT(before, full.back() - full.front());

    dlg->OnZoomReset();
    EXPECT_FALSE(pic.zoomedView());
    EXPECT_TRUE(pic.m_vecZoomTimeTicks.empty());
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_EQ(pic.m_nMode, TracePictureModel::kModeNone);
}

TEST_F(TraceWidgetTest, AFileLoadShowsEveryChannelAndTheRadiosSaySo) {
    auto dlg = DialogWithCapture();
    CTracePicture& pic = *dlg->m_pPicture;
    auto* scroll = GetDlgItemAs<QScrollBar>(dlg.get(), CTraceDlg::IDC_SCROLL);
    // The file: what the dialog shows, written for the drive model the dialog works with.
    QTemporaryDir dir;
    const QString path = dir.filePath("shown.std");
    TraceFileContent content;
    content.dateTime = "202405061230";
    content.servoId = g_nServoId;
    content.colors = dlg->m_colors;
    content.settings = dlg->m_settings;
    content.data = pic.m_vecValues;
    content.io = pic.m_vecIO;
    std::string err;
    ASSERT_TRUE(WriteTraceFile(path.toStdString(), content, err)) << err;
    m_answer = [path](QDialog& d) {
        auto* f = qobject_cast<QFileDialog*>(&d);
        if (!f)
            return int(QDialog::Rejected);
        f->selectFile(path);
        return int(QDialog::Accepted);
    };
    // Hidden radios of Data2 and IO1 chosen, and a zoom started (which locks the time scroll bar): the
    // loaded trace is drawn whole, the radios show Display, the scroll bar works.
    struct Pair {
        QWidget* page;
        int display, hidden, pictureChannel;
    };
    const Pair pairs[] = {{dlg->m_pDataPage, 1392, 1393, 1}, {dlg->m_pIOPage, 1398, 1399, 3}};
    for (const Pair& p : pairs) {
        GetDlgItemAs<QRadioButton>(p.page, p.hidden)->click();
        EXPECT_EQ(pic.m_bVisible[p.pictureChannel], 0);
    }
    dlg->OnZoom();
    ASSERT_FALSE(scroll->isEnabled());
    dlg->OnOpenTraceFile();
    EXPECT_TRUE(m_messages.texts().empty());
    for (const Pair& p : pairs) {
        EXPECT_EQ(pic.m_bVisible[p.pictureChannel], 1);
        EXPECT_TRUE(GetDlgItemAs<QRadioButton>(p.page, p.display)->isChecked()) << p.display;
        EXPECT_FALSE(GetDlgItemAs<QRadioButton>(p.page, p.hidden)->isChecked()) << p.hidden;
    }
    EXPECT_FALSE(pic.zoomedView());
    EXPECT_TRUE(scroll->isEnabled());
    // AUTO ends a zoom the same way.
    dlg->OnZoom();
    ASSERT_FALSE(scroll->isEnabled());
    dlg->OnAuto(1);
    EXPECT_TRUE(scroll->isEnabled());
}

TEST_F(TraceWidgetTest, HandOverTheChannelBarsAndGridLinesInTheTriggerList) {
    auto dlg = DialogWithCapture();
    CTracePicture& pic = *dlg->m_pPicture;
    // A point inside the first bar's hit box, found by the picture's own test.
    QPoint onBar(-1, -1);
    for (int y = 0; y < pic.height() && onBar.x() < 0; ++y)
        for (int x = 0; x < pic.width() && onBar.x() < 0; ++x)
            if (pic.BarAt({x, y}) == 1)
                onBar = QPoint(x, y);
    ASSERT_GE(onBar.x(), 0);
    QTest::mouseMove(&pic, onBar);
    EXPECT_EQ(pic.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(pic.cursor().hotSpot(), QPoint(16, 9));
    EXPECT_EQ(pic.cursor().pixmap().size(), QSize(32, 32));
    QTest::mouseMove(&pic, QPoint(pic.width() / 2, pic.height() / 2));
    EXPECT_EQ(pic.cursor().shape(), Qt::ArrowCursor);

    QTreeWidget* list = dlg->m_pTriggerPage->m_list;
    EXPECT_TRUE(HasListGridLines(list));
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(TraceWidgetTest, TimeDivisionListAndScrollBarMoveTheWindowByDivisions) {
    // The list is written and read back as numbers: with a point, whatever the locale.
    const ScopedCommaLocale comma;
    ASSERT_TRUE(comma.ok());
    auto dlg = DialogWithCapture();
    auto* div = GetDlgItemAs<QComboBox>(dlg.get(), CTraceDlg::IDC_TIME_DIV);
    auto* scroll = GetDlgItemAs<QScrollBar>(dlg.get(), CTraceDlg::IDC_SCROLL);
    QStringList items;
    for (int i = 0; i < div->count(); ++i)
        items << div->itemText(i);
    EXPECT_EQ(items, (QStringList{"FULL", "11.250", "10.000", "8.750", "7.500", "6.250", "5.000", "3.750",
                                  "2.500", "1.250", "0.125"}));
    EXPECT_EQ(div->currentIndex(), 0);
    dlg->OnTimeDiv(1);
    EXPECT_EQ(scroll->maximum(), 2);
    scroll->setValue(2);
    EXPECT_DOUBLE_EQ(dlg->m_pPicture->m_vecTimeTicks.front(), 22.5);
    EXPECT_DOUBLE_EQ(dlg->m_pPicture->m_vecTimeTicks.back(), 135);
    dlg->OnTimeDiv(9);
    EXPECT_EQ(scroll->maximum(), 90);
    EXPECT_EQ(scroll->value(), 0);
    dlg->OnTimeDiv(0);
    EXPECT_EQ(scroll->maximum(), 0);
    EXPECT_DOUBLE_EQ(dlg->m_pPicture->m_vecTimeTicks.back(), 125);
}

TEST_F(TraceWidgetTest, ScaleCombosFollowTheStepAndAutoRestoresIt) {
    auto dlg = DialogWithCapture();
    CTracePicture& pic = *dlg->m_pPicture;
    auto* scale1 = GetDlgItemAs<QComboBox>(dlg.get(), CTraceDlg::IDC_SCALE1);
    EXPECT_EQ(scale1->count(), 13);
    EXPECT_EQ(scale1->currentText(), "500") << "a 1000 min-1 sine: step 500 per division";
    scale1->setCurrentIndex(3);
    dlg->OnScale(1);
    EXPECT_DOUBLE_EQ(pic.m_vecLevelTicks[0][1] - pic.m_vecLevelTicks[0][0], 10);
    dlg->OnAuto(1);
    EXPECT_EQ(scale1->currentText(), "500");
    EXPECT_DOUBLE_EQ(pic.m_vecLevelTicks[0][1] - pic.m_vecLevelTicks[0][0], 500);
    EXPECT_EQ(CTraceDlg::ScaleToComboIndex(10000), 13);
    EXPECT_EQ(CTraceDlg::ScaleToComboIndex(1000000), 15);
    EXPECT_EQ(CTraceDlg::ScaleToComboIndex(7), 15);
}

TEST_F(TraceWidgetTest, HistoryWindowDeletesTickedRowsAndRestoresADoubleClickedOne) {
    auto dlg = DialogWithCapture();
    for (int n = 2; n <= 5; ++n) {
        dlg->m_strStamp = "stamp" + std::to_string(n);
        dlg->m_settings.SamplingCycle = n;
        dlg->AppendHistory();
    }
    dlg->OnShowHistory();
    CTraceHistoryDlg& h = *dlg->m_pHistoryDlg;
    ASSERT_TRUE(h.isVisible());
    ASSERT_EQ(h.m_listHistory->topLevelItemCount(), 5);
    EXPECT_EQ(h.windowTitle(), "Trace History");

    // While a trace runs a tick is taken back and Delete refuses.
    g_bPollTrace = 1;
    h.m_listHistory->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(h.m_listHistory->topLevelItem(0)->checkState(0), Qt::Unchecked);
    h.OnDeleteChecked();
    h.OnListDblClk(1, 2);
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"Please stop tracing", "Please stop sampling first!"}));
    g_bPollTrace = 0;

    h.m_listHistory->topLevelItem(0)->setCheckState(0, Qt::Checked);
    h.m_listHistory->topLevelItem(2)->setCheckState(0, Qt::Checked);
    h.OnDeleteChecked();
    ASSERT_EQ(dlg->m_history.size(), 3);
    ASSERT_EQ(h.m_listHistory->topLevelItemCount(), 3);
    EXPECT_EQ(h.m_listHistory->topLevelItem(0)->text(1), "1");
    EXPECT_EQ(h.m_listHistory->topLevelItem(0)->text(2), "stamp2");
    EXPECT_EQ(h.m_listHistory->topLevelItem(2)->checkState(0), Qt::Unchecked);

    h.OnListDblClk(2, 0);
    EXPECT_EQ(dlg->m_settings.SamplingCycle, 5) << "the check box column restores nothing";
    h.OnListDblClk(0, 1);
    EXPECT_EQ(dlg->m_settings.SamplingCycle, 2);
    EXPECT_EQ(dlg->m_pPicture->m_nSamplingCycle, 2);
    EXPECT_DOUBLE_EQ(dlg->m_pPicture->m_dSpan, 250);
    EXPECT_EQ(dlg->m_history.size(), 3) << "a restored entry stays";
}

TEST_F(TraceWidgetTest, TraceCommandKeepsOneDialogInTheSlotAndTheRowPollsItOnlyWhileRunning) {
    FakeFrame frame;
    frame.m_traceSettings[0] = 4;
    frame.m_traceSettings[8] = 30;
    RegisterTraceFeature(frame);
    ASSERT_EQ(frame.m_commands.count(32886), 1u);
    frame.Run(32886);
    CTraceDlg* dlg = frame.m_pTraceDlg;
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->m_settings.SamplingCycle, 4);
    EXPECT_EQ(dlg->m_settings.PriTrigger, 30);
    frame.Run(32886);
    EXPECT_EQ(frame.m_pTraceDlg, dlg) << "a second Trace shows the same dialog";

    // The row: no poll unless the running flag is set (offline no tick runs at all). Outside the trace's hold
    // a poll reaches no wire and shows no link box: it ends the trace, and a window that holds nothing owes
    // nothing.
    g_bOnlineMode = 1;
    g_bConnected = 1;
    g_nPollTick = 0;
    m_messages.clear();
    for (int i = 0; i < 12; ++i)
        frame.Tick();
    EXPECT_EQ(g_nPollTick.load(), 12);
    EXPECT_TRUE(m_messages.texts().empty()) << "the row polled without the running flag";
    g_bPollTrace = 1;
    for (int i = 0; i < 5 && g_bPollTrace; ++i)
        frame.Tick();
    EXPECT_EQ(g_bPollTrace.load(), 0) << "the row did not poll within its period of 5 ticks";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_FALSE(PendingStops::Any());
    m_messages.clear();
    g_bConnected = 1;

    {
        CommLock::Guard guard(m_lock);
        dlg->m_settings.TriggerB_Level = -9;
    }
    QPointer<CTraceDlg> alive(dlg);
    dlg->close();
    EXPECT_EQ(frame.m_pTraceDlg, nullptr);
    EXPECT_EQ(frame.m_traceSettings[14], -9) << "the settings go back to the frame";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the dialog deletes itself";
    // With the slot empty the row calls nothing, even with the flag set.
    g_bPollTrace = 1;
    for (int i = 0; i < 12; ++i)
        frame.Tick();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(g_bPollTrace.load(), 1) << "the row polled a dialog that is gone";
    g_bPollTrace = 0;
    g_bOnlineMode = 0;
    g_bConnected = 0;
    g_nPollTick = 0;
}

TEST_F(TraceWidgetTest, SettingsDialogCancelledChangesNothingAndOkEnablesStart) {
    g_bOnlineMode = 1; // the settings button is offered online only; no drive is needed for it
    auto dlg = std::make_unique<CTraceDlg>();
    dlg->EnsureInit(); // the scale-word reads fail without a link and end the initialisation
    m_messages.clear();
    const TraceSettings before = dlg->m_settings;
    m_answer = [](QDialog&) { return int(QDialog::Rejected); };
    dlg->OnSettings();
    EXPECT_EQ(dlg->m_settings, before);
    EXPECT_EQ(GetDlgItemAs<QComboBox>(dlg.get(), CTraceDlg::IDC_TIME_DIV)->count(), 0);

    m_answer = [](QDialog& d) {
        auto& s = dynamic_cast<CTraceSettingDlg&>(d);
        s.m_cmbData[2]->setCurrentIndex(1);
        s.OnSelChangeData(2);
        s.m_chkHighPrecision->click();
        s.m_cmbData[2]->setCurrentIndex(2);
        s.OnSelChangeData(2);
        s.OnClickedOk();
        return s.result();
    };
    dlg->OnSettings();
    EXPECT_TRUE(GetDlgItem(dlg.get(), CTraceDlg::IDC_START)->isEnabled());
    EXPECT_EQ(dlg->m_settings.HighPrecision, 1);
    EXPECT_EQ(dlg->m_settings.TraceData3, 0x82);
    EXPECT_EQ(GetDlgItemAs<QComboBox>(dlg.get(), CTraceDlg::IDC_SCALE3)->count(), 16);
    EXPECT_EQ(GetDlgItemAs<QComboBox>(dlg.get(), CTraceDlg::IDC_SCALE3)->currentIndex(), -1);
    EXPECT_EQ(dlg->m_pPicture->m_nAddress[2], 0x82);
    EXPECT_EQ(dlg->m_pPicture->m_strName[2], "Torque Reference (High Precision)");
    EXPECT_TRUE(GetDlgItem(dlg->m_pDataPage, 1395)->isEnabled()) << "Data3's pair is usable now";
    EXPECT_FALSE(GetDlgItem(dlg->m_pDataPage, 1389)->isEnabled());
    g_bOnlineMode = 0;
}
