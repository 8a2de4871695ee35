// The parameter file format: what is written, what is read back, and damaged files.
#include "params/ParaFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ParaFile, SaveValues) {
    EXPECT_EQ(ParaFile::SaveValue("0012H"), 18);
    EXPECT_EQ(ParaFile::SaveValue("FFFFH"), 65535);
    EXPECT_EQ(ParaFile::SaveValue("8000H"), 32768);
    EXPECT_EQ(ParaFile::SaveValue("FFFFFFFFH"), -1);
    EXPECT_EQ(ParaFile::SaveValue("-100"), -100);
    EXPECT_EQ(ParaFile::SaveValue("4294967295"), -1);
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
