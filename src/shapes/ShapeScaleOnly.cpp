/*
 * Scale-only shapes and their instances. The shape hands side defaults to the entry given by
 * SetSideDefaults. Each instance rebuilds its woMesh of the standing model with one uniform
 * factor, scale over 100.
 */
#include "shapes/ShapeScaleOnly.h"

#include "document/SideImage.h"
#include "document/XmlAttributes.h"
#include "render/SceneLock.h"

namespace vellumo {

void ShapeScaleOnly::SetDefaultSide(int index, SideImage& side) const {
    // Without a defaults entry, the side is left as it is.
    if (sideDefaults_) sideDefaults_->SetDefaultSide(index, side);
}

std::unique_ptr<IShapeInstance> ShapeScaleOnly::CreateInstance() const {
    return std::make_unique<ShapeScaleOnlyInstance>(*this);
}

ShapeScaleOnlyInstance::ShapeScaleOnlyInstance(const ShapeScaleOnly& shape)
    : IShapeInstance(shape), mesh_(shape.StandingModel()) {
    Rebuild();
}

void ShapeScaleOnlyInstance::Rebuild() {
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    // Scale 150 gives 1.5 on all three axes.
    float s = static_cast<float>(scale) / 100.0f;
    mesh_.Build(s, s, s);
}

void ShapeScaleOnlyInstance::ReadParameters(pugi::xml_node element) {
    // A missing attribute resets the scale to 100 rather than keeping the current value.
    scale = ReadIntAttribute(element, "scale", 100);
    Rebuild();
    modified = false;
    changed = true;
}

void ShapeScaleOnlyInstance::WriteParameters(pugi::xml_node element) {
    WriteIntAttribute(element, "scale", scale);
    modified = false;
}

void ShapeScaleOnlyInstance::CopyParameters(const IShapeInstance& other) {
    const auto* o = dynamic_cast<const ShapeScaleOnlyInstance*>(&other);
    // Only another scale-only instance is copied from, and an equal scale skips the rebuild and
    // the flags.
    if (!o || o->scale == scale) return;
    scale = o->scale;
    Rebuild();
    modified = true;
    changed = true;
}

}  // namespace vellumo
