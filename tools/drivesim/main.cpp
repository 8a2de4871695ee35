// lumeto-drivesim: the simulated drive from the command line, for trying the program without hardware.
// Prints the port to open and serves until it is stopped (Ctrl+C, SIGTERM).
#include "drivesim/DriveProfile.h"
#include "drivesim/DriveSim.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kUsage =
    "usage: lumeto-drivesim [options]\n"
    "  --link PATH                   offer the port under PATH (a symbolic link to the pseudo-terminal)\n"
    "  --profile NAME|FILE           the drive at slave 1 (default: kd2-01a)\n"
    "  --slave ADDR=NAME|FILE        a drive at address ADDR; repeat for several (replaces the default "
    "drive)\n"
    "  --baud N                      bytes take the time they take at N baud (default: no pacing)\n"
    "  --set [SLAVE:]ADDR=V[,V...]   set registers after loading the profiles (SLAVE: the first drive)\n"
    "  --freeze                      no values move by themselves\n"
    "  --never-complete              functions (alarm reset, history clear) never finish\n"
    "Shipped profiles: kd2-01a, w2-04a, kd4-10d, foreign.\n";

struct Setting {
    int slave = -1;
    int addr = 0;
    std::vector<uint16_t> values;
};

bool ParseSetting(const std::string& text, Setting& out) {
    const auto eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    std::string target = text.substr(0, eq);
    if (const auto colon = target.find(':'); colon != std::string::npos) {
        auto slave = DriveProfile::parseNumber(target.substr(0, colon));
        if (!slave || *slave < 1 || *slave > 247)
            return false;
        out.slave = static_cast<int>(*slave);
        target = target.substr(colon + 1);
    }
    auto addr = DriveProfile::parseNumber(target);
    if (!addr || *addr < 0 || *addr > 0xFFFF)
        return false;
    out.addr = static_cast<int>(*addr);
    std::string rest = text.substr(eq + 1);
    size_t pos = 0;
    while (pos <= rest.size()) {
        const auto comma = rest.find(',', pos);
        auto v = DriveProfile::parseNumber(rest.substr(pos, comma - pos));
        if (!v || *v < -0x8000 || *v > 0xFFFF)
            return false;
        out.values.push_back(static_cast<uint16_t>(*v));
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return true;
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "lumeto-drivesim: %s\n", text.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    DriveSim::Options options;
    std::vector<std::pair<int, std::string>> slaves;
    std::string defaultProfile = "kd2-01a";
    std::vector<Setting> settings;
    bool freeze = false;
    bool neverComplete = false;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--freeze") {
            freeze = true;
        } else if (arg == "--never-complete") {
            neverComplete = true;
        } else if (arg == "--link" || arg == "--profile" || arg == "--slave" || arg == "--baud" ||
                   arg == "--set") {
            const char* v = value();
            if (!v)
                return Fail(arg + " needs a value\n" + kUsage);
            if (arg == "--link") {
                options.linkPath = v;
            } else if (arg == "--profile") {
                defaultProfile = v;
            } else if (arg == "--slave") {
                const std::string s = v;
                const auto eq = s.find('=');
                auto addr = DriveProfile::parseNumber(s.substr(0, eq));
                if (eq == std::string::npos || !addr || *addr < 1 || *addr > 247)
                    return Fail("--slave wants ADDR=PROFILE with ADDR 1..247: " + s);
                slaves.emplace_back(static_cast<int>(*addr), s.substr(eq + 1));
            } else if (arg == "--baud") {
                auto baud = DriveProfile::parseNumber(v);
                if (!baud || *baud < 0)
                    return Fail(std::string("bad baud rate: ") + v);
                options.paceBaud = static_cast<int>(*baud);
            } else {
                Setting setting;
                if (!ParseSetting(v, setting))
                    return Fail(std::string("--set wants [SLAVE:]ADDR=VALUE[,VALUE...]: ") + v);
                settings.push_back(std::move(setting));
            }
        } else {
            return Fail("unknown option " + arg + "\n" + kUsage);
        }
    }
    if (slaves.empty())
        slaves.emplace_back(1, defaultProfile);

    DriveSim sim(options);
    std::string err;
    for (const auto& [addr, profile] : slaves) {
        if (!sim.addSlave(addr, profile, err))
            return Fail(err);
    }
    for (const auto& s : settings) {
        SimSlave* slave = sim.slave(s.slave < 0 ? slaves.front().first : s.slave);
        if (!slave)
            return Fail("--set names slave " + std::to_string(s.slave) + ", which is not on the bus");
        slave->set(s.addr, s.values);
        for (size_t k = 0; k < s.values.size(); ++k)
            slave->freeze(s.addr + static_cast<int>(k));
    }
    for (const auto& [addr, profile] : slaves) {
        if (freeze)
            sim.slave(addr)->freezeAll();
        sim.slave(addr)->setFunctionsNeverComplete(neverComplete);
    }

    // The signals are taken by sigwait below, not by a handler, so the serving thread never sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!sim.start(err))
        return Fail(err);
    std::printf("%s\n", sim.portPath().c_str());
    for (const auto& [addr, profile] : slaves)
        std::printf("slave %d: %s\n", addr, profile.c_str());
    if (options.paceBaud > 0)
        std::printf("paced at %d baud\n", options.paceBaud);
    std::fflush(stdout);

    int sig = 0;
    sigwait(&stopSignals, &sig);
    sim.stop();
    return 0;
}
