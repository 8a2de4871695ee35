#pragma once
// The shipped parameter definitions (data/Database/src/KD_Parameter_<language>.xml, "EN" or "CN") in the
// process-wide parameter manager, as the program holds them after start-up. A step with ASSERTs.

#include "common/FileBytes.h"
#include "common/TestPaths.h"
#include "model/CKorvexParaManger.h"
#include "model/DefinitionLoaders.h"

#include <gtest/gtest.h>
#include <string>

inline void LoadShippedParameters(const std::string& language = "EN") {
    CKorvexParaManger::DeleteInstance();
    std::string err;
    ASSERT_EQ(model::LoadParameterText(
                  ReadFileBytes(SourceDir() + "/data/Database/src/KD_Parameter_" + language + ".xml"), err),
              1)
        << err;
}

// The English range message of a parameter value outside its range ("0～10000" as low and high), and the
// message of a text that is no value of the parameter.
inline std::string OutsideRangeText(const std::string& id, const std::string& value, const std::string& low,
                                    const std::string& high) {
    return "Parameter " + id + ": the value " + value + " is outside its range " + low + "\xEF\xBD\x9E" +
           high;
}
inline std::string NotAValueText(const std::string& id, const std::string& text) {
    return "Parameter " + id + ": \"" + text + "\" is not a value";
}
