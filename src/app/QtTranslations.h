#pragma once
// Qt's own texts (the buttons of message boxes and standard dialogs) in the interface's language: Qt's
// Chinese translations are installed when the language is Chinese, and removed again otherwise.

#include <string>

// True when the translations for the language are in force (English needs none). False when Chinese was
// asked for but Qt's translation file could not be loaded: Qt's own texts then stay English.
bool ApplyQtTranslations(const std::string& language);
