#pragma once
// Data compiled into the program: models, presets, icons and pictures, each found by
// its type ("objects", "preset-box", "icons", ...) and its name, both compared without
// regard to letter case. The files live under resources/<type>/<name>.<ext>.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo::resources {

namespace detail {
struct EmbeddedResource {
    const char* type;
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};
extern const EmbeddedResource kEmbedded[];
}  // namespace detail

// The bytes of resource (type, name), or an empty span when there is none.
std::span<const unsigned char> Find(std::string_view type, std::string_view name);

// Names of every resource of one type, in the order of their file names.
std::vector<std::string> Names(std::string_view type);

}  // namespace vellumo::resources
