#pragma once
// The one way every reader walks the interface files: a child is the first child element of that name; a list
// of items is the first child element of the item's name followed by every element sibling after it, whatever
// its name; numbers are read like the C library's decimal conversion.

#include <string>
#include <tinyxml2.h>

namespace XmlConventions {

// Calls f(element) for the first child of parent named name and every element sibling after it. f returns
// false to stop the walk; ForEachItem then returns false too.
template <class F> bool ForEachItem(const tinyxml2::XMLElement* parent, const char* name, F&& f) {
    if (!parent)
        return true;
    for (auto* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement())
        if (!f(e))
            return false;
    return true;
}

// Leading white space and a sign accepted, reading stops at the first non-digit, no digits give 0; values
// beyond int are clamped instead of overflowing.
int ReadDecimal(const char* text);

// Whether text is well-formed UTF-8; otherwise errText names the first bad byte. Texts that reach a window
// are checked so that a file saved in another encoding is reported rather than shown garbled.
bool CheckUtf8(const char* text, std::string& errText);

} // namespace XmlConventions
