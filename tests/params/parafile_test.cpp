// The parameter file format: what is written, what is read back, and damaged files.
#include "model/CKorvexParaManger.h"
#include "params/ParaFile.h"
#include "shell/Globals.h"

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

TEST(ParaFile, ValuesOutsideTheirRangeRefuseTheWholeFile) {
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
    def("PnE00", ParaForm::Hex, 4, "");
    struct Case {
        std::vector<ParaFileEntry> entries;
        std::vector<std::string> texts; // empty: refused
        std::string message;
    };
    const Case cases[] = {
        {{{"Pn000", 0x1131}, {"Pn100", 400}, {"Pn403", -5}, {"Pn999", 7}},
         {"1131H", "400", "-5"},
         ""}, // a number the definitions lack is passed over
        // Files keep two registers as a signed 32-bit number; an unsigned or hexadecimal one comes back.
        {{{"Pn20E", -1}, {"PnE00", -2147483648LL}}, {"4294967295", "80000000H"}, ""},
        {{{"Pn100", 400}, {"Pn403", 70000}},
         {},
         "Parameter Pn403: the value 70000 is outside its range -800~0"},
        {{{"Pn100", 70000}}, {}, "Parameter Pn100: the value 70000 is outside its range 10~20000"},
        {{{"Pn403", 65531}}, {}, "Parameter Pn403: the value 65531 is outside its range -800~0"},
        {{{"Pn000", 0x1200}}, {}, "Parameter Pn000: the value 1200H is outside its range 0000~1131"},
        {{{"Pn20E", 0x100000000LL}},
         {},
         "Parameter Pn20E: the value 4294967296 is outside its range 0～4294967295"},
    };
    for (const Case& c : cases) {
        std::vector<ParaFile::LoadedValue> values{{"kept", "kept"}};
        std::string message;
        const bool ok = ParaFile::ValueTexts(c.entries, *m, values, message);
        EXPECT_EQ(ok, !c.texts.empty()) << message;
        if (!ok) {
            EXPECT_EQ(message, c.message);
            ASSERT_EQ(values.size(), 1u); // nothing given
            EXPECT_EQ(values[0].id, "kept");
            continue;
        }
        std::vector<std::string> texts;
        for (const auto& v : values)
            texts.push_back(v.text);
        EXPECT_EQ(texts, c.texts);
    }
    CKorvexParaManger::DeleteInstance();
}

TEST(ParaFile, DamagedFilesSayWhere) {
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

    // A folder that cannot be written: a message naming the file, the old file untouched.
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        EXPECT_FALSE(ParaFile::WriteFileAtomically(path, "lost", err));
        EXPECT_NE(err.find(path), std::string::npos);
        ::chmod(dir.c_str(), 0755);
    }
    EXPECT_FALSE(ParaFile::WriteFileAtomically((dir / "missing" / "b.vozi").string(), "x", err));
    EXPECT_NE(err.find("b.vozi"), std::string::npos);
    ASSERT_TRUE(ParaFile::ReadWholeFile(path, bytes, err));
    EXPECT_EQ(bytes, "new\r\n");
    EXPECT_FALSE(ParaFile::ReadWholeFile((dir / "none.vozi").string(), bytes, err));
    EXPECT_NE(err.find("none.vozi"), std::string::npos);
    fs::remove_all(dir);
}
