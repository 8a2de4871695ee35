#include "tuning/AutoTuningSets.h"

#include "shell/Globals.h"

#include <map>

namespace AutoTuningSets {
namespace {

const std::vector<int> kRegisters{0x100, 0x101, 0x102, 0x103, 0x121, 0x123, 0x125, 0x140,
                                  0x141, 0x142, 0x143, 0x144, 0x145, 0x146, 0x147, 0x160,
                                  0x163, 0x401, 0x408, 0x409, 0x40A, 0x40C, 0x40D};

// The tag of each register's write-back (and of the default set's repeat write).
const std::map<int, int> kWriteTags{
    {0x100, 0x1042}, {0x101, 0x1043}, {0x102, 0x1044}, {0x103, 0x1045}, {0x121, 0x1046}, {0x123, 0x1047},
    {0x125, 0x1048}, {0x140, 0x104A}, {0x141, 0x104B}, {0x142, 0x104C}, {0x143, 0x104D}, {0x144, 0x104E},
    {0x145, 0x104F}, {0x146, 0x1050}, {0x147, 0x1051}, {0x160, 0x1052}, {0x163, 0x1053}, {0x401, 0x1054},
    {0x408, 0x1055}, {0x409, 0x1056}, {0x40A, 0x1057}, {0x40C, 0x1058}, {0x40D, 0x1059},
};

} // namespace

SavedGains MakeSavedSet() {
    return SavedGains(kRegisters);
}

const std::vector<RegisterBlock>& SavedSetReads(bool hostReference) {
    static const std::vector<RegisterBlock> kDriveMoves{
        {0x100, 1, 0x2013}, {0x101, 1, 0x2014}, {0x102, 1, 0x2015}, {0x103, 1, 0x2016}, {0x121, 1, 0x2017},
        {0x123, 1, 0x2018}, {0x125, 1, 0x2019}, {0x140, 8, 0x201A}, {0x160, 1, 0x201B}, {0x163, 1, 0x201C},
        {0x401, 1, 0x201D}, {0x408, 3, 0x201E}, {0x40C, 2, 0x201F},
    };
    static const std::vector<RegisterBlock> kHost{
        {0x100, 1, 0x2020}, {0x101, 1, 0x2021}, {0x102, 1, 0x2022}, {0x121, 1, 0x2023},
        {0x123, 1, 0x2024}, {0x125, 1, 0x2025}, {0x140, 8, 0x2026}, {0x160, 1, 0x2027},
        {0x163, 1, 0x2028}, {0x401, 1, 0x2029}, {0x408, 3, 0x202A}, {0x40C, 2, 0x202B},
    };
    return hostReference ? kHost : kDriveMoves;
}

std::vector<RegisterBlock> RestoreWrites(bool hostReference) {
    std::vector<RegisterBlock> writes;
    for (int reg : kRegisters)
        if (reg != 0x103 || !hostReference)
            writes.push_back({reg, 1, kWriteTags.at(reg)});
    return writes;
}

const std::array<DefaultRow, 22>& DefaultSet() {
    static const std::array<DefaultRow, 22> kSet{{
        {0x100, 400, 0x1042},  {0x101, 2000, 0x1043}, {0x102, 400, 0x1044},  {0x121, 100, 0x1046},
        {0x123, 0, 0x1047},    {0x125, 100, 0x1048},  {0x140, 256, 0x104A},  {0x141, 500, 0x104B},
        {0x142, 1000, 0x104C}, {0x143, 1000, 0x104D}, {0x144, 1000, 0x104E}, {0x145, 500, 0x104F},
        {0x146, 700, 0x1050},  {0x147, 1000, 0x1051}, {0x160, 16, 0x1052},   {0x163, 0, 0x1053},
        {0x401, 100, 0x1054},  {0x408, 0, 0x1055},    {0x409, 5000, 0x1056}, {0x40A, 70, 0x1057},
        {0x40C, 5000, 0x1058}, {0x40D, 70, 0x1059},
    }};
    return kSet;
}

std::vector<DefaultWrite> ConfirmWrites() {
    // The confirmation's grouping of the rows: a block starts at its first register with its own tag.
    struct Group {
        int addr;
        int count;
        int tag;
    };
    static const Group kGroups[] = {
        {0x100, 1, 0x1067}, {0x101, 1, 0x1068}, {0x102, 1, 0x1069}, {0x121, 1, 0x106A},
        {0x123, 1, 0x106B}, {0x125, 1, 0x106C}, {0x140, 8, 0x0002}, {0x160, 1, 0x106D},
        {0x163, 1, 0x106E}, {0x401, 1, 0x106F}, {0x408, 3, 0x0003}, {0x40C, 2, 0x0004},
    };
    std::map<int, int> values;
    for (const DefaultRow& row : DefaultSet())
        values[row.addr] = row.value;
    std::vector<DefaultWrite> writes;
    for (const Group& g : kGroups) {
        DefaultWrite w{g.addr, {}, g.tag};
        for (int k = 0; k < g.count; ++k)
            w.values.push_back(static_cast<uint16_t>(values.at(g.addr + k)));
        writes.push_back(std::move(w));
    }
    return writes;
}

std::vector<std::string> WriteNames(const std::vector<DefaultWrite>& writes) {
    std::vector<std::string> names;
    for (const DefaultWrite& w : writes)
        names.push_back(BlockName(w.addr, static_cast<int>(w.values.size())));
    return names;
}

std::string NotStartedText() {
    return Tr("自动调谐未开始：默认调谐参数全部写入后才开始。按“取消”将写回驱动器原有的调谐参数。",
              "Tuning was not started: it starts once the default tuning parameters are all written. Cancel "
              "puts back the tuning parameters the drive held before.");
}

} // namespace AutoTuningSets
