// The shipped drive data: every drive type and language loads through the real loaders from the scrambled
// files beside the executable, and holds what the features rely on.

#include "model/CDataFeedbackManager.h"
#include "model/CKorvexParaManger.h"
#include "model/CMainSampleDataManager.h"
#include "model/CVemraAlarmManager.h"
#include "model/ConfigXml.h"
#include "model/DefinitionLoaders.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "common/TestPaths.h"

namespace {

struct DriveType {
    int code;
    const char* name;
};
const DriveType kTypes[] = {{0x0101, "KD2-01A"}, {0x0204, "W2-04A"}, {0x0410, "KD4-10D"}};
const char* const kLanguages[] = {"Chinese", "English"};

// Parameters the features read or write.
const char* const kUsedParameters[] = {
    "Pn000", "Pn080", "Pn100", "Pn101", "Pn102", "Pn103", "Pn104", "Pn109", "Pn121", "Pn123", "Pn125",
    "Pn131", "Pn132", "Pn135", "Pn136", "Pn139", "Pn140", "Pn141", "Pn142", "Pn143", "Pn144", "Pn145",
    "Pn146", "Pn147", "Pn148", "Pn14A", "Pn160", "Pn161", "Pn162", "Pn163", "Pn170", "Pn20E", "Pn210",
    "Pn304", "Pn311", "Pn324", "Pn383", "Pn401", "Pn408", "Pn409", "Pn40A", "Pn40C", "Pn40D", "Pn481",
    "Pn483", "Pn484", "Pn485", "Pn48E", "Pn493", "Pn494", "Pn495", "Pn498", "Pn520", "Pn530", "Pn531",
    "Pn533", "Pn534", "Pn535", "Pn536", "Pn585", "PnE00", "PnE01", "PnE02", "PnE04", "PnE07"};

// The bounds of a range text "min～max" (hexadecimal for hexadecimal parameters); false when unparsable.
bool ParseRange(const CKorvexPara& p, long& lo, long& hi) {
    const std::string sep = "～";
    const size_t at = p.MinMax.find(sep);
    if (at == std::string::npos || at == 0 || at + sep.size() >= p.MinMax.size())
        return false;
    const bool hex = !p.InputValue.empty() && p.InputValue.back() == 'H';
    const std::string a = p.MinMax.substr(0, at), b = p.MinMax.substr(at + sep.size());
    char *ea = nullptr, *eb = nullptr;
    lo = std::strtol(a.c_str(), &ea, hex ? 16 : 10);
    hi = std::strtol(b.c_str(), &eb, hex ? 16 : 10);
    return *ea == 0 && *eb == 0 && lo <= hi;
}

long ValueOf(const CKorvexPara& p) {
    const bool hex = p.InputValue.back() == 'H';
    return std::strtol(p.InputValue.c_str(), nullptr, hex ? 16 : 10);
}

class Dataset : public ::testing::Test {
protected:
    void TearDown() override { model::DeleteDefinitionManagers(); }

    // Loads one drive type and language exactly as the start-up does.
    void Load(int code, const std::string& language) {
        tinyxml2::XMLDocument config;
        model::DefinitionFileNames names;
        std::string err;
        ASSERT_EQ(model::LoadConfigXml(config, BinDir() + "/Config.xml", language, code, names, err), 1)
            << err;
        EXPECT_EQ(names.language, language);
        EXPECT_FALSE(names.realtimeDir.empty());
        ASSERT_EQ(model::LoadDefinitionFiles(BinDir(), names, err), 1) << err;
    }
};

// What one language's files define, to compare the two languages.
struct Snapshot {
    std::vector<std::string> paras; // id, len, default, range, role, read/write, sub-setting count
    std::vector<int> alarms;
    std::vector<std::string> signals; // address, type, compute, role
    std::vector<std::string> monitor; // view, address, len, type, show, bits
};

Snapshot Take() {
    Snapshot s;
    for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas)
        s.paras.push_back(p.id + "/" + std::to_string(p.ParameterLen) + "/" + p.InputValue + "/" + p.MinMax +
                          "/" + std::to_string(p.Role) + std::to_string(p.ReadWrite) + "/" +
                          std::to_string(p.SubParas.size()));
    for (const auto& [code, alarm] : CVemraAlarmManager::GetInstance()->m_mapAlarms)
        s.alarms.push_back(code);
    const CDataFeedbackManager* fb = CDataFeedbackManager::GetInstance();
    for (const CDataFeedback& d : fb->m_vecDataFeedbacks)
        s.signals.push_back("D" + std::to_string(d.Address) + "/" + std::to_string(d.DataType) + "/" +
                            std::to_string(d.Compute) + "/" + std::to_string(d.Role));
    for (const CIOFeedback& io : fb->m_vecIOFeedbacks)
        s.signals.push_back("IO" + std::to_string(io.IOAddress) + "/" + std::to_string(io.Role));
    const CMainSampleDataManager* m = CMainSampleDataManager::GetInstance();
    for (const auto* set : {&m->m_status, &m->m_motion, &m->m_input, &m->m_output})
        for (const CMainSampleData& d : set->m_vecItems)
            s.monitor.push_back(std::to_string(d.Address) + "/" + std::to_string(d.DataLen) +
                                std::to_string(d.DataType) + "/" + std::to_string(d.ShowType) + "/" +
                                std::to_string(d.StartBit) + "." + std::to_string(d.BitLen));
    return s;
}

} // namespace

TEST_F(Dataset, EveryDriveTypeLoadsInBothLanguagesWithTheSameDefinitions) {
    ASSERT_FALSE(BinDir().empty());
    std::optional<Snapshot> first;
    for (const DriveType& type : kTypes) {
        for (const char* language : kLanguages) {
            SCOPED_TRACE(std::string(type.name) + " " + language);
            Load(type.code, language);
            if (HasFatalFailure())
                return;
            Snapshot s = Take();
            EXPECT_FALSE(s.paras.empty());
            if (!first)
                first = s;
            // The two languages describe the same drive; the family shares its definitions.
            EXPECT_EQ(first->paras, s.paras);
            EXPECT_EQ(first->alarms, s.alarms);
            EXPECT_EQ(first->signals, s.signals);
            EXPECT_EQ(first->monitor, s.monitor);
            model::DeleteDefinitionManagers();
        }
    }
}

TEST_F(Dataset, ParametersServeTheFeatures) {
    Load(0x0101, "English");
    const CKorvexParaManger* m = CKorvexParaManger::GetInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_szServoType, "KD");

    std::vector<std::string> used(std::begin(kUsedParameters), std::end(kUsedParameters));
    for (int i = 0; i <= 0x1C; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "PnF%02X", i);
        used.push_back(id);
    }
    for (const std::string& id : used) {
        SCOPED_TRACE(id);
        const CKorvexPara& p = m->FindParaConst(id);
        ASSERT_EQ(p.id, id);
        EXPECT_FALSE(p.ParameterName.empty());
        long lo = 0, hi = 0;
        EXPECT_TRUE(ParseRange(p, lo, hi)) << p.MinMax;
    }

    // Every parameter: a sound number, range and default, and a group of its own.
    ASSERT_GE(m->m_vecParaPhases.size(), 9u);
    EXPECT_NE(m->m_vecParaPhases[0].substr(0, 2), "Pn");
    std::set<int> roles;
    bool signedOne = false, readOnly = false, fourByte = false;
    for (const CKorvexPara& p : m->m_vecParas) {
        SCOPED_TRACE(p.id);
        const int address = p.RegisterAddress();
        EXPECT_GE(address, 0);
        EXPECT_TRUE(p.ParameterLen == 2 || p.ParameterLen == 4);
        long lo = 0, hi = 0;
        ASSERT_TRUE(ParseRange(p, lo, hi)) << p.MinMax;
        const long v = ValueOf(p);
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
        if (p.InputValue.back() == 'H') {
            EXPECT_EQ(p.InputValue.size(), p.ParameterLen == 2 ? 5u : 9u);
            // Hexadecimal sub-settings are single digits n.0 .. n.3 whose choices start with their digit.
            for (size_t k = 0; k < p.SubParas.size(); ++k) {
                EXPECT_EQ(p.SubParas[k].id, "n." + std::to_string(k));
                EXPECT_EQ(p.SubParas[k].SubParameterLen, 1);
                for (const std::string& c : p.SubParas[k].choices)
                    EXPECT_EQ(c[1], ':') << c;
            }
        } else {
            EXPECT_TRUE(p.SubParas.empty());
        }
        // Only a value text that begins with "-" makes later readings signed, so a range reaching below 0
        // needs a negative default.
        EXPECT_EQ(lo < 0, p.InputValue[0] == '-');
        signedOne |= lo < 0;
        readOnly |= p.ReadWrite == 0;
        fourByte |= p.ParameterLen == 4;
        roles.insert(p.Role);
        // The register after a 4-byte parameter is its high word, not another parameter.
        if (p.ParameterLen == 4) {
            char next[8];
            std::snprintf(next, sizeof next, "Pn%03X", address + 1);
            EXPECT_EQ(m->FindParaConst(next).id, "");
        }
        int groups = 0;
        for (size_t j = 1; j < m->m_vecParaPhases.size(); ++j)
            groups += m->m_vecParaPhases[j].compare(0, 3, p.id, 0, 3) == 0;
        EXPECT_EQ(groups, 1);
    }
    EXPECT_TRUE(signedOne);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(fourByte);
    EXPECT_EQ(roles, (std::set<int>{0, 1, 2}));

    for (const char* id : {"Pn20E", "Pn210", "Pn520", "Pn531"})
        EXPECT_EQ(m->FindParaConst(id).ParameterLen, 4) << id;
    const CKorvexPara& inertia = m->FindParaConst("Pn103");
    EXPECT_EQ(inertia.MinMax, "0～20000");
    EXPECT_EQ(inertia.SetValue, "%");
    EXPECT_EQ(m->FindParaConst("Pn100").MinMax, "10～20000");
    EXPECT_EQ(m->FindParaConst("Pn324").MinMax, "0～300");
    EXPECT_EQ(m->FindParaConst("Pn324").SetValue, "%");
    const CKorvexPara& tuningLess = m->FindParaConst("Pn170");
    ASSERT_EQ(tuningLess.SubParas.size(), 4u);
    EXPECT_EQ(tuningLess.SubParas[0].choices.size(), 2u);
    const CKorvexPara& notch = m->FindParaConst("Pn408");
    ASSERT_EQ(notch.SubParas.size(), 4u);
    for (int digit : {0, 2, 3})
        EXPECT_EQ(notch.SubParas[digit].choices.size(), 2u) << digit;
}

TEST_F(Dataset, AlarmsSignalsAndMonitorItems) {
    Load(0x0410, "Chinese");
    const auto& alarms = CVemraAlarmManager::GetInstance()->m_mapAlarms;
    EXPECT_GE(alarms.size(), 40u);
    EXPECT_EQ(alarms.count(0x810), 1u);
    // The restart warning that the motor installation's pole detection checks for (both languages hold
    // the same codes, see above).
    EXPECT_EQ(alarms.count(0x941), 1u);
    bool aRange = false, threeCauses = false, fewerCorrections = false;
    for (const auto& [code, a] : alarms) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(a.Des.empty());
        EXPECT_FALSE(a.Causes.empty());
        EXPECT_EQ(a.Investigations.size(), a.Causes.size());
        EXPECT_LE(a.Corrections.size(), a.Causes.size());
        aRange |= code >= 0xA00 && code <= 0xAFF;
        threeCauses |= a.Causes.size() >= 3;
        fewerCorrections |= a.Corrections.size() < a.Causes.size();
    }
    EXPECT_TRUE(aRange);
    EXPECT_TRUE(threeCauses);
    EXPECT_TRUE(fewerCorrections);

    const CDataFeedbackManager* fb = CDataFeedbackManager::GetInstance();
    ASSERT_FALSE(fb->m_vecDataFeedbacks.empty());
    ASSERT_FALSE(fb->m_vecIOFeedbacks.empty());
    EXPECT_EQ(fb->m_vecDataFeedbacks[0].Address, 0); // the no-signal entries come first
    EXPECT_EQ(fb->m_vecIOFeedbacks[0].IOAddress, 0);
    std::set<int> types, roles;
    std::set<double> codes;
    for (const CDataFeedback& d : fb->m_vecDataFeedbacks) {
        types.insert(d.DataType);
        roles.insert(d.Role);
        codes.insert(d.Compute);
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(roles, (std::set<int>{0, 1, 2}));
    for (double code : {1.0, 2.0, 10001.0, 10002.0, 10003.0, 10004.0})
        EXPECT_EQ(codes.count(code), 1u) << code;
    // The trace presets pick IO list positions up to 38; those must be the same at every user level.
    size_t lowest = 0;
    while (lowest < fb->m_vecIOFeedbacks.size() && fb->m_vecIOFeedbacks[lowest].Role == 0)
        ++lowest;
    EXPECT_GE(lowest, 39u);
    for (size_t i = lowest; i < fb->m_vecIOFeedbacks.size(); ++i)
        EXPECT_GT(fb->m_vecIOFeedbacks[i].Role, 0);
    EXPECT_EQ(fb->m_mapIOFeedbacks.size(), fb->m_vecIOFeedbacks.size());
    EXPECT_EQ(fb->m_mapDataFeedbacks.size(), fb->m_vecDataFeedbacks.size());

    const CMainSampleDataManager* m = CMainSampleDataManager::GetInstance();
    ASSERT_FALSE(m->m_motion.m_vecItems.empty());
    EXPECT_EQ(m->m_motion.m_vecItems[0].Address, 0xE50A);
    EXPECT_EQ(m->m_motion.m_vecItems[0].ShowType, 16);
    bool shared = false, signed32 = false, binary = false;
    for (const auto* set : {&m->m_status, &m->m_motion, &m->m_input, &m->m_output}) {
        EXPECT_FALSE(set->m_vecItems.empty());
        shared |= set->m_mapAddress.size() < set->m_vecItems.size();
        for (const CMainSampleData& d : set->m_vecItems) {
            SCOPED_TRACE(d.Name);
            const bool range = (d.Address >= 0xE000 && d.Address <= 0xE0FF) || d.Address == 0xE110 ||
                               d.Address == 0xE130 || d.Address == 0xE50A || d.Address == 0xE51B ||
                               d.Address == 0xE51C;
            EXPECT_TRUE(range) << std::hex << d.Address;
            const CSampleData& how = set->m_mapAddress.at(d.Address);
            EXPECT_TRUE((how.DataLen == 2 && (how.DataType == 1 || how.DataType == 2)) ||
                        (how.DataLen == 4 && (how.DataType == 3 || how.DataType == 4)));
            EXPECT_LE(d.StartBit + d.BitLen, 8 * how.DataLen);
            EXPECT_TRUE(d.ShowType == 10 || d.ShowType == 16 || d.ShowType == 2);
            signed32 |= d.DataLen == 4 && d.DataType == 4;
            binary |= d.ShowType == 2;
        }
    }
    EXPECT_TRUE(shared);
    EXPECT_TRUE(signed32);
    EXPECT_TRUE(binary);
    EXPECT_EQ(m->m_input.m_vecItems[0].Address, 0xE006);
    EXPECT_EQ(m->m_output.m_vecItems[0].Address, 0xE007);
}

TEST(DatasetFiles, DriveTypesAreListedForOfflineWork) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((BinDir() + "/ServoType.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* servo = doc.RootElement()->FirstChildElement();
    ASSERT_NE(servo, nullptr);
    EXPECT_STREQ(servo->Name(), "Servo");
    std::vector<std::pair<std::string, int>> types;
    for (; servo; servo = servo->NextSiblingElement())
        types.emplace_back(servo->FirstChildElement("Type")->GetText(),
                           servo->FirstChildElement("ID")->IntText());
    ASSERT_EQ(types.size(), std::size(kTypes));
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].first, kTypes[i].name);
        EXPECT_EQ(types[i].second, kTypes[i].code);
    }
    EXPECT_EQ(types[1].first.substr(0, 2), "W2");
}
