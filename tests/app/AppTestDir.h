#pragma once
// A fresh folder that stands in for the executable's folder for one test, and the program state the
// connection dialog and start-up change, put back after each test.

#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "platform/AppPaths.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

class AppTestDir : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("lumeto-app-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        AppPaths::setExeDirOverride(m_dir.string());
        ResetGlobals();
    }
    void TearDown() override {
        CloseModbusContext();
        ResetGlobals();
        AppPaths::setExeDirOverride({});
        std::filesystem::remove_all(m_dir);
    }
    static void ResetGlobals() {
        g_bConnected = 0;
        g_bOnlineMode = 0;
        g_nServoId = 0;
        g_nSlaveAddr = 1;
        g_nBaudRate = 19200;
        g_strComPort.clear();
        g_strLanguage = "English";
        g_strWindowTitle = "Lumeto+ ";
        g_strDriveLabel.clear();
        g_strServoTypeText.clear();
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // A shipped drive profile of the simulator, beside the built program (build/bin/drivesim).
    static std::string Profile(const std::string& name) {
        const auto exe = std::filesystem::read_symlink("/proc/self/exe");
        return (exe.parent_path().parent_path() / "bin" / "drivesim" / (name + ".profile")).string();
    }
    // The drive types every dialog test offers.
    void writeServoTypes() const {
        write("ServoType.xml", "<ServoTypes><Servo><Type>KD2-01A</Type><ID>257</ID></Servo>"
                               "<Servo><Type>W2-04A</Type><ID>516</ID></Servo>"
                               "<Servo><Type>KD4-10D</Type><ID>1040</ID></Servo></ServoTypes>");
    }

    std::filesystem::path m_dir;
};
