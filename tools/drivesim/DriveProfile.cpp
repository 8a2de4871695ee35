#include "drivesim/DriveProfile.h"

#include "link/DriveFamily.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxIncludeDepth = 8;

std::optional<int> ParseAddress(const std::string& token) {
    auto v = DriveProfile::parseNumber(token);
    if (!v || *v < 0 || *v > 0xFFFF)
        return std::nullopt;
    return static_cast<int>(*v);
}

// A register value: 0..0xFFFF, or a negative number stored as two's complement.
std::optional<uint16_t> ParseWord(const std::string& token) {
    auto v = DriveProfile::parseNumber(token);
    if (!v || *v < -0x8000 || *v > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(*v);
}

std::string ExeDir() {
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

} // namespace

std::optional<long> DriveProfile::parseNumber(const std::string& token) {
    if (token.empty())
        return std::nullopt;
    size_t pos = 0;
    const bool negative = token[0] == '-';
    if (negative)
        pos = 1;
    int base = 10;
    if (token.compare(pos, 2, "0x") == 0 || token.compare(pos, 2, "0X") == 0) {
        base = 16;
        pos += 2;
    }
    if (pos >= token.size())
        return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(token.c_str() + pos, &end, base);
    if (*end != '\0' || token[pos] == '-' || token[pos] == '+')
        return std::nullopt;
    return negative ? -value : value;
}

bool DriveProfile::load(const std::string& path, std::string& errText) {
    *this = DriveProfile();
    return parseFile(path, 0, errText);
}

std::string DriveProfile::locate(const std::string& nameOrPath) {
    std::error_code ec;
    if (fs::is_regular_file(nameOrPath, ec))
        return nameOrPath;
    // Beside the command; for tests and benchmarks, which live in folders next to bin/, in bin/ itself.
    std::vector<std::string> dirs{ExeDir() + "/drivesim", ExeDir() + "/../bin/drivesim"};
    for (const auto& dir : dirs) {
        for (const std::string& file : {dir + "/" + nameOrPath, dir + "/" + nameOrPath + ".profile"}) {
            if (fs::is_regular_file(file, ec))
                return file;
        }
    }
    return {};
}

void DriveProfile::applyTo(SimSlave& slave) const {
    for (const auto& a : m_areas) {
        if (a.writable)
            slave.mapWritable(a.addr, a.count);
        else
            slave.mapReadable(a.addr, a.count);
    }
    for (const auto& w : m_words) {
        slave.set(w.addr, w.values);
        if (w.writable)
            slave.mapWritable(w.addr, static_cast<int>(w.values.size()));
    }
    for (const auto& r : m_ranges)
        slave.setRange(r.addr, r.regs, r.min, r.max);
    for (const auto& m : m_moving)
        slave.setMoving(m.addr, m.centre, m.amplitude, std::chrono::milliseconds(m.periodMs));
}

bool DriveProfile::parseFile(const std::string& path, int depth, std::string& errText) {
    std::ifstream in(path);
    if (!in) {
        errText = path + ": cannot be opened";
        return false;
    }
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream ss(line);
        std::string key;
        if (!(ss >> key) || key[0] == '#')
            continue;
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        std::vector<std::string> args;
        for (std::string tok; ss >> tok && tok[0] != '#';)
            args.push_back(tok);
        auto bad = [&](const std::string& what) {
            errText = where + what;
            return false;
        };

        if (key == "name") {
            const auto start = line.find_first_not_of(" \t", line.find(key) + key.size());
            m_name = start == std::string::npos ? std::string() : line.substr(start);
        } else if (key == "include") {
            if (args.size() != 1)
                return bad("include needs one file name");
            if (depth >= kMaxIncludeDepth)
                return bad("includes nested too deeply");
            const std::string inc = (fs::path(path).parent_path() / args[0]).string();
            if (!parseFile(inc, depth + 1, errText))
                return bad(errText);
        } else if (key == "family") {
            if (args.size() != 1 || (args[0] != "A" && args[0] != "B"))
                return bad("family must be A or B");
            const auto text = args[0] == "A" ? DriveFamily::kIdentTextA : DriveFamily::kIdentTextB;
            m_words.push_back(
                {DriveFamily::kIdentTextAddr, SimSlave::textWords(text, DriveFamily::kIdentTextRegs)});
        } else if (key == "readable" || key == "writable") {
            auto addr = args.size() == 2 ? ParseAddress(args[0]) : std::nullopt;
            auto count = args.size() == 2 ? DriveProfile::parseNumber(args[1]) : std::nullopt;
            if (!addr || !count || *count < 1 || *addr + *count > 0x10000)
                return bad(key + " needs an address and a register count");
            m_areas.push_back({*addr, static_cast<int>(*count), key == "writable"});
        } else if (key == "reg" || key == "param" || key == "reg32") {
            auto addr = args.empty() ? std::nullopt : ParseAddress(args[0]);
            if (!addr || args.size() < 2 || (key == "reg32" && args.size() != 2))
                return bad(key + " needs an address and " + (key != "reg32" ? "values" : "one value"));
            Words w{*addr, {}, key == "param"};
            if (key == "reg32") {
                auto v = DriveProfile::parseNumber(args[1]);
                if (!v || *v < INT32_MIN || *v > UINT32_MAX)
                    return bad("bad 32-bit value " + args[1]);
                const auto u = static_cast<uint32_t>(*v);
                w.values = {static_cast<uint16_t>(u & 0xFFFF), static_cast<uint16_t>(u >> 16)};
            }
            for (size_t i = 1; key != "reg32" && i < args.size(); ++i) {
                auto v = ParseWord(args[i]);
                if (!v)
                    return bad("bad register value " + args[i]);
                w.values.push_back(*v);
            }
            if (w.addr + static_cast<int>(w.values.size()) > 0x10000)
                return bad("values run past register 0xFFFF");
            m_words.push_back(std::move(w));
        } else if (key == "text") {
            // The text is the rest of the line after the register count, spaces included.
            std::istringstream ts(line);
            std::string k, a, n;
            ts >> k >> a >> n;
            auto addr = ParseAddress(a);
            auto regs = DriveProfile::parseNumber(n);
            if (!addr || !regs || *regs < 1 || *addr + *regs > 0x10000)
                return bad("text needs an address and a register count");
            std::string text;
            std::getline(ts >> std::ws, text);
            if (text.size() > 2 * static_cast<size_t>(*regs))
                return bad("text longer than " + std::to_string(2 * *regs) + " characters");
            m_words.push_back({*addr, SimSlave::textWords(text, static_cast<int>(*regs))});
        } else if (key == "range") {
            const char* need = "range needs an address, 1 or 2 registers, a minimum and a maximum not below it";
            if (args.size() != 4)
                return bad(need);
            const auto addr = ParseAddress(args[0]);
            const long regs = DriveProfile::parseNumber(args[1]).value_or(0);
            const auto min = DriveProfile::parseNumber(args[2]);
            const auto max = DriveProfile::parseNumber(args[3]);
            if (!addr || (regs != 1 && regs != 2) || !min || !max || *min > *max || *addr + regs > 0x10000)
                return bad(need);
            m_ranges.push_back({*addr, static_cast<int>(regs), *min, *max});
        } else if (key == "move") {
            if (args.size() != 4)
                return bad("move needs address, centre, amplitude and period");
            auto addr = ParseAddress(args[0]);
            auto centre = DriveProfile::parseNumber(args[1]);
            auto amplitude = DriveProfile::parseNumber(args[2]);
            auto period = DriveProfile::parseNumber(args[3]);
            if (!addr || !centre || !amplitude || !period || *period <= 0)
                return bad("bad move values");
            m_moving.push_back(
                {*addr, static_cast<int>(*centre), static_cast<int>(*amplitude), static_cast<int>(*period)});
        } else {
            return bad("unknown directive " + key);
        }
    }
    return true;
}
