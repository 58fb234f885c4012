#pragma once
// Reading and writing project files ("*.vlmx"), and the reader shared with the built-in
// presets. The layout, value forms and older-form rules are tabled in ProjectFile.cpp;
// paths are handled as ProjectPaths.h shows; failure codes are listed in XmlErrorCode.h.

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "document/FileResult.h"

namespace vellumo {

class CoverDocument;
class SideImage;

inline constexpr const char* kProjectFileFilter = "Vellumo Files (*.vlmx)|*.vlmx||";
inline constexpr const char* kCreateXmlDocumentFailure = "Unabe to create XML document";

// An empty XML document, or null with `failure` set to kCreateXmlDocumentFailure.
std::unique_ptr<pugi::xml_document> CreateXmlDocument(std::string& failure);

// Resets the document and fills it from the file. Failure texts: "Error loading
// project\n<path>" when the file is missing, unreadable or malformed, "Error: 0x%08X" for
// a failure of the engine; the reset is not undone. On success `modified` is clear and
// `changed` set.
FileResult LoadProject(CoverDocument& document, const std::string& path);

// Writes the document to `path`, replacing an existing file only by a complete new one.
// On success the document's `modified` flags are cleared. On failure the message is
// "Error: 0x%08X" (or kCreateXmlDocumentFailure), the old file is intact and the document
// with all its flags is as it was.
FileResult SaveProject(CoverDocument& document, const std::string& path);

// Fills the document from a parsed project or preset, both layouts. Picture paths are
// resolved against `baseFolder`; with an empty base folder no side is read. Holds the
// scene lock and raises the preview's restart request while it replaces the scene.
void ReadDocument(CoverDocument& document, const pugi::xml_document& xml, const std::string& baseFolder);

void ReadSide(SideImage& side, pugi::xml_node element, const std::string& baseFolder);
void WriteSide(SideImage& side, pugi::xml_node element, const std::string& baseFolder);

}  // namespace vellumo
