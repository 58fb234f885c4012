#pragma once
// Typed attribute readers and writers of the project file. Readers never fail: a missing
// element or attribute, or text that does not convert, gives the stated fallback.
//
// | form     | written as                 | read fallback                 |
// |----------|----------------------------|-------------------------------|
// | int      | signed decimal "-13"       | caller's default              |
// | unsigned | unsigned decimal of 32 bits| 0xFFFFFFFF                    |
// | bool     | "-1" true, "0" false       | caller's default (any non-zero number or "true" in any case reads true) |
// | text     | characters, XML-escaped    | caller's default              |

#include <cstdint>
#include <string>

#include <pugixml.hpp>

namespace vellumo {

int ReadIntAttribute(pugi::xml_node element, const char* name, int fallback);
bool ReadBoolAttribute(pugi::xml_node element, const char* name, bool fallback);
uint32_t ReadUnsignedAttribute(pugi::xml_node element, const char* name);
std::string ReadTextAttribute(pugi::xml_node element, const char* name, const std::string& fallback);

void WriteIntAttribute(pugi::xml_node element, const char* name, int value);
void WriteBoolAttribute(pugi::xml_node element, const char* name, bool value);
void WriteUnsignedAttribute(pugi::xml_node element, const char* name, uint32_t value);
void WriteTextAttribute(pugi::xml_node element, const char* name, const std::string& value);

}  // namespace vellumo
