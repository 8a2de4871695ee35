#pragma once
// "lan.set" beside the executable holds the interface language: exactly "Chinese" or "English", no line
// end. Anything else (a line end included) selects the system's default and the file is rewritten to hold
// the default alone; a missing file is created holding the default.

#include <string>

// The system's default language id; a Chinese (China) locale counts as 0x0804.
int SystemLanguageId();
// "Chinese" for 0x0804, "English" for every other id.
std::string DefaultLanguage(int systemLanguageId);
// The language the file at path selects, without writing anything: the default when it is missing,
// unreadable or holds anything else (valid then false).
std::string ReadLanguageFile(const std::string& path, const std::string& defaultLanguage,
                             bool* valid = nullptr);
// Reads the file at path and returns the language to use, rewriting or creating the file as the rules say.
// A file that can be neither read nor created leaves the default in force.
std::string SettleLanguageFile(const std::string& path, const std::string& defaultLanguage);
