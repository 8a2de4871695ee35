// The parameter file format: what is written, what is read back, and damaged files.
#include "common/ChildProcess.h"
#include "common/LanguageCheck.h"
#include "model/CKorvexParaManger.h"
#include "params/ParaFile.h"
#include "params/ParaValueText.h"
#include "shell/Globals.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ParaFile, SaveValues) {
    struct Case {
        std::string text;
        bool ok;
        long long saved;
    };
    const Case cases[] = {
        {"0012H", true, 18},     {"FFFFH", true, 65535}, {"8000H", true, 32768},
        {"FFFFFFFFH", true, -1}, {"-100", true, -100},   {"4294967295", true, -1},
        {"abc", false, 0},       {"", false, 0},         {"12x", false, 0},
    };
    for (const Case& c : cases) {
        long long saved = 0;
        EXPECT_EQ(ParaFile::SaveValue(c.text, saved), c.ok) << c.text;
        EXPECT_EQ(saved, c.saved) << c.text;
    }
}

TEST(ParaFile, FormatIsCrLfLinesAndRoundTrips) {
    ParaFileContent c;
    c.dataTime = "202401311459.vozi";
    c.accessLevel = 0;
    c.servoType = "Offline";
    c.servoId = 0x101;
    c.servoSoft = 999999;
    c.motorType = "Offline";
    c.entries = {{"Pn000", 18}, {"Pn403", -800}};
    const std::string text = ParaFile::Format(c);
    EXPECT_EQ(text, "DataTime,202401311459.vozi\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,Offline\r\n"
                    "SERVO-ID, 0x101\r\nSERVO-SOFT,f423f\r\nMOTOR-TYPE,Offline\r\nPnCnt,2\r\n"
                    "Pn000,18\r\nPn403,-800\r\n");
    ParaFileContent back;
    std::string problem;
    ASSERT_TRUE(ParaFile::Parse(text, back, problem)) << problem;
    EXPECT_EQ(back.accessLevel, 0);
    EXPECT_EQ(back.servoId, 0x101);
    EXPECT_EQ(back.servoSoft, 999999);
    EXPECT_EQ(back.servoType, "Offline");
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[1].id, "Pn403");
    EXPECT_EQ(back.entries[1].value, -800);
}

TEST(ParaFile, ReaderForms) {
    EXPECT_EQ(ParaFile::ParseServoId(" 0x1a"), 0x1a);
    EXPECT_EQ(ParaFile::ParseServoId("0x0"), 0);
    EXPECT_EQ(ParaFile::ParseServoId("26"), 0x26);
    EXPECT_EQ(ParaFile::ParseServoId("150"), 150);
    // Motor backups write four hexadecimal digits and H; LF-only lines are read too.
    ParaFileContent c;
    std::string problem;
    ASSERT_TRUE(
        ParaFile::Parse("a,b\nACCESS-LEVEL,2\nc\nSERVO-ID,0x0\ne\nf\nPnCnt,1\nPn50A,0012H\n", c, problem))
        << problem;
    EXPECT_EQ(c.accessLevel, 2);
    EXPECT_EQ(c.entries[0].value, 18);
}

TEST(ParaFile, ParameterValueForms) {
    g_strLanguage = "English";
    const std::string header = "DataTime,x\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,t\r\nSERVO-ID, 0x0\r\n"
                               "SERVO-SOFT,0\r\nMOTOR-TYPE,m\r\nPnCnt,1\r\nPn20E,";
    struct Case {
        std::string value;
        bool ok;
        long long number;
    };
    const Case cases[] = {
        {"0012H", true, 0x12},
        {"00012345H", true, 0x12345}, // eight digits of a two-register value are hexadecimal too
        {"ABCD1234H", true, 0xABCD1234LL},
        {"FFFFFFFFH", true, 0xFFFFFFFFLL},
        {"400", true, 400},
        {"-800", true, -800},
        {"-2147483648", true, -2147483648LL},
        {"100000000H", false, 0}, // more digits than two registers hold
        {"12abc", false, 0},
        {"00G0H", false, 0},
        {"H", false, 0},
        {"0012h", false, 0},
    };
    for (const Case& c : cases) {
        ParaFileContent content;
        std::string problem;
        EXPECT_EQ(ParaFile::Parse(header + c.value + "\r\n", content, problem), c.ok) << c.value;
        if (c.ok)
            EXPECT_EQ(content.entries.at(0).value, c.number) << c.value;
        else
            EXPECT_NE(problem.find("line 8"), std::string::npos) << problem;
    }
}

// Lines as the original program and its motor backup wrote them, each read through the whole reader: a
// stored value is taken whenever the registers can hold it, read in its parameter's form; one outside its
// range is loaded and marked; only one no register pattern can be is left out and named.
TEST(ParaFile, OriginalFormsLoadAsStored) {
    g_strLanguage = "English";
    CKorvexParaManger::DeleteInstance();
    CKorvexParaManger* m = CKorvexParaManger::CreateInstance();
    auto def = [m](const std::string& id, ParaForm form, int len, const std::string& range) {
        CKorvexPara p(id);
        p.Form = form;
        p.ParameterLen = len;
        p.MinMax = range;
        m->m_vecParas.push_back(p);
    };
    def("Pn000", ParaForm::Hex, 2, "0000~1131");
    def("Pn100", ParaForm::Unsigned, 2, "10~20000");
    def("Pn20E", ParaForm::Unsigned, 4, "");
    def("Pn403", ParaForm::Signed, 2, "-800~0");
    def("Pn50A", ParaForm::Signed, 4, "-100000~100000");
    def("PnE00", ParaForm::Hex, 4, "");
    enum Outcome { InRange, OutOfRange, NotLoaded, PassedOver };
    struct Case {
        std::string line;
        Outcome outcome;
        std::string text;    // the value text taken
        std::string message; // what the report says
    };
    const Case cases[] = {
        {"Pn403,65531", InRange, "-5", ""}, // a signed one-register value in its unsigned form
        {"Pn403,-5", InRange, "-5", ""},
        {"Pn403,32768", OutOfRange, "-32768",
         "Parameter Pn403: the value 32768 (-32768) is outside its range -800~0"},
        {"Pn100,5", OutOfRange, "5", "Parameter Pn100: the value 5 is outside its range 10~20000"},
        {"Pn100,65535", OutOfRange, "65535", "Parameter Pn100: the value 65535 is outside its range 10~20000"},
        // Named as the file writes it, beside what the row shows.
        {"Pn100,-1", OutOfRange, "65535",
         "Parameter Pn100: the value -1 (65535) is outside its range 10~20000"},
        {"Pn100, -7 ", OutOfRange, "65529",
         "Parameter Pn100: the value -7 (65529) is outside its range 10~20000"},
        {"Pn100,FFF9H", OutOfRange, "65529",
         "Parameter Pn100: the value FFF9H (65529) is outside its range 10~20000"},
        {"Pn000,18", InRange, "0012H", ""},   // the editor writes hexadecimal values in decimal
        {"Pn000,0012H", InRange, "0012H", ""}, // the motor backup writes four digits and H
        {"Pn000,4608", OutOfRange, "1200H",
         "Parameter Pn000: the value 4608 (1200H) is outside its range 0000~1131"},
        {"Pn000,1200H", OutOfRange, "1200H",
         "Parameter Pn000: the value 1200H is outside its range 0000~1131"},
        {"Pn20E,-1", InRange, "4294967295", ""}, // two registers kept as a signed 32-bit number
        {"Pn50A,4294967291", InRange, "-5", ""},
        {"PnE00,-2147483648", InRange, "80000000H", ""},
        {"Pn100,70000", NotLoaded, "", "Parameter Pn100: the value 70000 does not fit its registers, not loaded"},
        {"Pn100,10000H", NotLoaded, "",
         "Parameter Pn100: the value 10000H does not fit its registers, not loaded"},
        {"Pn403,-32769", NotLoaded, "", "Parameter Pn403: the value -32769 does not fit its registers, not loaded"},
        {"Pn20E,4294967296", NotLoaded, "",
         "Parameter Pn20E: the value 4294967296 does not fit its registers, not loaded"},
        {"Pn999,7", PassedOver, "", ""}, // a number the definitions lack
    };
    const std::string header = "DataTime,202401311459.vozi\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,Offline\r\n"
                               "SERVO-ID, 0x0\r\nSERVO-SOFT,f423f\r\nMOTOR-TYPE,Offline\r\n";
    // One file holding every line: no line stops the others from loading.
    std::string all = header + "PnCnt," + std::to_string(std::size(cases)) + "\r\n";
    for (const Case& c : cases)
        all += c.line + "\r\n";
    ParaFileContent whole;
    std::string problem;
    ASSERT_TRUE(ParaFile::Parse(all, whole, problem)) << problem;
    ParaFile::LoadReport wholeReport;
    const auto wholeValues = ParaFile::ValueTexts(whole.entries, *m, wholeReport);
    size_t taken = 0, notLoaded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ParaFileContent content;
        ASSERT_TRUE(ParaFile::Parse(header + "PnCnt,1\r\n" + c.line + "\r\n", content, problem)) << problem;
        ParaFile::LoadReport report;
        const auto values = ParaFile::ValueTexts(content.entries, *m, report);
        switch (c.outcome) {
        case InRange:
        case OutOfRange:
            ASSERT_EQ(values.size(), 1u);
            EXPECT_EQ(values[0].text, c.text);
            EXPECT_EQ(values[0].inRange, c.outcome == InRange);
            EXPECT_EQ(report.outOfRange,
                      c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
            EXPECT_TRUE(report.notLoaded.empty());
            ++taken;
            break;
        case NotLoaded:
            EXPECT_TRUE(values.empty());
            EXPECT_EQ(report.notLoaded, std::vector<std::string>{c.message});
            ++notLoaded;
            break;
        case PassedOver:
            EXPECT_TRUE(values.empty());
            EXPECT_TRUE(report.notLoaded.empty() && report.outOfRange.empty());
            break;
        }
    }
    EXPECT_EQ(wholeValues.size(), taken);
    EXPECT_EQ(wholeReport.notLoaded.size(), notLoaded);
    CKorvexParaManger::DeleteInstance();
}

TEST(ParaFile, DamagedFilesSayWhere) {
    g_strLanguage = "English";
    const std::string header = "DataTime,x\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,t\r\nSERVO-ID, 0x0\r\n"
                               "SERVO-SOFT,0\r\nMOTOR-TYPE,m\r\n";
    struct Case {
        std::string bytes;
        std::string problem;
    };
    const Case cases[] = {
        {"DataTime,x\r\nACCESS-LEVEL,0\r\n", "header ends at line 3"},
        {header + "PnCnt,many\r\n", "line 7"},
        {header + "PnCnt,3\r\nPn000,1\r\nPn001,2\r\n", "PnCnt is 3 but only 2"},
        {header + "PnCnt,1\r\nPn000;1\r\n", "line 8"},
        {header + "PnCnt,1\r\nPn000,\r\n", "line 8"},
        {header + "PnCnt,1\r\nXY,5\r\n", "line 8"},
        {std::string(), "header ends at line 1"},
    };
    for (const Case& c : cases) {
        ParaFileContent content;
        content.servoType = "kept";
        std::string problem;
        EXPECT_FALSE(ParaFile::Parse(c.bytes, content, problem)) << c.bytes;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(content.servoType, "kept"); // nothing taken from a damaged file
    }
}

TEST(ParaFile, AtomicWriteReplacesOrKeepsTheOldFile) {
    const fs::path dir = fs::temp_directory_path() / ("lumeto-vozi-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "a.vozi").string();
    std::string err;
    ASSERT_TRUE(ParaFile::WriteFileAtomically(path, "old\r\n", err)) << err;
    ASSERT_TRUE(ParaFile::WriteFileAtomically(path, "new\r\n", err)) << err;
    std::string bytes;
    ASSERT_TRUE(ParaFile::ReadWholeFile(path, bytes, err));
    EXPECT_EQ(bytes, "new\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left

    EXPECT_FALSE(ParaFile::WriteFileAtomically((dir / "missing" / "b.vozi").string(), "x", err));
    EXPECT_NE(err.find("b.vozi"), std::string::npos);
    ASSERT_TRUE(ParaFile::ReadWholeFile(path, bytes, err));
    EXPECT_EQ(bytes, "new\r\n");
    EXPECT_FALSE(ParaFile::ReadWholeFile((dir / "none.vozi").string(), bytes, err));
    EXPECT_NE(err.find("none.vozi"), std::string::npos);
    fs::remove_all(dir);
}

// A folder that takes no new file (a shared folder the engineer may not write): a parameter file there that
// may be written is rewritten in place, as the settings files are; a new file, or one that may not be
// written, is refused with a message naming it, and nothing in the folder changes. Run as "nobody", since
// root writes anywhere.
TEST(ParaFile, AWritableFileInAFolderThatTakesNoNewFileIsRewrittenInPlace) {
    const fs::path dir = fs::temp_directory_path() / ("lumeto-vozi-ro-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "open.vozi", std::ios::binary) << "old parameters\r\n";
    std::ofstream(dir / "locked.vozi", std::ios::binary) << "old parameters\r\n";
    fs::permissions(dir / "open.vozi", fs::perms(0666));
    fs::permissions(dir / "locked.vozi", fs::perms(0444));
    fs::permissions(dir, fs::perms(0555));
    const ChildRun child = RunTestInChild("ParaFileAsAnotherUser.DISABLED_SaveInTheFolder",
                                          {{"LUMETO_CHILD_FOLDER", dir.string()}}, /*asNobody=*/true);
    fs::permissions(dir, fs::perms(0755));
    ASSERT_TRUE(child.passed()) << child.describe() << "; it wrote: " << child.output;
    const std::string d = dir.string();
    EXPECT_EQ(child.output, "folder takes no file\n"
                            "open.vozi saved\n" +
                                d + "/locked.vozi: Permission denied\n" + d +
                                "/new.vozi: Permission denied\n");
    std::string bytes, err;
    ASSERT_TRUE(ParaFile::ReadWholeFile(d + "/open.vozi", bytes, err)) << err;
    EXPECT_EQ(bytes, "new\r\n");
    ASSERT_TRUE(ParaFile::ReadWholeFile(d + "/locked.vozi", bytes, err)) << err;
    EXPECT_EQ(bytes, "old parameters\r\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"locked.vozi", "open.vozi"}));
    fs::remove_all(dir);
}

TEST(ParaFileAsAnotherUser, DISABLED_SaveInTheFolder) {
    if (!IsTestChild())
        GTEST_SKIP()
            << "runs only as the child of AWritableFileInAFolderThatTakesNoNewFileIsRewrittenInPlace";
    g_strLanguage = "English";
    const std::string folder = ChildRoleValue("LUMETO_CHILD_FOLDER");
    std::string out;
    // The folder must refuse a new file to this user, or the case proves nothing.
    const std::string probe = folder + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    out += fd < 0 ? "folder takes no file\n" : "folder takes files\n";
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
    }
    for (const char* name : {"open.vozi", "locked.vozi", "new.vozi"}) {
        std::string err;
        out += ParaFile::WriteFileAtomically(folder + "/" + name, "new\r\n", err)
                   ? name + std::string(" saved")
                   : err;
        out += "\n";
    }
    WriteChildResult(out);
}

// A file far larger than any parameter file is refused before it is read; one at the limit is read.
TEST(ParaFile, FarTooLargeFilesAreNotRead) {
    g_strLanguage = "English";
    const fs::path dir = fs::temp_directory_path() / ("lumeto-vozi-size-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string atLimit = (dir / "limit.vozi").string();
    const std::string over = (dir / "over.vozi").string();
    std::ofstream(atLimit, std::ios::binary) << std::string(ParaFile::kMaxParaFileBytes, 'x');
    std::ofstream(over, std::ios::binary) << std::string(ParaFile::kMaxParaFileBytes + 1, 'x');
    std::string bytes = "kept", err;
    EXPECT_FALSE(ParaFile::ReadWholeFile(over, bytes, err));
    EXPECT_EQ(err, over + ": the file is too large (more than 1048576 bytes), it was not read");
    EXPECT_EQ(bytes, "kept");
    // A device without end is cut off at the limit, not read for ever.
    EXPECT_FALSE(ParaFile::ReadWholeFile("/dev/zero", bytes, err));
    EXPECT_EQ(bytes, "kept");
    EXPECT_FALSE(ParaFile::ReadWholeFile(dir.string(), bytes, err)); // a folder is no file
    EXPECT_EQ(err, dir.string() + ": Is a directory");
    ASSERT_TRUE(ParaFile::ReadWholeFile(atLimit, bytes, err)) << err;
    EXPECT_EQ(bytes.size(), ParaFile::kMaxParaFileBytes);
    fs::remove_all(dir);
}

// Every text by which the parameter file reader refuses a file or a value, in each interface language:
// the Chinese ones carry no English word (parameter numbers and hexadecimal values aside), the English ones
// no Chinese.
TEST(ParaFile, RefusalTextsInBothLanguages) {
    CKorvexParaManger::DeleteInstance();
    CKorvexParaManger* m = CKorvexParaManger::CreateInstance();
    CKorvexPara p100("Pn100");
    p100.Form = ParaForm::Unsigned;
    p100.ParameterLen = 2;
    p100.MinMax = "10\xEF\xBD\x9E"
                  "20000";
    m->m_vecParas.push_back(p100);
    CKorvexPara p000("Pn000");
    p000.Form = ParaForm::Hex;
    p000.ParameterLen = 2;
    p000.MinMax = "0000~1131";
    m->m_vecParas.push_back(p000);
    const std::string header = "DataTime,x\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,t\r\nSERVO-ID, 0x0\r\n"
                               "SERVO-SOFT,0\r\nMOTOR-TYPE,m\r\n";
    const fs::path dir = fs::temp_directory_path() / ("lumeto-vozi-texts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string big = (dir / "big.vozi").string();
    std::ofstream(big, std::ios::binary) << std::string(ParaFile::kMaxParaFileBytes + 1, '\n');
    const std::string missing = (dir / "none.vozi").string();
    const std::string unwritable = (dir / "no" / "b.vozi").string();
    for (const bool chinese : {true, false}) {
        g_strLanguage = chinese ? "Chinese" : "English";
        struct Text {
            std::string text;
            std::vector<std::string> quoted;
        };
        std::vector<Text> texts;
        for (const std::string& bytes :
             {std::string("DataTime,x\r\n"), header + "PnCnt,many\r\n", header + "PnCnt,3\r\nPn000,1\r\n",
              header + "PnCnt,1\r\nPn000;1\r\n", header + "PnCnt,1\r\nXY,5\r\n"}) {
            ParaFileContent c;
            std::string problem;
            EXPECT_FALSE(ParaFile::Parse(bytes, c, problem));
            texts.push_back({problem, {"Pn000;1", "XY,5"}});
        }
        ParaFile::LoadReport report;
        (void)ParaFile::ValueTexts({{"Pn100", 5}, {"Pn100", 70000}, {"Pn000", 0x1200}}, *m, report);
        for (const std::string& t : report.outOfRange)
            texts.push_back({t, {}});
        for (const std::string& t : report.notLoaded)
            texts.push_back({t, {}});
        EXPECT_EQ(report.outOfRange.size() + report.notLoaded.size(), 3u);
        texts.push_back({ParaText::NotAValueMessage(p100, "abc"), {"abc"}});
        std::string bytes, err;
        EXPECT_FALSE(ParaFile::ReadWholeFile(big, bytes, err));
        texts.push_back({err, {big}});
        EXPECT_FALSE(ParaFile::ReadWholeFile(missing, bytes, err));
        texts.push_back({err, {missing}});
        EXPECT_FALSE(ParaFile::WriteFileAtomically(unwritable, "x", err));
        texts.push_back({err, {unwritable}});
        for (const Text& t : texts) {
            EXPECT_FALSE(t.text.empty());
            EXPECT_EQ(ForeignPart(t.text, chinese, t.quoted), "") << g_strLanguage << ": " << t.text;
        }
    }
    g_strLanguage = "English";
    fs::remove_all(dir);
    CKorvexParaManger::DeleteInstance();
}
