#include "document/XmlAttributes.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <strings.h>

namespace vellumo {
namespace {

// Whole-text decimal conversion with surrounding blanks allowed, as the original engine's
// variant conversion accepts them.
bool ParseInteger(const char* text, long long min, long long max, long long& out) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t') ++text;
    if (!*text) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return false;
    if (v < min || v > max) return false;
    out = v;
    return true;
}

pugi::xml_attribute Attribute(pugi::xml_node element, const char* name) {
    return element ? element.attribute(name) : pugi::xml_attribute();
}

pugi::xml_attribute WritableAttribute(pugi::xml_node element, const char* name) {
    pugi::xml_attribute a = element.attribute(name);
    return a ? a : element.append_attribute(name);
}

}  // namespace

int ReadIntAttribute(pugi::xml_node element, const char* name, int fallback) {
    pugi::xml_attribute a = Attribute(element, name);
    long long v = 0;
    if (!a || !ParseInteger(a.value(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return fallback;
    return static_cast<int>(v);
}

bool ReadBoolAttribute(pugi::xml_node element, const char* name, bool fallback) {
    pugi::xml_attribute a = Attribute(element, name);
    if (!a) return fallback;
    const char* text = a.value();
    if (strcasecmp(text, "true") == 0) return true;
    if (strcasecmp(text, "false") == 0) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text) return fallback;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return fallback;
    return v != 0.0;
}

uint32_t ReadUnsignedAttribute(pugi::xml_node element, const char* name) {
    pugi::xml_attribute a = Attribute(element, name);
    long long v = 0;
    if (!a || !ParseInteger(a.value(), 0, std::numeric_limits<uint32_t>::max(), v)) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

std::string ReadTextAttribute(pugi::xml_node element, const char* name, const std::string& fallback) {
    pugi::xml_attribute a = Attribute(element, name);
    return a ? std::string(a.value()) : fallback;
}

void WriteIntAttribute(pugi::xml_node element, const char* name, int value) {
    WritableAttribute(element, name).set_value(std::to_string(value).c_str());
}

void WriteBoolAttribute(pugi::xml_node element, const char* name, bool value) {
    WritableAttribute(element, name).set_value(value ? "-1" : "0");
}

void WriteUnsignedAttribute(pugi::xml_node element, const char* name, uint32_t value) {
    WritableAttribute(element, name).set_value(std::to_string(value).c_str());
}

void WriteTextAttribute(pugi::xml_node element, const char* name, const std::string& value) {
    WritableAttribute(element, name).set_value(value.c_str());
}

}  // namespace vellumo
