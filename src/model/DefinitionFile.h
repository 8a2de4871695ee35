#pragma once
// The storage form of the definition files in the "Database" folder beside the executable: the clear XML
// text with byte i combined by exclusive or with byte i mod 13 of one key. The clear text exists only in
// memory; nothing of it is ever written to disk.

#include <array>
#include <string>

namespace model {

inline constexpr std::array<unsigned char, 13> kDefinitionKey = {0x21, 0x1E, 0x9E, 0x46, 0xA0, 0xC9, 0x36,
                                                                 0x3F, 0xC4, 0x7A, 0x66, 0xCC, 0x8E};

// Scrambles clear text, or descrambles a stored file: the operation is its own inverse.
void ScrambleDefinitionBytes(std::string& bytes);

// The path of a definition file: exeDir/Database/fileName, a "\" in fileName taken as a folder separator.
std::string DefinitionFilePath(const std::string& exeDir, const std::string& fileName);

// Reads a stored definition file whole and descrambles it into clearText. On failure 0 with
// "Parameter manager creation failed: cannot open <path>".
int ReadDefinitionFile(const std::string& exeDir, const std::string& fileName, std::string& clearText,
                       std::string& errText);

} // namespace model
