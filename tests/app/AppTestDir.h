#pragma once
// A fresh folder that stands in for the executable's folder for one test, and the program state the
// connection dialog and start-up change, put back after each test.

#include "common/FileBytes.h"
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
        m_dir = FreshTestFolder("lumeto-app-");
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
    void write(const std::string& name, const std::string& bytes) const { WriteFileBytes(path(name), bytes); }
    std::string read(const std::string& name) const { return ReadFileBytes(path(name)); }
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
