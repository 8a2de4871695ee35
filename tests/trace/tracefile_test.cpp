// The trace file: its exact bytes, a round trip in both precisions, the model-code rule, and each broken
// field of a damaged file with the message that names it.
#include "shell/Globals.h"
#include "trace/TraceFile.h"

#include "common/CommaLocale.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

TraceFileContent Content() {
    TraceFileContent c;
    c.dateTime = "202405061230";
    c.servoType = "KD2-01A";
    c.servoId = 0x101;
    c.motorType = "KM-01A30B-A24";
    c.colors = {0x0000FF, 0x00FF00, 0xC08000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    return c;
}

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

class TraceFileTest : public testing::Test {
protected:
    void SetUp() override { g_strLanguage = "English"; }
    void TearDown() override { g_strLanguage = "Chinese"; }
};

} // namespace

TEST_F(TraceFileTest, WritesTheHeaderAndCountsByteForByte) {
    TraceFileContent c = Content();
    c.settings.TriggerCondition = 1;
    c.settings.PriTrigger = 20;
    c.settings.TriggerA = 0x101F;
    c.settings.TriggerA_Level = -5;
    const std::string expected =
        "FileType, Trace Data File\r\n"
        "DateTime, 202405061230\r\n"
        "SERVO-TYPE, KD2-01A\r\n"
        "SERVO-ID, 0x101\r\n"
        "MOTOR-TYPE, KM-01A30B-A24\r\n"
        "DataLength, 1\r\n"
        "255,0,0\r\n"
        "0,255,0\r\n"
        "0,128,192\r\n"
        "255,255,0\r\n"
        "255,0,255\r\n"
        "0,255,255\r\n"
        "SamplingCycle,125\r\n"
        "DataSize,1000\r\n"
        "TraceData1,0\r\nTraceData2,0\r\nTraceData3,0\r\n"
        "TraceIO1,0\r\nTraceIO2,0\r\nTraceIO3,0\r\n"
        "TriggerCondition,1\r\n"
        "PriTrigger,20\r\n"
        "TriggerA_Target,16\r\nTriggerA_Level,-5\r\nTriggerA_EdgeType,31\r\n"
        "TriggerB_Target,0\r\nTriggerB_Level,0\r\nTriggerB_EdgeType,0\r\n"
        "DataTrace1-TraceSize,0\r\nDataTrace2-TraceSize,0\r\nDataTrace3-TraceSize,0\r\n"
        "I/Otrace1-TraceSize,0\r\nI/Otrace2-TraceSize,0\r\nI/Otrace3-TraceSize,0\r\n";
    EXPECT_EQ(FormatTraceFile(c), expected);
}

TEST_F(TraceFileTest, RoundTripKeepsSettingsColoursAndSamplesInBothPrecisions) {
    for (int hp : {0, 1}) {
        TraceFileContent c = Content();
        c.settings = {
            3,   hp,  hp ? 0x81 : 0x01, 0, hp ? 0x83 : 0x06, 0x29, 0, 0x46, 30, 2, 0x001F, 100, 0x1F, 0x124F,
            -40, 0x4F};
        c.colors[4] = 0x123456;
        const int n = hp ? 500 : 1000;
        for (int i = 0; i < n; ++i) {
            c.data[0].push_back(i * 0.001234 - 3.5);
            c.data[2].push_back(-i * 1000.25);
            c.io[0].push_back(i % 3 == 0);
            c.io[2].push_back(i % 2);
        }
        c.data[1] = {1, 2, 3}; // Data2 is off: its samples are not written
        const std::string bytes = FormatTraceFile(c);
        EXPECT_NE(bytes.find(hp ? "DataLength, 2\r\n" : "DataLength, 1\r\n"), std::string::npos);
        EXPECT_NE(bytes.find(hp ? "DataSize,500\r\n" : "DataSize,1000\r\n"), std::string::npos);

        TraceFileContent back;
        std::string err;
        ASSERT_EQ(ParseTraceFile(bytes, 0x101, back, err), TraceFileResult::Ok) << err;
        EXPECT_EQ(back.settings, c.settings);
        EXPECT_EQ(back.colors, c.colors);
        ASSERT_EQ(back.data[0].size(), static_cast<size_t>(n));
        EXPECT_TRUE(back.data[1].empty());
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(back.data[0][i], c.data[0][i], 5e-7);
            EXPECT_DOUBLE_EQ(back.data[2][i], c.data[2][i]);
        }
        EXPECT_EQ(back.io[0], c.io[0]);
        EXPECT_EQ(back.io[2], c.io[2]);
    }
}

TEST_F(TraceFileTest, ChannelWritesWhatItHasUpToACaptureAndTheCountSaysSo) {
    TraceFileContent c = Content();
    c.settings.TraceData1 = 1;
    c.settings.TraceIO1 = 2;
    c.data[0].assign(1200, 1.5);
    c.io[0].assign(300, 1);
    TraceFileContent back;
    std::string err;
    ASSERT_EQ(ParseTraceFile(FormatTraceFile(c), 0x101, back, err), TraceFileResult::Ok) << err;
    EXPECT_EQ(back.data[0].size(), 1000u);
    EXPECT_EQ(back.io[0].size(), 300u);
    EXPECT_NE(FormatTraceFile(c).find("1.500000\r\n"), std::string::npos);
}

TEST_F(TraceFileTest, ReaderTakesLfLinesColoursModulo256AndTruncatedCycles) {
    std::vector<std::string> lines = Lines(FormatTraceFile(Content()));
    for (std::string& l : lines)
        l.erase(l.find_last_not_of('\r') + 1);
    lines[6] = "300,0,-1";
    lines[12] = "SamplingCycle,300";
    TraceFileContent back;
    std::string err;
    ASSERT_EQ(ParseTraceFile(Join(lines), 0x101, back, err), TraceFileResult::Ok) << err;
    EXPECT_EQ(back.colors[0], 44u | 255u << 16);
    EXPECT_EQ(back.settings.SamplingCycle, 2);
}

TEST_F(TraceFileTest, ServoIdIsHexWithItsPrefixOrForSmallDecimals) {
    const struct {
        const char* text;
        int code;
        bool readable;
    } cases[] = {
        {"0x101", 0x101, true}, {" 0x204", 0x204, true}, {"1234", 1234, true}, {" 99", 0x99, true},
        {"  0x1", 0, true},     {"0x0", 0, true},        {"", 0, false},       {"abc", 0, false},
        {"0xzz", 0, false},     {" -", 0, false},
    };
    for (const auto& c : cases) {
        bool readable = !c.readable;
        EXPECT_EQ(ParseTraceServoId(c.text, &readable), c.code) << "'" << c.text << "'";
        EXPECT_EQ(readable, c.readable) << "'" << c.text << "'";
    }
}

// A file of another drive model is refused with the model message; a file that has no drive model code to
// compare (empty, too short, or line 4 no code at all) is no trace file, whatever drive it is opened for.
TEST_F(TraceFileTest, FileOfAnotherDriveModelOrNoTraceFileAtAllIsRefused) {
    TraceFileContent c = Content();
    c.servoId = 0x204;
    TraceFileContent back;
    std::string err;
    EXPECT_EQ(ParseTraceFile(FormatTraceFile(c), 0x101, back, err), TraceFileResult::ServoMismatch);
    EXPECT_EQ(err, "文件中伺服ID与当前型号不符!");

    const std::string good = FormatTraceFile(Content());
    const struct {
        std::string bytes;
        const char* english;
        const char* chinese;
    } cases[] = {
        {"", "the file is empty", "文件为空"},
        {"\r\n", "line 2 (DateTime) is missing", "第2行(DateTime)缺失"},
        {good.substr(0, good.find("SERVO-ID")), "line 4 (SERVO-ID) is missing", "第4行(SERVO-ID)缺失"},
        {"FileType, Trace Data File\r\nDateTime, 1\r\nSERVO-TYPE, x\r\nSERVO-ID, none\r\n",
         "line 4 (SERVO-ID) is not a drive model code", "第4行(SERVO-ID)不是驱动器型号代码"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n\xff\xfe", 18),
         "line 4 (SERVO-ID) is not a drive model code", "第4行(SERVO-ID)不是驱动器型号代码"},
    };
    for (const auto& k : cases) {
        for (const char* language : {"English", "Chinese"}) {
            g_strLanguage = language;
            SCOPED_TRACE(std::string(language) + " " + testing::PrintToString(k.bytes.substr(0, 12)));
            // The drive model code 0, which an unreadable code once read as, changes nothing.
            for (int current : {0x101, 0}) {
                back.settings.SamplingCycle = 77;
                EXPECT_EQ(ParseTraceFile(k.bytes, current, back, err), TraceFileResult::NotATraceFile);
                EXPECT_EQ(err, g_strLanguage == "English" ? k.english : k.chinese);
                EXPECT_EQ(back.settings.SamplingCycle, 77);
            }
        }
    }
}

TEST_F(TraceFileTest, EachBrokenFieldIsNamedWithItsLine) {
    TraceFileContent c = Content();
    c.settings.TraceData1 = 1;
    c.settings.TraceIO1 = 0x29;
    c.data[0] = {1.0, 2.0};
    c.io[0] = {0, 1};
    const std::vector<std::string> good = Lines(FormatTraceFile(c));
    ASSERT_EQ(good.size(), 38u);
    struct Case {
        int line; // 1-based; 0 cuts the file after `keep` lines
        const char* text;
        size_t keep;
        const char* message;
    } const cases[] = {
        {6, "DataLength, x", 0, "line 6 (DataLength) is not a whole number"},
        {6, "DataLength, 3", 0, "line 6 (DataLength) is out of range"},
        {9, "0,128", 0, "line 9 (Data3 colour) is not \"red,green,blue\""},
        {13, "SamplingCycle,8192000.5", 0, "line 13 (SamplingCycle) is not a whole number"},
        {15, "TraceData1,one", 0, "line 15 (TraceData1) is not a whole number"},
        // Values for 16-bit registers of the drive: refused, not cut to 16 bits at the next Start.
        {15, "TraceData1,65536", 0, "line 15 (TraceData1) is out of range"},
        {15, "TraceData1,-1", 0, "line 15 (TraceData1) is out of range"},
        {20, "TraceIO3,70000", 0, "line 20 (TraceIO3) is out of range"},
        {21, "TriggerCondition,3", 0, "line 21 (TriggerCondition) is out of range"},
        {21, "TriggerCondition,-1", 0, "line 21 (TriggerCondition) is out of range"},
        {22, "PriTrigger,x", 0, "line 22 (PriTrigger) is not a whole number"},
        {23, "TriggerA_Target,256", 0, "line 23 (TriggerA_Target) is out of range"},
        {29, "DataTrace1-TraceSize,1001", 0, "line 29 (DataTrace1-TraceSize) is out of range"},
        {0, "", 35, "line 36 (I/Otrace1-TraceSize 2) is missing"},
        {0, "", 20, "line 21 (TriggerCondition) is missing"},
        {0, "", 4, "line 5 (MOTOR-TYPE) is missing"},
    };
    for (const Case& k : cases) {
        std::vector<std::string> lines = good;
        if (k.line)
            lines[k.line - 1] = std::string(k.text) + "\r";
        else
            lines.resize(k.keep);
        TraceFileContent back;
        back.settings.SamplingCycle = 77;
        std::string err;
        EXPECT_EQ(ParseTraceFile(Join(lines), 0x101, back, err), TraceFileResult::Damaged) << k.message;
        EXPECT_EQ(err, k.message);
        EXPECT_EQ(back.settings.SamplingCycle, 77) << "nothing of a damaged file is handed out";
    }
}

// A cycle under 125 us or above what the drive's register holds, and a pre-trigger outside 0..100 %, are what
// some saved files hold: the file loads, and each such field is named with its line, its stored value and what
// is shown for it.
TEST_F(TraceFileTest, ACycleOrAPreTriggerBeyondWhatATraceUsesLoadsAndIsNamed) {
    TraceFileContent c = Content();
    c.settings.TraceData1 = 1;
    c.data[0] = {1.0, 2.0};
    const std::vector<std::string> good = Lines(FormatTraceFile(c));
    const struct {
        const char* cycle;
        const char* preTrigger;
        int shownCycle, shownPreTrigger;
        std::vector<std::string> named;
    } cases[] = {
        {"SamplingCycle,125", "PriTrigger,100", 1, 100, {}},
        {"SamplingCycle,100", "PriTrigger,20", 1, 20,
         {"line 13 (SamplingCycle) 100 us is under 125 us: shown as 125 us"}},
        {"SamplingCycle,0", "PriTrigger,101", 1, 100,
         {"line 13 (SamplingCycle) 0 us is under 125 us: shown as 125 us",
          "line 22 (PriTrigger) 101 % is outside 0..100 %: shown as 100 %"}},
        {"SamplingCycle,250", "PriTrigger,-5", 2, 0,
         {"line 22 (PriTrigger) -5 % is outside 0..100 %: shown as 0 %"}},
        // Above what the drive's 16-bit register holds: the samples were taken at that cycle, so it is kept.
        {"SamplingCycle,8191875", "PriTrigger,20", 0xFFFF, 20, {}},
        {"SamplingCycle,8192000", "PriTrigger,20", 0x10000, 20,
         {"line 13 (SamplingCycle) 8192000 us is above the 8191875 us a drive can take: shown as stored; set "
          "another sampling time before a Start"}},
        {"SamplingCycle,2147483647", "PriTrigger,20", 17179869, 20,
         {"line 13 (SamplingCycle) 2147483647 us is above the 8191875 us a drive can take: shown as stored; set "
          "another sampling time before a Start"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.cycle) + " " + k.preTrigger);
        std::vector<std::string> lines = good;
        lines[12] = std::string(k.cycle) + "\r";
        lines[21] = std::string(k.preTrigger) + "\r";
        TraceFileContent back;
        std::string err;
        ASSERT_EQ(ParseTraceFile(Join(lines), 0x101, back, err), TraceFileResult::Ok) << err;
        EXPECT_EQ(back.settings.SamplingCycle, k.shownCycle);
        EXPECT_EQ(back.settings.PriTrigger, k.shownPreTrigger);
        EXPECT_EQ(back.clampedFields, k.named);
        EXPECT_EQ(back.data[0], (std::vector<double>{1.0, 2.0})); // the rest of the file is all there
    }
    EXPECT_EQ(TraceClampedFieldsText({"a", "b"}),
              "These values of the trace file are outside what a trace can use:\na\nb");
}

TEST_F(TraceFileTest, HighPrecisionCountsStopAtFiveHundred) {
    TraceFileContent c = Content();
    c.settings.HighPrecision = 1;
    c.settings.TraceData2 = 0x82;
    c.data[1].assign(500, 0.0);
    std::string bytes = FormatTraceFile(c);
    const std::string count = "DataTrace2-TraceSize,500\r\n";
    const size_t at = bytes.find(count);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, count.size(), "DataTrace2-TraceSize,501\r\n");
    bytes.insert(bytes.find("DataTrace3-TraceSize"), "0.000000\r\n");
    TraceFileContent back;
    std::string err;
    EXPECT_EQ(ParseTraceFile(bytes, 0x101, back, err), TraceFileResult::Damaged);
    EXPECT_EQ(err, "line 30 (DataTrace2-TraceSize) is out of range");
}

TEST_F(TraceFileTest, WriteReplacesTheFileWholeAndFailuresNameTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("capture.std").toStdString();
    {
        std::ofstream old(path);
        old << "old contents";
    }
    TraceFileContent c = Content();
    c.settings.TraceData1 = 1;
    c.data[0] = {0.25};
    std::string err;
    ASSERT_TRUE(WriteTraceFile(path, c, err)) << err;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), FormatTraceFile(c));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";

    TraceFileContent back;
    ASSERT_EQ(ReadTraceFile(path, 0x101, back, err), TraceFileResult::Ok) << err;
    EXPECT_EQ(back.data[0], std::vector<double>{0.25});

    const std::string missing = dir.filePath("no/such/folder/x.std").toStdString();
    EXPECT_FALSE(WriteTraceFile(missing, c, err));
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    EXPECT_EQ(ReadTraceFile(missing, 0x101, back, err), TraceFileResult::CannotOpen);
    EXPECT_NE(err.find(missing), std::string::npos) << err;

    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "FileType, Trace Data File\r\n\r\n\r\nSERVO-ID, 0x101\r\n";
    EXPECT_EQ(ReadTraceFile(path, 0x101, back, err), TraceFileResult::Damaged);
    EXPECT_EQ(err, "The trace file \"" + path + "\" is damaged: line 5 (MOTOR-TYPE) is missing");

    // An empty file, in either language, named whole however deep its folder.
    const QString folders = QStringList(6, QString(60, 'd')).join('/');
    const std::string deep = dir.filePath(folders + "/empty.std").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep.substr(0, deep.rfind('/')))));
    std::ofstream(deep, std::ios::binary).flush();
    EXPECT_EQ(ReadTraceFile(deep, 0x101, back, err), TraceFileResult::NotATraceFile);
    EXPECT_EQ(err, "The file \"" + deep + "\" is not a readable trace file: the file is empty");
    g_strLanguage = "Chinese";
    EXPECT_EQ(ReadTraceFile(deep, 0x101, back, err), TraceFileResult::NotATraceFile);
    EXPECT_EQ(err, "文件\"" + deep + "\"不是可读取的跟踪文件: 文件为空");
}

// A file larger than any trace file is not read at all: the reader stops one byte past its cap and says so,
// in both languages; a file just at the cap is read (and judged by its content).
TEST_F(TraceFileTest, AFileAboveTheSizeCapIsRefusedUnread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("huge.std").toStdString();
    TraceFileContent c = Content();
    std::string bytes = FormatTraceFile(c);
    bytes.resize(kMaxTraceFileBytes + 1, '\n');
    std::ofstream(path, std::ios::binary) << bytes;
    const struct {
        const char* language;
        std::string said;
    } languages[] = {
        {"English", "The trace file \"" + path + "\" is too large (more than 4194304 bytes); it was not read"},
        {"Chinese", "跟踪文件\"" + path + "\"过大(超过4194304字节),未读取"},
    };
    for (const auto& l : languages) {
        g_strLanguage = l.language;
        TraceFileContent back;
        std::string err;
        EXPECT_EQ(ReadTraceFile(path, 0x101, back, err), TraceFileResult::TooLarge);
        EXPECT_EQ(err, l.said);
    }
    g_strLanguage = "English";
    bytes.resize(kMaxTraceFileBytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    TraceFileContent back;
    std::string err;
    EXPECT_EQ(ReadTraceFile(path, 0x101, back, err), TraceFileResult::Ok) << err;
}

// Samples an older version wrote as "1.#INF00" (or anything else that is not a number) are read as 0; the
// file opens, and the lines are named. Only a file whose header cannot be used is refused.
TEST_F(TraceFileTest, UnreadableSamplesReadAsZeroAndTheirLinesAreNamed) {
    TraceFileContent c = Content();
    c.settings.TraceData1 = 1;
    c.settings.TraceIO1 = 0x29;
    c.data[0] = {1.0, 2.0, 3.0};
    c.io[0] = {0, 1, 1};
    const std::vector<std::string> good = Lines(FormatTraceFile(c));
    // Data1's samples are lines 30..32, IO1's lines 36..38.
    const struct {
        int line;
        const char* text;
        bool unreadable;
    } cases[] = {
        {30, "1.#INF00", true},   {31, "-1.#IND00", true}, {32, "abc", true},      {30, "nan", true},
        {30, "inf", true},        {30, "", true},          {36, "2.000000", true}, {37, "0.500000", true},
        {30, " 4.500000", false}, {37, "0.000000", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        std::vector<std::string> lines = good;
        lines[k.line - 1] = std::string(k.text) + "\r";
        TraceFileContent back;
        std::string err;
        ASSERT_EQ(ParseTraceFile(Join(lines), 0x101, back, err), TraceFileResult::Ok) << err;
        ASSERT_EQ(back.data[0].size(), 3u);
        ASSERT_EQ(back.io[0].size(), 3u);
        if (k.unreadable) {
            EXPECT_EQ(back.unreadableLines, std::vector<int>{k.line});
            if (k.line < 36)
                EXPECT_EQ(back.data[0][k.line - 30], 0.0);
            else
                EXPECT_EQ(back.io[0][k.line - 36], 0);
        } else {
            EXPECT_TRUE(back.unreadableLines.empty());
        }
    }
    std::vector<std::string> lines = good;
    lines[29] = "1.#INF00\r";
    lines[37] = "1.#QNAN0\r";
    TraceFileContent back;
    std::string err;
    ASSERT_EQ(ParseTraceFile(Join(lines), 0x101, back, err), TraceFileResult::Ok);
    EXPECT_EQ(back.unreadableLines, (std::vector<int>{30, 38}));
    EXPECT_EQ(back.data[0], (std::vector<double>{0.0, 2.0, 3.0}));
    EXPECT_EQ(back.io[0], (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(
        TraceUnreadableLinesText(back.unreadableLines),
        "The samples on these lines of the trace file could not be read and were taken as 0: line 30, 38");
    std::vector<int> many(14);
    for (int i = 0; i < 14; ++i)
        many[i] = 30 + i;
    EXPECT_EQ(
        TraceUnreadableLinesText(many, 3),
        "The samples on these lines of the trace file could not be read and were taken as 0: line 30, 31, "
        "32 and 11 more");
}

// Every number of the file is written and read with a point, also where the locale's decimal is a comma.
TEST_F(TraceFileTest, NumbersUseAPointUnderACommaLocale) {
    const ScopedCommaLocale comma;
    ASSERT_TRUE(comma.ok());
    TraceFileContent c = Content();
    c.settings.TraceData1 = 1;
    c.settings.TraceData2 = 3;
    c.settings.TriggerA_Level = -1250;
    // A value as large as a file may hold is written whole, every digit of it, and reads back the same.
    c.data[0] = {1.25, -3.5, 1234567.125, -1e300};
    c.data[1] = {0.000001, -0.5, 42.0, 0.0};
    const std::string bytes = FormatTraceFile(c);
    EXPECT_NE(bytes.find("\r\n1.250000\r\n-3.500000\r\n1234567.125000\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n0.000001\r\n-0.500000\r\n42.000000\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("TriggerA_Level,-1250\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("1,25"), std::string::npos);
    TraceFileContent back;
    std::string err;
    ASSERT_EQ(ParseTraceFile(bytes, 0x101, back, err), TraceFileResult::Ok) << err;
    EXPECT_EQ(back.data[0], c.data[0]);
    EXPECT_EQ(back.data[1], c.data[1]);
    EXPECT_EQ(back.settings.TriggerA_Level, -1250);
    EXPECT_TRUE(back.unreadableLines.empty());
    // A comma written by a program that got this wrong is not a number here.
    std::string commas = bytes;
    commas.replace(commas.find("1.250000"), 8, "1,250000");
    ASSERT_EQ(ParseTraceFile(commas, 0x101, back, err), TraceFileResult::Ok);
    EXPECT_EQ(back.unreadableLines.size(), 1u);
}
