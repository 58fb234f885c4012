/*
 * Reads and writes typed attributes on pugixml nodes. The readers accept a missing element or
 * attribute and return the fallback, or 0xFFFFFFFF for unsigned values, when the text does not
 * parse as a whole. The writers reuse an existing attribute or append a new one. Booleans are read
 * as "true" or "false" in any letter case, or as a decimal number, and are written as "-1" or "0".
 */
#include "document/XmlAttributes.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <strings.h>

namespace vellumo {
namespace {

// Whole-text decimal conversion with surrounding blanks allowed, as the original engine's
// variant conversion accepts them.
bool ParseInteger(const char* text, long long min, long long max, long long& out) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t') ++text;
    // Text that is empty or only blanks is rejected.
    if (!*text) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    // end == text means no digits were found; ERANGE means the number lies outside the range of
    // long long.
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Trailing characters such as "12px" make the whole value invalid.
    if (*end) return false;
    // "4294967296" read as an int fails here, so the caller's fallback is returned.
    if (v < min || v > max) return false;
    out = v;
    return true;
}

// Only spaces and tabs are trimmed; a newline or other whitespace makes the text fail to parse.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    // The length check comes first because string_view text is not null-terminated, so strncasecmp
    // must compare exactly word.size() characters.
    return text.size() == word.size() && strncasecmp(text.data(), word.data(), word.size()) == 0;
}

// A plain decimal number ("-1", "0", "2.5", "1e3"), recognised without the C library so
// that neither the process locale's decimal mark nor words like "nan" or "inf" count.
// Reports whether its value is other than zero.
bool ParseDecimalNumber(std::string_view text, bool& nonZero) {
    std::size_t i = 0;
    // Consumes a run of digits, returns how many it read, and notes whether any digit was not '0'.
    auto digits = [&](bool& anyNonZero) {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (text[i] != '0') anyNonZero = true;
            ++i;
        }
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool mantissaNonZero = false;
    std::size_t count = digits(mantissaNonZero);
    if (i < text.size() && text[i] == '.') {
        ++i;
        count += digits(mantissaNonZero);
    }
    // "-" or "." alone is rejected, while ".5" and "5." are accepted.
    if (count == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // The exponent does not affect nonZero: "0e5" is zero and "1e-400" is non-zero.
        bool ignored = false;
        if (digits(ignored) == 0) return false;
    }
    // Anything left over, such as "1x" or "1.2.3", is rejected.
    if (i != text.size()) return false;
    nonZero = mantissaNonZero;
    return true;
}

pugi::xml_attribute Attribute(pugi::xml_node element, const char* name) {
    // A null element gives an empty attribute, so every reader falls back.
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
    // Text outside the int32 range counts as invalid rather than wrapping around.
    if (!a || !ParseInteger(a.value(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return fallback;
    return static_cast<int>(v);
}

bool ReadBoolAttribute(pugi::xml_node element, const char* name, bool fallback) {
    pugi::xml_attribute a = Attribute(element, name);
    if (!a) return fallback;
    std::string_view text = TrimBlanks(a.value());
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    bool nonZero = false;
    if (!ParseDecimalNumber(text, nonZero)) return fallback;
    // Examples: "-1" gives true, "0.0" gives false, and "yes" gives the fallback.
    return nonZero;
}

uint32_t ReadUnsignedAttribute(pugi::xml_node element, const char* name) {
    pugi::xml_attribute a = Attribute(element, name);
    long long v = 0;
    // Missing or invalid text gives 0xFFFFFFFF. Because the range starts at 0, "-1" also gives
    // 0xFFFFFFFF, and so does a stored 4294967295.
    if (!a || !ParseInteger(a.value(), 0, std::numeric_limits<uint32_t>::max(), v)) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

std::string ReadTextAttribute(pugi::xml_node element, const char* name, const std::string& fallback) {
    pugi::xml_attribute a = Attribute(element, name);
    // An attribute that is present but empty gives "", not the fallback.
    return a ? std::string(a.value()) : fallback;
}

void WriteIntAttribute(pugi::xml_node element, const char* name, int value) {
    WritableAttribute(element, name).set_value(std::to_string(value).c_str());
}

void WriteBoolAttribute(pugi::xml_node element, const char* name, bool value) {
    // ReadBoolAttribute reads "-1" back as true, because any non-zero number counts as true.
    WritableAttribute(element, name).set_value(value ? "-1" : "0");
}

void WriteUnsignedAttribute(pugi::xml_node element, const char* name, uint32_t value) {
    WritableAttribute(element, name).set_value(std::to_string(value).c_str());
}

void WriteTextAttribute(pugi::xml_node element, const char* name, const std::string& value) {
    WritableAttribute(element, name).set_value(value.c_str());
}

}  // namespace vellumo
