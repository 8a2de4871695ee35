// Feeds arbitrary bytes to the motor library reader as the series box's file, then takes every motor it
// lists the way the wizard does: onto the pages' texts, through the page checks, into the drive's values,
// and back into a user library line. Nothing may crash or overflow, whatever the file holds.

#include "motor/MotorConversion.h"
#include "motor/MotorLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const MotorLibrary::SeriesFile file = MotorLibrary::ParseSeriesText(bytes, "fuzz.csv");
    for (const CMotorPara& motor : file.motors) {
        for (const bool linear : {false, true}) {
            const MotorDataTexts texts = MotorConversion::MotorToTexts(motor);
            if (MotorConversion::CheckMotorTexts(texts, linear, true).empty() &&
                MotorConversion::CheckOverloadTexts(texts).empty()) {
                CMotorPara checked;
                MotorConversion::ReadMotorTexts(texts, checked);
                MotorConversion::MotorToParameters(checked, linear, {});
            }
        }
        CMotorPara back;
        MotorLibrary::ParseMotorLine(MotorLibrary::FormatMotorLine(motor), back);
    }
    return 0;
}
