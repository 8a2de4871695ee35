// Feeds arbitrary bytes to the parameter file reader the way both of its users take a file: the parameter
// editor (parse, then the values checked against the shipped definitions and put into the records) and the
// motor wizard (parse, then the value texts merged into a parameter list). Neither may crash, and a file the
// editor takes must give values that go back out to the drive and into a file unchanged.

#include "model/CKorvexParaManger.h"
#include "model/DefinitionLoaders.h"
#include "motor/MotorParaFile.h"
#include "params/ParaFile.h"
#include "params/ParaValueText.h"
#include "shell/Globals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ifstream f(std::string(LUMETO_SOURCE_DIR) + "/data/Database/src/KD_Parameter_EN.xml",
                    std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string err;
    if (!model::LoadParameterText(ss.str(), err))
        std::abort();
    g_strLanguage = "English";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The editor's use.
    CKorvexParaManger& defs = *CKorvexParaManger::GetInstance();
    ParaFileContent content;
    std::string problem;
    if (ParaFile::Parse(bytes, content, problem)) {
        ParaFile::LoadReport report;
        const std::vector<ParaFile::LoadedValue> values = ParaFile::ValueTexts(content.entries, defs, report);
        ParaFileContent saved;
        for (const ParaFile::LoadedValue& v : values) {
            CKorvexPara& d = defs.FindPara(v.id);
            const std::string before = d.InputValue;
            d.InputValue = v.text;
            (void)ParaText::SubSettingTexts(d.SubParas, d.InputValue);
            std::vector<std::uint16_t> words;
            std::string message;
            // A value taken in range must be one the editor can write; every value taken is one its
            // registers hold.
            if (v.inRange && (!ParaText::WordsOfText(d, d.InputValue, words, message) ||
                              ParaText::FromRegisters(d, words.data()) != d.InputValue))
                std::abort();
            long long savedValue = 0;
            if (!ParaFile::SaveValue(d.InputValue, savedValue))
                std::abort();
            saved.entries.push_back({d.id, savedValue});
            d.InputValue = before;
        }
        // Saved and read again, the file gives the same values, and nothing is left out.
        ParaFileContent again;
        ParaFile::LoadReport second;
        if (!ParaFile::Parse(ParaFile::Format(saved), again, problem))
            std::abort();
        const std::vector<ParaFile::LoadedValue> back = ParaFile::ValueTexts(again.entries, defs, second);
        if (back.size() != values.size() || !second.notLoaded.empty())
            std::abort();
        for (size_t i = 0; i < back.size(); ++i)
            if (back[i].text != values[i].text || back[i].inRange != values[i].inRange)
                std::abort();
    }

    // The motor wizard's use.
    MotorParaFile::Content motor;
    std::string err;
    if (MotorParaFile::Parse(bytes, "fuzz.vozi", motor, err)) {
        std::vector<MotorListRow> rows{{"0", "PnE00", "6000H", ""},
                                       {"1", "PnE01", "2000H", ""},
                                       {"2", "PnF02", "400", ""},
                                       {"3", "PnF03", "3C1EH", ""}};
        MotorParaFile::Merge(rows, motor.entries);
        (void)MotorParaFile::AcceptsDriveId(true, motor.servoId, 0x101);
    }
    return 0;
}
