/*
 * DVD and CD box shapes and their instances. The shape keeps a lying copy of its model next to the
 * standing one. Each instance rebuilds its woMesh at unit scale from whichever model its standing
 * flag selects. The only stored parameter is stand, read with a default of true. Reading always
 * rebuilds, and copying rebuilds only when the flag differs.
 */
#include "shapes/ShapeDVDBox.h"

#include <strings.h>

#include "document/SideImage.h"
#include "document/XmlAttributes.h"
#include "render/SceneLock.h"

namespace vellumo {

ShapeDVDBox::ShapeDVDBox(std::string resourceName, std::string displayName, int typeId)
    : MeshShape(std::move(resourceName), std::move(displayName), typeId) {
    MakeLyingModel(model_, lyingModel_);
}

void ShapeDVDBox::SetDefaultSide(int index, SideImage& side) const {
    std::string name = GetSideName(index);
    // Body gets mid grey and Tag gets black, compared without case. Every other name takes the
    // image of that name from the DVDBox set.
    if (strcasecmp(name.c_str(), "Body") == 0) SetDefaultColor(side, 128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f);
    else if (strcasecmp(name.c_str(), "Tag") == 0) SetDefaultColor(side, 0, 0, 0);
    else SetDefaultImage(side, "DVDBox", name);
}

std::unique_ptr<IShapeInstance> ShapeDVDBox::CreateInstance() const {
    return std::make_unique<ShapeDVDBoxInstance>(*this);
}

ShapeDVDBoxInstance::ShapeDVDBoxInstance(const ShapeDVDBox& shape) : IShapeInstance(shape), box_(shape) { Rebuild(); }

void ShapeDVDBoxInstance::Rebuild() {
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    // A new woMesh is made each time because the model it is built over changes with standing.
    mesh_ = std::make_unique<woMesh>(standing ? box_.StandingModel() : box_.LyingModel());
    // The size is fixed, so every axis is scaled by 1.
    mesh_->Build(1.0f, 1.0f, 1.0f);
}

void ShapeDVDBoxInstance::ReadParameters(pugi::xml_node element) {
    standing = ReadBoolAttribute(element, "stand", true);
    Rebuild();
    modified = false;
    changed = true;
}

void ShapeDVDBoxInstance::WriteParameters(pugi::xml_node element) {
    WriteBoolAttribute(element, "stand", standing);
    modified = false;
}

void ShapeDVDBoxInstance::CopyParameters(const IShapeInstance& other) {
    const auto* box = dynamic_cast<const ShapeDVDBoxInstance*>(&other);
    // Only another DVD box instance is copied from, and an equal flag means nothing to do.
    if (!box || box->standing == standing) return;
    standing = box->standing;
    Rebuild();
    modified = true;
    changed = true;
}

}  // namespace vellumo
