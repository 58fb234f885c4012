#pragma once
// The common part of the shape families drawn from a built-in model: the model loaded
// from its resource, whose objects are the shape's sides.

#include <string>

#include "shapes/IShape.h"
#include "shapes/Model.h"

namespace vellumo {

class MeshShape : public IShape {
public:
    MeshShape(std::string resourceName, std::string displayName, int typeId);

    std::string GetResourceName() const override { return resourceName_; }
    int GetSideCount() const override { return static_cast<int>(model_.objects.size()); }
    std::string GetSideName(int index) const override;

    const Model& StandingModel() const { return model_; }

protected:
    // "%ROOT%\Images\<prefix><suffix>.png": a default picture beside the program.
    static std::string DefaultImagePath(const char* prefix, const std::string& suffix);
    // Gives the side a default picture without counting as an unsaved change.
    static void SetDefaultImage(SideImage& side, const char* prefix, const std::string& suffix);
    // Gives the side a plain colour without counting as an unsaved change.
    static void SetDefaultColor(SideImage& side, float r, float g, float b);

    std::string resourceName_;
    Model model_;
};

// A copy of a standing model laid on its back, front up, top edge towards +y, centred
// on y = 0 lengthwise.
void MakeLyingModel(const Model& standing, Model& lying);

}  // namespace vellumo
