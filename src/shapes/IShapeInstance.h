#pragma once
// The chosen shape placed in the scene: a WorldObject with the user's parameters that
// owns the geometry built from them. Parameters are read from and written to the inner
// `cover` element of a project file.

#include <pugixml.hpp>

#include "render/WorldObject.h"

namespace vellumo {

class CoverDocument;
class IShape;

class IShapeInstance : public WorldObject {
public:
    explicit IShapeInstance(const IShape& shape) : shape(shape) {}

    virtual void ReadParameters(pugi::xml_node element) = 0;
    virtual void WriteParameters(pugi::xml_node element) = 0;
    virtual void CopyParameters(const IShapeInstance& other) = 0;
    virtual void OnSidesChanged() {}

    bool modified = false;
    bool changed = false;
    const IShape& shape;
    // The document holding this instance, once it has taken it (the screenshot panel
    // follows the proportions of the document's side picture).
    const CoverDocument* document = nullptr;
};

}  // namespace vellumo
