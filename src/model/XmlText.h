#pragma once
// How the configuration and definition loaders read XML: a child is the first child element of that name; a
// list is the first element of the item's name and every element sibling after it, whatever its name; an
// element's text is its first child when that is text, and an empty or blank text counts as none.

#include <tinyxml2.h>

#include <string>

namespace model {

// The text of an element, or null when it has none (no element, no text child, or only white space).
const char* ElementText(const tinyxml2::XMLElement* element);

// A decimal number as the C library reads one: leading blanks, an optional sign, the leading digits; no
// digits give 0. Values beyond int are clamped.
int DecimalValue(const char* text);

// Texts shown to the user must be valid UTF-8; 0 with a message naming the byte otherwise.
int CheckUtf8(const std::string& text, std::string& errText);

// Reads a required child's text: a missing child gives `missing`, one without text gives `empty`.
int RequiredChildText(const tinyxml2::XMLElement* parent, const char* name, const std::string& missing,
                      const std::string& empty, std::string& text, std::string& errText);

} // namespace model
