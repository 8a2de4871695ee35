// The motor library files, the overload curves, the motor parameter file and the encoder motor image.

#include "common/LanguageCheck.h"
#include "motor/EncoderImage.h"
#include "motor/MotorConversion.h"
#include "motor/MotorLibrary.h"
#include "motor/MotorParaFile.h"
#include "motor/MotorValueText.h"
#include "motor/OverloadCurve.h"
#include "shell/Globals.h"

#include <QDate>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace MotorLibrary;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TenHeaderLines() {
    std::string s;
    for (int i = 1; i <= 10; ++i)
        s += "header " + std::to_string(i) + "\r\n";
    return s;
}

CMotorPara Motor(const std::string& model, int power, double current) {
    CMotorPara m;
    m.m_strModel = model;
    m.m_nPower = power;
    m.m_dRatedCurrent = current;
    m.m_dMaxCurrent = current * 3;
    m.m_nPoles = 8;
    m.m_nEncoderType = 1;
    m.m_nSingleTurnBits = 23;
    m.m_nMultiTurnBits = 16;
    m.m_nReserved2 = 1;
    return m;
}

class LibraryTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LibraryTest, SeriesListKeepsTheUserSeriesLast) {
    for (const char* name : {"B.csv", "UserMotorlib.csv", "A.csv", "notes.txt"})
        WriteAll(path(name), "");
    EXPECT_EQ(SeriesNames(m_dir.path().toStdString()), (std::vector<std::string>{"A", "B", "UserMotorlib"}));
    EXPECT_EQ(SeriesNames(path("missing")), std::vector<std::string>{"UserMotorlib"});
    EXPECT_EQ(SeriesFolder("/opt/x", VoltageOf(2), true), "/opt/x/Motorlib/400V/W2");
    EXPECT_EQ(SeriesFolder("/opt/x", VoltageOf(1), false), "/opt/x/Motorlib/200V/Q5");
}

TEST_F(LibraryTest, LineFormatAndRoundTrip) {
    const CMotorPara m = Motor("X1", 400, 2.5);
    const std::string line = FormatMotorLine(m);
    EXPECT_EQ(line.rfind(",X1,400,2.500000,", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 32);
    EXPECT_NE(line.back(), ',');
    CMotorPara back;
    EXPECT_TRUE(ParseMotorLine(line, back));
    EXPECT_EQ(back, m);
}

TEST_F(LibraryTest, ReadingRules) {
    CMotorPara m;
    std::string line = ",A 1,,400.9,2.5";
    for (int i = 0; i < 29; ++i)
        line += ",1";
    EXPECT_TRUE(ParseMotorLine(line, m)) << "a run of commas is one separator";
    EXPECT_EQ(m.m_strModel, "A 1");
    EXPECT_EQ(m.m_nPower, 400) << "truncated toward zero";
    EXPECT_DOUBLE_EQ(m.m_dRatedCurrent, 2.5);
    CMotorPara withLineEnd;
    EXPECT_TRUE(ParseMotorLine(line + "\r\n", withLineEnd)) << "the line end stays out of the last number";
    EXPECT_EQ(withLineEnd, m);
    ParseMotorLine("B,-1.7", m);
    EXPECT_EQ(m.m_nPower, -1);
    CMotorPara shortLine;
    EXPECT_FALSE(ParseMotorLine("C,100,2", shortLine)) << "too few fields";
    EXPECT_EQ(shortLine.m_nPower, 100) << "what a short line has is still read";
    EXPECT_EQ(shortLine.m_nPoles, 0);
    std::string word = "D,x";
    for (int i = 0; i < 30; ++i)
        word += ",1";
    EXPECT_FALSE(ParseMotorLine(word, shortLine)) << "a word where a number belongs";
    std::string huge = "E,1e10";
    for (int i = 0; i < 30; ++i)
        huge += ",1";
    EXPECT_FALSE(ParseMotorLine(huge, shortLine)) << "a power beyond the int range";
    std::string infinite = "F,1,1e999";
    for (int i = 0; i < 29; ++i)
        infinite += ",1";
    EXPECT_FALSE(ParseMotorLine(infinite, shortLine)) << "a current beyond the double range";
}

TEST_F(LibraryTest, SeriesFileListsItsMotorsAndNamesDamagedLines) {
    g_strLanguage = "English";
    const std::string file = path("S.csv");
    WriteAll(file, TenHeaderLines() + FormatMotorLine(Motor("M1", 100, 1)) + "\r\n\r\nbroken,1,2\r\n" +
                       FormatMotorLine(Motor("M2", 200, 2)) + "\r\n");
    const SeriesFile s = ReadSeriesFile(file);
    ASSERT_EQ(s.motors.size(), 2u);
    EXPECT_EQ(s.motors[0].m_strModel, "M1");
    EXPECT_EQ(s.motors[1].m_strModel, "M2");
    EXPECT_EQ(s.lineNumbers, (std::vector<int>{11, 14}));
    EXPECT_NE(s.problem.find(file), std::string::npos) << s.problem;
    EXPECT_NE(s.problem.find("line 13"), std::string::npos) << s.problem;

    WriteAll(file, TenHeaderLines());
    EXPECT_TRUE(ReadSeriesFile(file).motors.empty());
    EXPECT_EQ(ReadSeriesFile(file).problem, "");
    EXPECT_EQ(ReadSeriesFile(path("absent.csv")).problem, "") << "no user file yet is no fault";
    g_strLanguage = "Chinese";
}

// The damage and open failures of a series file in both languages: the file named, the Chinese text with
// no English word in it. The open failure is made by leaving no descriptor free, which stops root too.
TEST_F(LibraryTest, DamageAndOpenFailuresSpeakTheInterfacesLanguage) {
    const std::string file = path("S.csv");
    WriteAll(file, TenHeaderLines() + FormatMotorLine(Motor("M1", 100, 1)) + "\r\nbroken,1,2\r\n");
    const auto unopenable = [&] {
        const int lowest = ::dup(0);
        ::close(lowest);
        rlimit before{};
        ::getrlimit(RLIMIT_NOFILE, &before);
        rlimit none = before;
        none.rlim_cur = static_cast<rlim_t>(lowest);
        ::setrlimit(RLIMIT_NOFILE, &none);
        const SeriesFile s = ReadSeriesFile(file);
        ::setrlimit(RLIMIT_NOFILE, &before);
        return s;
    };
    const struct {
        const char* language;
        std::string damaged;
        std::string unopened; // how it begins
    } cases[] = {
        {"English",
         "Motor library file " + file +
             ": line 12 is not a motor (32 fields, the model name and its numbers, are expected); the other "
             "motors are listed.",
         "Motor library file " + file + ": "},
        {"Chinese",
         "电机库文件" + file + "的第12行不是电机数据(应为32个字段：型号名称和各项数值)，其余电机已列出。",
         "电机库文件" + file + "无法读取!"},
    };
    for (const auto& c : cases) {
        g_strLanguage = c.language;
        EXPECT_EQ(ReadSeriesFile(file).problem, c.damaged);
        const SeriesFile s = unopenable();
        EXPECT_TRUE(s.motors.empty());
        EXPECT_EQ(s.problem.substr(0, c.unopened.size()), c.unopened) << s.problem;
        if (g_strLanguage == "Chinese") {
            EXPECT_EQ(ForeignPart(c.damaged, true, {file}), "");
            EXPECT_EQ(ForeignPart(s.problem, true, {file}), "") << s.problem;
        }
    }
    g_strLanguage = "Chinese";
}

TEST_F(LibraryTest, ModelNamesInTheDriveSoftwaresCodePageAreRead) {
    const std::string file = path("G.csv");
    std::string line = ",\xB5\xE7\xBB\xFA"; // "电机" in GBK
    for (int i = 0; i < 31; ++i)
        line += ",1";
    WriteAll(file, TenHeaderLines() + line + "\r\n");
    const SeriesFile s = ReadSeriesFile(file);
    ASSERT_EQ(s.motors.size(), 1u);
    EXPECT_EQ(s.motors[0].m_strModel, "电机");
    CMotorPara m = s.motors[0];
    EXPECT_EQ(FormatMotorLine(m).substr(0, 5), ",\xB5\xE7\xBB\xFA");
}

TEST_F(LibraryTest, WritingReplacesOrAppendsAndKeepsEveryOtherLine) {
    const std::string file = path("UserMotorlib.csv");
    const std::string l1 = FormatMotorLine(Motor("U1", 100, 1));
    const std::string l2 = FormatMotorLine(Motor("U2", 200, 2));
    const std::string l3 = FormatMotorLine(Motor("U3", 300, 3));
    WriteAll(file, TenHeaderLines() + l1 + "\r\n" + l2 + "\r\n" + l3 + "\r\n");
    std::string err;
    const std::string changed = FormatMotorLine(Motor("U3", 333, 3));
    ASSERT_EQ(WriteFileLine(file, 13, changed, err), 13) << err;
    EXPECT_EQ(ReadAll(file), TenHeaderLines() + l1 + "\r\n" + l2 + "\r\n" + changed + "\r\n");
    const std::string added = FormatMotorLine(Motor("U4", 400, 4));
    ASSERT_EQ(WriteFileLine(file, 0, added, err), 14) << err;
    EXPECT_EQ(ReadAll(file),
              TenHeaderLines() + l1 + "\r\n" + l2 + "\r\n" + changed + "\r\n" + added + "\r\n");
    EXPECT_EQ(ReadSeriesFile(file).motors.size(), 4u);
}

TEST_F(LibraryTest, ANewUserFileGetsItsHeaderSoTheMotorIsListed) {
    const std::string file = path("sub/UserMotorlib.csv");
    std::string err;
    ASSERT_EQ(WriteFileLine(file, 0, FormatMotorLine(Motor("N1", 100, 1)), err), 11) << err;
    const SeriesFile s = ReadSeriesFile(file);
    ASSERT_EQ(s.motors.size(), 1u);
    EXPECT_EQ(s.motors[0].m_strModel, "N1");
    EXPECT_EQ(s.lineNumbers[0], 11);
}

TEST_F(LibraryTest, AFailedWriteNamesTheFile) {
    WriteAll(path("plain"), "");
    const std::string file = path("plain/UserMotorlib.csv");
    std::string err;
    EXPECT_EQ(WriteFileLine(file, 0, FormatMotorLine(Motor("L", 2, 2)), err), 0);
    EXPECT_NE(err.find(file), std::string::npos) << err;
}

TEST_F(LibraryTest, AFailedWriteKeepsTheFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string dir = path("ro");
    fs::create_directory(dir);
    const std::string file = dir + "/UserMotorlib.csv";
    const std::string before = TenHeaderLines() + FormatMotorLine(Motor("K", 1, 1)) + "\r\n";
    WriteAll(file, before);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::string err;
    EXPECT_EQ(WriteFileLine(file, 0, FormatMotorLine(Motor("L", 2, 2)), err), 0);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_EQ(ReadAll(file), before);
}

TEST(OverloadCurve, DefaultsPassThroughTheMiddlePoints) {
    const OverloadCurve c = ComputeOverloadCurve(115, 200, 300, 100, 5);
    ASSERT_EQ(c.x.size(), 185u);
    EXPECT_EQ(c.x.front(), 116);
    EXPECT_EQ(c.x.back(), 300);
    EXPECT_NEAR(c.y[200 - 116], 100, 0.5) << "load M1 uses the second segment and meets T1";
    EXPECT_NEAR(c.y.back(), 5, 0.01);
    EXPECT_GT(c.y.front(), c.y.back());
}

TEST(OverloadCurve, DegenerateInputsGiveNoCurve) {
    EXPECT_TRUE(ComputeOverloadCurve(115, 200, 115, 100, 5).x.empty()) << "M2 = c";
    EXPECT_TRUE(ComputeOverloadCurve(115, 200, 100, 100, 5).x.empty()) << "M2 below c";
    EXPECT_TRUE(ComputeOverloadCurve(115, 200, 300, 5, 5).x.empty()) << "equal times";
    EXPECT_EQ(ComputeOverloadCurve(0, 300, 900, 100, 5).x.size(), 400u) << "at most 400 points";
    for (double y : ComputeOverloadCurve(-3, 2, 50, 100, 5).y)
        EXPECT_GT(y, 0) << "only drawable times";
}

TEST(OverloadCurve, DriveCurveNeedsEveryValue) {
    EXPECT_TRUE(ComputeDriveOverloadCurve(0, 10, 100, 200, 10, 3, 2).x.empty());
    EXPECT_TRUE(ComputeDriveOverloadCurve(2, 6, 100, 0, 10, 3, 2).x.empty());
    const OverloadCurve c = ComputeDriveOverloadCurve(2.0, 6.0, 100, 200, 10, 3, 2.0);
    ASSERT_FALSE(c.x.empty());
    EXPECT_EQ(c.x.front(), 101);
    EXPECT_EQ(c.x.back(), 300);
}

namespace {
std::vector<MotorListRow>
ListOf(std::initializer_list<std::pair<const char*, const char*>> numbersAndValues) {
    std::vector<MotorListRow> rows;
    int i = 0;
    for (const auto& [number, value] : numbersAndValues)
        rows.push_back({std::to_string(i++), number, value, value});
    return rows;
}
} // namespace

TEST(MotorParaFile, FormatHasTheHeaderAndTheListsTexts) {
    MotorParaFile::Header h{"2024107.vozi", true, "KD2-01A", 0x1A, 0x213, "KM-01A"};
    const std::string bytes = MotorParaFile::Format(h, {{"PnE00", "6000H"}, {"PnF02", "400"}});
    EXPECT_EQ(bytes, "DataTime,2024107.vozi\r\nACCESS-LEVEL,1\r\nSERVO-TYPE,KD2-01A\r\nSERVO-ID, 0x1a\r\n"
                     "SERVO-SOFT,213\r\nMOTOR-TYPE,KM-01A\r\nPnCnt,2\r\nPnE00,6000H\r\nPnF02,400\r\n");
    h.online = false;
    const std::string offline = MotorParaFile::Format(h, {});
    EXPECT_NE(offline.find("SERVO-TYPE,Offline\r\n"), std::string::npos);
    EXPECT_NE(offline.find("SERVO-ID, 0x1a\r\n"), std::string::npos);
    EXPECT_NE(offline.find("SERVO-SOFT,0\r\n"), std::string::npos);
    // The stamp is today's date as year, month and day in eight digits, then the file's extension.
    const QString before = QDate::currentDate().toString("yyyyMMdd");
    const std::string stamp = MotorParaFile::DateStamp();
    const QString after = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_TRUE(stamp == before.toStdString() + ".vozi" || stamp == after.toStdString() + ".vozi") << stamp;
}

TEST(MotorParaFile, ReadChecksTheFileAndKeepsTheValueTexts) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/m.vozi";
    MotorParaFile::Header h{"2024107.vozi", true, "KD2-01A", 0x26, 0, "M"};
    WriteAll(file, MotorParaFile::Format(h, {{"PnE00", "6000H"}, {"PnF02", "400"}}));
    MotorParaFile::Content c;
    std::string err;
    ASSERT_TRUE(MotorParaFile::Read(file, c, err)) << err;
    EXPECT_EQ(c.servoId, 0x26);
    ASSERT_EQ(c.entries.size(), 2u);
    EXPECT_EQ(c.entries[0].value, "6000H");
    EXPECT_EQ(c.entries[1].value, "400");

    WriteAll(file, "DataTime,x\r\nACCESS-LEVEL,1\r\nSERVO-TYPE,a\r\nSERVO-ID,26\r\nSERVO-SOFT,0\r\n"
                   "MOTOR-TYPE,m\r\nPnCnt,3\r\nPnE00,1\r\n");
    EXPECT_FALSE(MotorParaFile::Read(file, c, err));
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_EQ(c.servoId, 0x26) << "a refused file changes nothing";
    EXPECT_FALSE(MotorParaFile::Read(file + ".missing", c, err));
    EXPECT_NE(err.find(".missing"), std::string::npos) << err;
}

TEST(MotorParaFile, DefaultFileNameKeepsTheModelInOneFolder) {
    EXPECT_EQ(MotorParaFile::FileNameOf("KM-04A30-B24"), "KM-04A30-B24");
    EXPECT_EQ(MotorParaFile::FileNameOf("KM/04\\A:B*?\"<>|"), "KM_04_A_B______");
    EXPECT_EQ(MotorParaFile::FileNameOf("../etc/x"), ".._etc_x");
    EXPECT_EQ(MotorParaFile::FileNameOf("电机\t1"), "电机_1");
}

TEST(MotorParaFile, DriveIdRules) {
    EXPECT_TRUE(MotorParaFile::AcceptsDriveId(false, 0, 0x101));
    EXPECT_FALSE(MotorParaFile::AcceptsDriveId(true, 0, 0x101));
    EXPECT_TRUE(MotorParaFile::AcceptsDriveId(true, 0, 0));
    EXPECT_TRUE(MotorParaFile::AcceptsDriveId(true, 0x101, 0x101));
    EXPECT_FALSE(MotorParaFile::AcceptsDriveId(false, 0x102, 0x101));
}

TEST(MotorParaFile, MergePutsEveryLineIntoItsRowAndNamesTheUnknownOnes) {
    const auto list = [] {
        return ListOf(
            {{"PnE00", "6000H"}, {"PnE01", "2000H"}, {"PnE04", "0000H"}, {"PnE07", "0"}, {"PnF02", "400"}});
    };
    const auto afters = [](const std::vector<MotorListRow>& rows) {
        std::vector<std::string> v;
        for (const auto& r : rows)
            v.push_back(r.after);
        return v;
    };
    const struct {
        const char* name;
        std::vector<MotorFileEntry> entries;
        std::vector<std::string> want;
        std::vector<std::string> unknown = {};
    } cases[] = {
        {"all match",
         {{"PnE00", "1234H"}, {"PnE01", "2001H"}, {"PnE04", "0005H"}, {"PnE07", "7"}, {"PnF02", "500"}},
         {"1234H", "2001H", "0005H", "7", "500"}},
        {"decimal into hex rows",
         {{"PnE00", "4097"}, {"PnE01", "4097"}, {"PnE04", "0190H"}, {"PnE07", "0190H"}},
         {"1001H", "2001H", "0190H", "0190H", "400"}},
        {"PnE04 missing",
         {{"PnE00", "0001H"}, {"PnE01", "2H"}, {"PnE07", "9"}, {"PnF02", "401"}},
         {"0001H", "0002H", "0000H", "9", "401"}},
        // Short hex texts are hex, as the parameter files write them; too long for a register stays as
        // written, for the download to refuse by name.
        {"short hex texts into hex rows",
         {{"PnE00", "10H"}, {"PnE01", " 1ah "}, {"PnE04", "12345H"}, {"PnF02", "10H"}},
         {"0010H", "001AH", "12345H", "0", "10H"}},
        {"extra PnE05 after PnE04",
         {{"PnE04", "0001H"}, {"PnE05", "5"}, {"PnE07", "8"}},
         {"6000H", "2000H", "0001H", "8", "400"},
         {"PnE05"}},
        {"PnE04 missing and PnE05 unknown: PnE07 still reaches its row",
         {{"PnE00", "6000H"}, {"PnE01", "2000H"}, {"PnE05", "5"}, {"PnE07", "8"}},
         {"6000H", "2000H", "0000H", "8", "400"},
         {"PnE05"}},
        {"beyond the last row",
         {{"PnF02", "402"}, {"PnF03", "1"}, {"PnF1F", "2"}},
         {"6000H", "2000H", "0000H", "0", "402"},
         {"PnF03", "PnF1F"}},
        {"lines out of order, a number in other letters",
         {{"PnF02", "403"}, {"pne07", "3"}, {"PnE00", "0007H"}},
         {"0007H", "2000H", "0000H", "3", "403"}},
    };
    for (const auto& c : cases) {
        std::vector<MotorListRow> rows = list();
        EXPECT_EQ(MotorParaFile::Merge(rows, c.entries), c.unknown) << c.name;
        EXPECT_EQ(afters(rows), c.want) << c.name;
        EXPECT_EQ(rows[0].before, "6000H") << "the before column keeps the drive's values";
    }
}

TEST(EncoderImage, WordsAndCheckByte) {
    std::vector<MotorListRow> rows;
    rows.push_back({"0", "PnE00", "6000H", "6123H"});
    rows.push_back({"1", "PnE01", "2000H", "2000H"});
    unsigned sum = 0x52 + 0x00 + 0x06 + 23;
    for (int reg = 0xF02; reg <= 0xF1F; ++reg) {
        char number[8];
        std::snprintf(number, sizeof number, "PnF%02X", reg - 0xF00);
        const unsigned value = reg == 0xF03 ? 0x321E : static_cast<unsigned>(reg - 0xF00);
        rows.push_back(
            {std::to_string(rows.size()), number, "", reg == 0xF03 ? "321EH" : std::to_string(value)});
        sum += (value & 0xFF) + (value >> 8);
    }
    EncoderImageResult r = BuildEncoderImage(rows, 2, 23);
    ASSERT_EQ(r.outcome, EncoderImageResult::Built);
    EXPECT_EQ(r.words[0], 0x5200);
    EXPECT_EQ(r.words[1], 0x0617);
    EXPECT_EQ(r.words[2], 2);
    EXPECT_EQ(r.words[3], 0x321E);
    EXPECT_EQ(r.words[31], 0x1F);
    for (int w = 32; w <= 38; ++w)
        EXPECT_EQ(r.words[w], 0);
    EXPECT_EQ(r.words[39], 0x5A00 | (sum & 0xFF));
    EXPECT_EQ(BuildEncoderImage(rows, 1, 23).words[0], 0x5100);

    std::vector<MotorListRow> missing = rows;
    missing.erase(missing.begin() + 2 + (0x10 - 2)); // PnF10
    EXPECT_EQ(BuildEncoderImage(missing, 1, 23).outcome, EncoderImageResult::MissingParameters);
    rows[0].number.clear();
    EXPECT_EQ(BuildEncoderImage(rows, 1, 23).outcome, EncoderImageResult::NoParameters);
}

TEST(ShippedMotorLibrary, EverySeriesFileHoldsGoodMotors) {
    const std::string root = std::string(LUMETO_SOURCE_DIR) + "/data/Motorlib";
    int motors = 0;
    for (const char* voltage : {"200V", "400V"})
        for (bool w2 : {false, true}) {
            const std::string folder = root + "/" + voltage + (w2 ? "/W2" : "/Q5");
            const std::vector<std::string> series = SeriesNames(folder);
            ASSERT_GE(series.size(), 2u) << folder;
            for (const std::string& name : series) {
                const SeriesFile file = ReadSeriesFile(folder + "/" + name + ".csv");
                EXPECT_EQ(file.problem, "") << name;
                if (name == kUserSeries) {
                    EXPECT_TRUE(file.motors.empty());
                }
                for (const CMotorPara& m : file.motors) {
                    const bool linear = m.m_dPolePitch > 0;
                    EXPECT_EQ(
                        MotorConversion::CheckMotorTexts(MotorConversion::MotorToTexts(m), linear, false), "")
                        << m.m_strModel;
                    ++motors;
                }
            }
        }
    EXPECT_GT(motors, 10);
}

// Every shipped motor survives the drive: motor -> registers -> motor gives each value back within one unit
// of its register (the unit its exponent byte sets), never above what was given.
TEST(ShippedMotorLibrary, EveryMotorComesBackFromTheDriveWithinItsRegistersUnit) {
    const std::string root = std::string(LUMETO_SOURCE_DIR) + "/data/Motorlib";
    int motors = 0;
    for (const char* voltage : {"200V", "400V"})
        for (bool w2 : {false, true}) {
            const std::string folder = root + "/" + voltage + (w2 ? "/W2" : "/Q5");
            for (const std::string& name : SeriesNames(folder))
                for (const CMotorPara& m : ReadSeriesFile(folder + "/" + name + ".csv").motors) {
                    const bool linear = m.m_dPolePitch > 0;
                    const MotorParamValues p = MotorConversion::MotorToParameters(m, linear, {});
                    CMotorPara back;
                    MotorConversion::ParametersToMotor(p, linear, back);
                    const auto exponent = [](int byte) {
                        return static_cast<int>(static_cast<int8_t>(byte));
                    };
                    const double torqueUnit =
                        std::pow(10.0, exponent(p[kRowPnF18] & 0xFF) - (linear ? 0 : 2));
                    const double inertiaUnit = std::pow(10.0, exponent(p[kRowPnF18] >> 8) - (linear ? 2 : 0));
                    const double speedUnit = std::pow(10.0, exponent(p[kRowPnF0E] >> 8) + 2);
                    const double powerUnit = std::pow(10.0, exponent(p[kRowPnF0E] & 0xFF));
                    const struct {
                        const char* field;
                        double given, back, unit;
                    } values[] = {
                        {"power", double(m.m_nPower), double(back.m_nPower), powerUnit},
                        {"rated current", m.m_dRatedCurrent, back.m_dRatedCurrent, 0.1},
                        {"max current", m.m_dMaxCurrent, back.m_dMaxCurrent, 0.1},
                        {"rated torque", m.m_dRatedTorque, back.m_dRatedTorque, torqueUnit},
                        // One percent of the rated value, on top of the rated value's own unit.
                        {"max torque", m.m_dMaxTorque, back.m_dMaxTorque,
                         m.m_dRatedTorque / 100 + torqueUnit * p[kRowPnF06] / 100},
                        {"rated speed", double(m.m_nRatedSpeed), double(back.m_nRatedSpeed), speedUnit},
                        {"max speed", double(m.m_nMaxSpeed), double(back.m_nMaxSpeed), speedUnit},
                        {"inertia", m.m_dInertia, back.m_dInertia, inertiaUnit},
                        {"pole pitch", m.m_dPolePitch, back.m_dPolePitch, 0.1},
                        {"poles", double(m.m_nPoles), double(back.m_nPoles), 1},
                        {"back EMF", m.m_dBackEmf, back.m_dBackEmf, 0.1},
                        {"resistance", m.m_dResistance, back.m_dResistance, 0.002},
                        {"Ld", m.m_dLd, back.m_dLd, 0.01},
                        {"Lq", m.m_dLq, back.m_dLq, 0.01},
                        {"Kp", double(m.m_nCurrentKp), double(back.m_nCurrentKp), 1},
                        {"Ki", double(m.m_nCurrentKi), double(back.m_nCurrentKi), 1},
                        {"offset angle", double(m.m_nOffsetAngle), double(back.m_nOffsetAngle), 1},
                        {"overload base", double(m.m_nOverloadBase), double(back.m_nOverloadBase), 1},
                        {"overload middle 1", double(m.m_nOverloadMiddle1), double(back.m_nOverloadMiddle1),
                         10},
                        {"overload middle 2", double(m.m_nOverloadMiddle2), double(back.m_nOverloadMiddle2),
                         1},
                        {"overload time 1", double(m.m_nOverloadTime1), double(back.m_nOverloadTime1), 10},
                        {"overload time 2", double(m.m_nOverloadTime2), double(back.m_nOverloadTime2), 1},
                    };
                    for (const auto& v : values) {
                        EXPECT_LE(v.back, v.given + 1e-9) << m.m_strModel << " " << v.field;
                        EXPECT_LT(v.given - v.back, v.unit - 1e-9) << m.m_strModel << " " << v.field;
                    }
                    ++motors;
                }
        }
    EXPECT_GT(motors, 10);
}
