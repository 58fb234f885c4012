#pragma once
// The 32-bit codes shown as "Error: 0x%08X" when reading or writing a project or preset
// fails inside the XML engine or the file system. The codes follow the HRESULT layout so
// that they read like the codes users of the program already know.
//
// | source                                  | code                                  |
// |-----------------------------------------|---------------------------------------|
// | file system, errno e (open, write, ...) | 0x80070000 | (e & 0xFFFF)             |
// |   (ENOMEM counts as out of memory)      |                                       |
// |   e.g. EACCES 13 / ENOSPC 28 / EROFS 30 | 0x8007000D / 0x8007001C / 0x8007001E  |
// | out of memory (parser or std::bad_alloc)| 0x8007000E                            |
// | any other failure of the engine         | 0x80004005                            |
// | pugixml parse status s (s = 1 .. 16)    | 0xC00CE500 + s                        |
// |   file not found 1, I/O error 2         | 0xC00CE501, 0xC00CE502                |
// |   out of memory 3                       | 0x8007000E (as above)                 |
// |   internal error 4                      | 0x80004005 (as above)                 |
// |   malformed text 5 .. 16                | 0xC00CE505 .. 0xC00CE510              |
//
// A file that cannot be read or is not well-formed is reported as "Error loading
// project\n<path>" (project) or "Unable to load preset" (preset) rather than by its code;
// only out-of-memory and internal failures of the parser, and every failure to save,
// reach the user as "Error: 0x%08X".

#include <cstdint>
#include <string>

#include <pugixml.hpp>

namespace vellumo {

inline constexpr uint32_t kErrorOutOfMemory = 0x8007000Eu;
inline constexpr uint32_t kErrorUnspecified = 0x80004005u;

uint32_t ErrorCodeFromErrno(int error);
uint32_t ErrorCodeFromParseStatus(pugi::xml_parse_status status);

// Whether a parse status means the text itself is unusable (missing, unreadable or
// malformed) rather than the engine failing.
bool IsUnreadableOrMalformed(pugi::xml_parse_status status);

// "Error: 0x%08X" with upper-case digits.
std::string ErrorCodeText(uint32_t code);

}  // namespace vellumo
