/*
 * Looks up the embedded table by linear scan, comparing type and name without regard to letter
 * case.
 */
#include "resources/Resources.h"

#include <cctype>

namespace vellumo::resources {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Casting to unsigned char keeps tolower defined for bytes above 127 where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::span<const unsigned char> Find(std::string_view type, std::string_view name) {
    // The table ends at the first entry whose type is null; when entries repeat, the first match
    // wins.
    for (const auto* r = detail::kEmbedded; r->type; ++r) {
        if (EqualIgnoringCase(r->type, type) && EqualIgnoringCase(r->name, name))
            return {r->begin, static_cast<std::size_t>(r->end - r->begin)};
    }
    return {};
}

std::vector<std::string> Names(std::string_view type) {
    std::vector<std::string> names;
    for (const auto* r = detail::kEmbedded; r->type; ++r) {
        if (EqualIgnoringCase(r->type, type)) names.emplace_back(r->name);
    }
    return names;
}

}  // namespace vellumo::resources
