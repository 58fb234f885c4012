/*
 * Box shapes and their instances. The shape picks a default image by side name. Each instance
 * keeps one woMesh of the standing model and rebuilds it by scaling x, y and z by width, depth and
 * height over 100. Reading from XML falls back to 100, 120 and 40. Reading always rebuilds, and
 * copying rebuilds only when the values differ.
 */
#include "shapes/ShapeBox.h"

#include <strings.h>

#include "document/SideImage.h"
#include "document/XmlAttributes.h"
#include "render/SceneLock.h"

namespace vellumo {

void ShapeBox::SetDefaultSide(int index, SideImage& side) const {
    std::string name = GetSideName(index);
    // Side names are compared without regard to case.
    auto is = [&](const char* n) { return strcasecmp(name.c_str(), n) == 0; };
    // Front and Back share one image, and Left and Right share another. Any name not tested here
    // is left untouched.
    if (is("Front") || is("Back")) SetDefaultImage(side, "Box", "Front");
    else if (is("Left") || is("Right")) SetDefaultImage(side, "Box", "Side");
    else if (is("Top")) SetDefaultImage(side, "Box", "Top");
}

std::unique_ptr<IShapeInstance> ShapeBox::CreateInstance() const { return std::make_unique<ShapeBoxInstance>(*this); }

ShapeBoxInstance::ShapeBoxInstance(const ShapeBox& shape) : IShapeInstance(shape), mesh_(shape.StandingModel()) {
    Rebuild();
}

void ShapeBoxInstance::Rebuild() {
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    // Depth scales y and height scales z: width 100, depth 40 and height 120 build the model at
    // 1.0 × 0.4 × 1.2.
    mesh_.Build(static_cast<float>(width) / 100.0f, static_cast<float>(depth) / 100.0f,
                static_cast<float>(height) / 100.0f);
}

void ShapeBoxInstance::ReadParameters(pugi::xml_node element) {
    // Missing attributes take these fixed defaults, not the current values.
    width = ReadIntAttribute(element, "width", 100);
    height = ReadIntAttribute(element, "height", 120);
    depth = ReadIntAttribute(element, "depth", 40);
    Rebuild();
    modified = false;
    changed = true;
}

void ShapeBoxInstance::WriteParameters(pugi::xml_node element) {
    WriteIntAttribute(element, "width", width);
    WriteIntAttribute(element, "height", height);
    WriteIntAttribute(element, "depth", depth);
    modified = false;
}

void ShapeBoxInstance::CopyParameters(const IShapeInstance& other) {
    const auto* box = dynamic_cast<const ShapeBoxInstance*>(&other);
    // Only another box instance is copied from. Identical dimensions skip the rebuild and the
    // flags.
    if (!box || (box->width == width && box->height == height && box->depth == depth)) return;
    width = box->width;
    height = box->height;
    depth = box->depth;
    Rebuild();
    modified = true;
    changed = true;
}

}  // namespace vellumo
