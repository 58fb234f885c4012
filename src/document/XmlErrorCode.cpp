/*
 * Maps errno values and pugixml parse statuses to the 32-bit codes the user sees, and formats a
 * code as text; out-of-memory from either source gives the same constant.
 */
#include "document/XmlErrorCode.h"

#include <cerrno>
#include <cstdio>

namespace vellumo {

uint32_t ErrorCodeFromErrno(int error) {
    if (error == ENOMEM) return kErrorOutOfMemory;
    // Zero or a negative errno carries no error number, so it falls back to the unspecified code.
    if (error <= 0) return kErrorUnspecified;
    return 0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu);
}

uint32_t ErrorCodeFromParseStatus(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_ok: return 0;
    case pugi::status_out_of_memory: return kErrorOutOfMemory;
    case pugi::status_internal_error: return kErrorUnspecified;
    default: return 0xC00CE500u + static_cast<uint32_t>(status);
    }
}

bool IsUnreadableOrMalformed(pugi::xml_parse_status status) {
    return status != pugi::status_ok && status != pugi::status_out_of_memory &&
           status != pugi::status_internal_error;
}

std::string ErrorCodeText(uint32_t code) {
    char text[32];
    std::snprintf(text, sizeof text, "Error: 0x%08X", static_cast<unsigned>(code));
    return text;
}

}  // namespace vellumo
