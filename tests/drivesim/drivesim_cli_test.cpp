// lumeto-drivesim as a separate process, checked by a plain libmodbus client that knows nothing of the
// program: what a user gets from the command line.
#include "link/DriveFamily.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <modbus/modbus.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The command with its stdout on a pipe; stopped with SIGTERM when the test is done with it.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args) {
        args.insert(args.begin(), LUMETO_DRIVESIM_CLI);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~SimProcess() {
        stop();
        if (m_out >= 0)
            ::close(m_out);
    }

    // The next line of its output, or empty after 5 s.
    std::string readLine() {
        std::string line;
        char c = 0;
        pollfd p{m_out, POLLIN, 0};
        while (::poll(&p, 1, 5000) > 0 && ::read(m_out, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }

    // SIGTERM and its exit status (-1 if it did not exit normally).
    int stop() {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Its exit status when it ends by itself.
    int wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

// A minimal master, as a bus tool would be.
class Client {
public:
    explicit Client(const std::string& port) : m_ctx(modbus_new_rtu(port.c_str(), 19200, 'N', 8, 1)) {
        m_connected = m_ctx && modbus_connect(m_ctx) == 0;
        if (m_ctx)
            modbus_set_response_timeout(m_ctx, 0, 300000);
    }
    ~Client() {
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
    }
    bool connected() const { return m_connected; }
    // The registers, or empty when the read failed.
    std::vector<uint16_t> read(int slave, int addr, int count) {
        std::vector<uint16_t> regs(count);
        modbus_set_slave(m_ctx, slave);
        if (modbus_read_registers(m_ctx, addr, count, regs.data()) != count)
            regs.clear();
        return regs;
    }

private:
    modbus_t* m_ctx;
    bool m_connected = false;
};

std::string Text(const std::vector<uint16_t>& regs) {
    std::string s;
    for (uint16_t w : regs) {
        for (int b : {w >> 8, w & 0xFF}) {
            if (b == 0)
                return s;
            s.push_back(static_cast<char>(b));
        }
    }
    return s;
}

TEST(DriveSimCliTest, WithoutArgumentsServesOneFamilyDriveAtSlave1) {
    SimProcess sim({});
    const std::string port = sim.readLine();
    ASSERT_FALSE(port.empty());
    Client client(port);
    ASSERT_TRUE(client.connected()) << port;
    EXPECT_EQ(client.read(1, 0xC000, 1), std::vector<uint16_t>{DriveFamily::kModelKD2_01A});
    EXPECT_TRUE(DriveFamily::IsFamilyIdentText(Text(client.read(1, DriveFamily::kIdentTextAddr, 16))));
    EXPECT_EQ(sim.stop(), 0);
}

TEST(DriveSimCliTest, SeveralSlavesAndSetRegistersUnderALink) {
    const auto dir = std::filesystem::temp_directory_path() / ("drivesim-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = (dir / "lumeto-sim").string();
    SimProcess sim({"--link", link, "--slave", "1=kd2-01a", "--slave", "3=w2-04a", "--set", "3:0xE50A=0x71",
                    "--freeze"});
    ASSERT_EQ(sim.readLine(), link);
    {
        Client client(link);
        ASSERT_TRUE(client.connected());
        EXPECT_EQ(client.read(3, 0xC000, 1), std::vector<uint16_t>{DriveFamily::kModelW2_04A});
        EXPECT_EQ(client.read(3, 0xE50A, 1), std::vector<uint16_t>{0x71});
        EXPECT_EQ(Text(client.read(3, 0xC800, 8)).substr(0, 2), "W2");
        EXPECT_EQ(client.read(1, 0xE50A, 1), std::vector<uint16_t>{0});
        EXPECT_TRUE(client.read(2, 0xC000, 1).empty()); // nobody at 2
    }
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    std::filesystem::remove_all(dir);
}

TEST(DriveSimCliTest, BadArgumentsEndWithAMessage) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--profile", "no-such-drive"}, {"--slave", "300=kd2-01a"}, {"--set", "0xE50A"}, {"--bogus"}}) {
        SimProcess sim(args);
        EXPECT_EQ(sim.wait(), 2) << args[0];
    }
}

} // namespace
