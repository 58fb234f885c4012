/*
 * Looks up a built-in preset resource by index, parses it as XML and reads it over the current
 * document with an empty base folder. Every failure, including thrown exceptions, comes back as a
 * FileResult text; LoadPreset only adds the resource lookup in front of ApplyPresetText.
 */
#include "document/Presets.h"

#include <cstdio>
#include <new>

#include "document/CoverDocument.h"
#include "document/ProjectFile.h"
#include "document/XmlErrorCode.h"
#include "resources/Resources.h"

namespace vellumo {
namespace {

constexpr const char* kPresetType = "preset-box";

std::string PresetName(int index) {
    char name[32];
    // Index 0 gives "preset01" and index 11 gives "preset12".
    std::snprintf(name, sizeof name, "preset%02d", index + 1);
    return name;
}

}  // namespace

FileResult LoadPreset(CoverDocument& document, int index) {
    std::span<const unsigned char> bytes = resources::Find(kPresetType, PresetName(index));
    if (bytes.empty()) return FileResult::Failure(kPresetLoadFailure);
    return ApplyPresetText(document, bytes);
}

FileResult ApplyPresetText(CoverDocument& document, std::span<const unsigned char> text) {
    try {
        std::string failure;
        std::unique_ptr<pugi::xml_document> xml = CreateXmlDocument(failure);
        if (!xml) return FileResult::Failure(failure);
        pugi::xml_parse_result parsed = xml->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
        // Checked before the general failure test, so these statuses get the preset text rather
        // than an error code.
        if (IsUnreadableOrMalformed(parsed.status)) return FileResult::Failure(kPresetLoadFailure);
        if (!parsed) return FileResult::Failure(ErrorCodeText(ErrorCodeFromParseStatus(parsed.status)));

        // Presets carry no sides, so the empty base folder reads none.
        ReadDocument(document, *xml, std::string());
        // ReadDocument clears modified, so setting it afterwards marks the applied preset as
        // unsaved work.
        document.modified = true;
        document.changed = true;
        return FileResult::Success();
    } catch (const std::bad_alloc&) {
        return FileResult::Failure(ErrorCodeText(kErrorOutOfMemory));
    } catch (const std::exception&) {
        return FileResult::Failure(ErrorCodeText(kErrorUnspecified));
    }
}

}  // namespace vellumo
