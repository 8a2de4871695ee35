#pragma once
// "Config.xml" beside the executable: for each of the seven definition files, per drive model code, one
// file name per language, and the realtime record folder.

#include <tinyxml2.h>

#include <string>

namespace model {

// What the configuration file selects. The file names stay as they were when no entry matches.
struct DefinitionFileNames {
    std::string language;
    std::string parameterFile;
    std::string traceFile;
    std::string alarmFile;
    std::string statusFile;
    std::string motionFile;
    std::string inputFile;
    std::string outputFile;
    std::string realtimeDir;
};

// Loads the file at configPath into doc and reads it (below). A file that is missing or not well-formed
// fails with a message naming it.
int LoadConfigXml(tinyxml2::XMLDocument& doc, const std::string& configPath, const std::string& language,
                  int servoId, DefinitionFileNames& names, std::string& errText);

// Reads a parsed configuration: the language is the argument, or the file's <Language> when the argument is
// empty; each section's file name comes from the last <ServoType> entry whose id equals servoId (decimal)
// and that has a <File> for the language. 1 on success, 0 with the message of the first problem.
int ReadConfigDocument(const tinyxml2::XMLDocument& doc, const std::string& language, int servoId,
                       DefinitionFileNames& names, std::string& errText);

} // namespace model
