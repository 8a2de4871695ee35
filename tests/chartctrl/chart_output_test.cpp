// Image export and printing.
#include "ChartFixture.h"

#include "chartctrl/CChartLineSerie.h"
#include "chartctrl/CChartTitle.h"
#include "chartctrl/ChartPrintInfo.h"
#include "platform/ui/DialogRunner.h"

#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <climits>
#include <vector>

namespace {

class ChartOutput : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        chart.GetTitle()->AddString("Exported chart");
        CChartLineSerie* line = chart.CreateLineSerie();
        line->SetWidth(3);
        line->AddPoint(10, 10);
        line->AddPoint(90, 90);
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    static QByteArray Head(const std::string& file, int n) {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(ChartOutput, ImageOfTheClientSizeWithTheEdgeOnItsBorder) {
    const ChartRect screenLayout = chart.GetPlottingRect();
    const std::string file = Path("chart.png");
    ASSERT_TRUE(chart.SaveAsImage(file, ChartRect(), 32));
    const QImage image(QString::fromStdString(file));
    ASSERT_EQ(image.size(), QSize(600, 400));
    const QPalette palette = chart.palette();
    EXPECT_EQ(image.pixel(0, 0), palette.color(QPalette::Midlight).rgb());
    EXPECT_EQ(image.pixel(599, 399), palette.color(QPalette::Shadow).rgb());
    EXPECT_EQ(image.pixel(Pixel(50, 50)), Rgb(0x0000FF));
    EXPECT_EQ(chart.GetPlottingRect(), screenLayout);
}

TEST_F(ChartOutput, ImageOfARectangleHoldsTheWholeChartAtThatSize) {
    const ChartRect screenLayout = chart.GetPlottingRect();
    const std::string file = Path("part.bmp");
    ASSERT_TRUE(chart.SaveAsImage(file, ChartRect(100, 50, 400, 250), 24));
    const QByteArray head = Head(file, 30);
    ASSERT_EQ(head.size(), 30);
    EXPECT_EQ(head.left(2), "BM");
    EXPECT_EQ(head[28], 24); // bits per pixel in the file
    const QImage image(QString::fromStdString(file));
    ASSERT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.pixel(0, 0), chart.palette().color(QPalette::Midlight).rgb());
    // The screen keeps its own layout after the export.
    EXPECT_EQ(chart.GetPlottingRect(), screenLayout);
}

TEST_F(ChartOutput, FormatsBitDepthsAndFailures) {
    for (const char* name : {"a.jpg", "b.ppm", "c.xpm", "d.tif"}) {
        ASSERT_TRUE(chart.SaveAsImage(Path(name), ChartRect(), 32)) << name;
        EXPECT_FALSE(QImage(QString::fromStdString(Path(name))).isNull()) << name;
    }
    ASSERT_TRUE(chart.SaveAsImage(Path("noext"), ChartRect(), 8, "PNG"));
    EXPECT_EQ(Head(Path("noext"), 4), QByteArray("\x89PNG"));
    ASSERT_TRUE(chart.SaveAsImage(Path("mono.bmp"), ChartRect(), 1));
    EXPECT_EQ(QImage(QString::fromStdString(Path("mono.bmp"))).depth(), 1);
    EXPECT_FALSE(chart.SaveAsImage(dir.filePath("missing/folder/x.png").toStdString(), ChartRect(), 32));
    EXPECT_FALSE(chart.SaveAsImage(Path("x.unknownformat"), ChartRect(), 32));
}

// The picture goes through a file beside the old one: a save that fails leaves the old picture whole and
// nothing else behind; one that succeeds replaces it.
TEST_F(ChartOutput, AFailedSaveKeepsTheOldPicture) {
    const std::string file = Path("keep.png");
    ASSERT_TRUE(chart.SaveAsImage(file, ChartRect(), 32));
    const QByteArray before = Head(file, 1 << 20);
    ASSERT_GT(before.size(), 8);
    EXPECT_FALSE(chart.SaveAsImage(file, ChartRect(), 32, "NOSUCHFORMAT"));
    EXPECT_EQ(Head(file, 1 << 20), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.png"});
    ASSERT_TRUE(chart.SaveAsImage(file, ChartRect(10, 10, 110, 60), 32));
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(100, 50));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.png"});
}

TEST_F(ChartOutput, PrintsOnePageToAPdfAndRestoresTheScreenLayout) {
    const ChartRect screenLayout = chart.GetPlottingRect();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string file = Path("chart.pdf");
    printer.setOutputFileName(QString::fromStdString(file));
    QPrintDialog dialog(&printer);
    EXPECT_TRUE(chart.Print("Overload chart", &dialog));
    EXPECT_EQ(Head(file, 5), "%PDF-");
    EXPECT_GT(QFile(QString::fromStdString(file)).size(), 1000);
    EXPECT_EQ(chart.GetPlottingRect(), screenLayout);
    // The page holds the chart at the screen's density on three quarters of the paper.
    const QSize screen(chart.logicalDpiX(), chart.logicalDpiY());
    EXPECT_EQ(chart.GetLogicalPageSize(),
              CChartCtrl::LogicalPageSize(screen, QSize(printer.logicalDpiX(), printer.logicalDpiY()),
                                          chart.GetPaperSize()));
}

TEST_F(ChartOutput, PrintDialogDecidesWhetherAnythingIsPrinted) {
    const std::string file = Path("asked.pdf");
    DialogRunner::setHook([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(chart.Print("Cancelled", nullptr));
    bool toFileOffered = true;
    DialogRunner::setHook([&file, &toFileOffered](QDialog& dialog) {
        auto& print = static_cast<QPrintDialog&>(dialog);
        toFileOffered = print.testOption(QAbstractPrintDialog::PrintToFile);
        QPrinter* printer = print.printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file));
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    EXPECT_TRUE(chart.Print("Accepted", nullptr));
    DialogRunner::setHook({});
    EXPECT_EQ(Head(file, 5), "%PDF-");
    EXPECT_FALSE(toFileOffered);
}

// A printer whose engine can fail where a real one fails: a page that cannot be finished (the next page
// refused), the engine falling into its error state while a page is drawn, or the end of the document.
class TroubledPrintEngine : public QPaintEngine, public QPrintEngine {
public:
    enum class Trouble { None, NextPage, ErrorWhileDrawing, DocumentEnd };
    explicit TroubledPrintEngine(Trouble t) : QPaintEngine(QPaintEngine::AllFeatures), m_trouble(t) {}

    bool begin(QPaintDevice*) override {
        m_state = QPrinter::Active;
        return true;
    }
    bool end() override {
        ended = true;
        if (m_state != QPrinter::Aborted)
            m_state = QPrinter::Idle;
        return m_trouble != Trouble::DocumentEnd;
    }
    void updateState(const QPaintEngineState&) override {
        if (m_trouble == Trouble::ErrorWhileDrawing)
            m_state = QPrinter::Error;
    }
    // Nothing reaches paper: the drawing calls only have to end.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
    QVariant property(PrintEnginePropertyKey) const override { return {}; }
    bool newPage() override {
        ++newPages;
        return m_trouble != Trouble::NextPage;
    }
    bool abort() override {
        aborted = true;
        m_state = QPrinter::Aborted;
        return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric m) const override {
        switch (m) {
        case QPaintDevice::PdmWidth:
            return 4800;
        case QPaintDevice::PdmHeight:
            return 6000;
        case QPaintDevice::PdmWidthMM:
            return 203;
        case QPaintDevice::PdmHeightMM:
            return 254;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 600; // the resolutions
        }
    }
    QPrinter::PrinterState printerState() const override { return m_state; }

    int newPages = 0;
    bool aborted = false;
    bool ended = false;

private:
    Trouble m_trouble;
    QPrinter::PrinterState m_state = QPrinter::Idle;
};

class TroubledPrinter : public QPrinter {
public:
    explicit TroubledPrinter(TroubledPrintEngine* engine) { setEngines(engine, engine); }
};

TEST(ChartPrinting, AFailedPageOrDocumentEndIsAFailedJob) {
    // Two pages, so that finishing the first one is a step of its own.
    struct TwoPages : CChartCtrl {
        void OnBeginPrinting(QPainter* dc, ChartPrintInfo* info) override {
            CChartCtrl::OnBeginPrinting(dc, info);
            info->m_nMaxPage = 2;
        }
        void OnPrint(QPainter* dc, ChartPrintInfo* info) override {
            pages.push_back(info->m_nCurPage);
            CChartCtrl::OnPrint(dc, info);
        }
        std::vector<int> pages;
    };
    using T = TroubledPrintEngine::Trouble;
    const struct {
        const char* name;
        T trouble;
        bool printed;
        bool aborted;
        std::vector<int> pages;
    } cases[] = {
        {"nothing wrong", T::None, true, false, {1, 2}},
        {"the first page cannot be finished", T::NextPage, false, true, {1}},
        {"the printer fails while the page is drawn", T::ErrorWhileDrawing, false, true, {1}},
        {"the document cannot be ended", T::DocumentEnd, false, false, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPages chart;
        chart.resize(300, 200);
        chart.CreateStandardAxis(BottomAxis);
        chart.CreateStandardAxis(LeftAxis);
        TroubledPrintEngine engine(c.trouble);
        TroubledPrinter printer(&engine);
        QPrintDialog dialog(&printer);
        EXPECT_EQ(chart.Print("Chart", &dialog), c.printed);
        EXPECT_EQ(engine.aborted, c.aborted);
        EXPECT_TRUE(engine.ended) << "the painter is released whatever happened";
        EXPECT_EQ(chart.pages, c.pages);
        EXPECT_EQ(chart.GetCurrentPrintFont(), nullptr) << "the print font is freed on every road";
    }
}

TEST(ChartPrinting, PageIsDrawnWithTheArialPrintFont) {
    // Records the painter's font the chart is laid out with.
    struct Recording : CChartCtrl {
        void DrawChart(QPainter* dc, ChartRect r) override {
            fonts.push_back(dc->font());
            CChartCtrl::DrawChart(dc, r);
        }
        std::vector<QFont> fonts;
    } chart;
    chart.resize(300, 200);
    chart.CreateStandardAxis(BottomAxis);
    chart.CreateStandardAxis(LeftAxis);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("font.pdf"));
    QPrintDialog dialog(&printer);
    chart.fonts.clear();
    chart.Print("Font", &dialog);
    // The page drawing comes first; the screen's own drawing after the job.
    ASSERT_GE(chart.fonts.size(), 1u);
    EXPECT_EQ(chart.fonts.front().family(), "Arial");
    EXPECT_EQ(chart.fonts.front().pixelSize(), 10);
    EXPECT_EQ(chart.fonts.front().weight(), QFont::Normal);
    EXPECT_FALSE(chart.fonts.front().italic());
    EXPECT_EQ(chart.GetCurrentPrintFont(), nullptr);
}

TEST(ChartPrinting, LogicalPageSize) {
    EXPECT_EQ(CChartCtrl::LogicalPageSize(QSize(96, 96), QSize(600, 600), QSize(4800, 6000)),
              QSize(576, 720));
    EXPECT_EQ(CChartCtrl::LogicalPageSize(QSize(96, 96), QSize(0, 600), QSize(4800, 6000)), QSize());
}

TEST(ChartPrinting, PageCallsWithoutAPainterDoNothing) {
    CChartCtrl chart;
    ChartPrintInfo info;
    chart.OnBeginPrinting(nullptr, &info);
    chart.OnPrint(nullptr, &info);
    EXPECT_TRUE(chart.GetLogicalPageSize().isEmpty());
}

} // namespace
