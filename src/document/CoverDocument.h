#pragma once
// The one document of the application: the chosen shape with its instance and sides, and
// every camera, light, shadow, specular, reflection, sky light, background and final-render
// setting. Angles are integer degrees, strengths integer percentages; the derived floats are
// what the renderer reads. Two dirty flags: `modified` (unsaved changes) and `changed`
// (the preview must render again), kept at document, instance and side level.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/CoverListeners.h"
#include "document/SideImage.h"
#include "render/Color4.h"
#include "shapes/IShapeInstance.h"

namespace vellumo {

class ShapeCatalogue;

class CoverDocument {
public:
    explicit CoverDocument(const ShapeCatalogue* catalogue = nullptr);
    ~CoverDocument();
    CoverDocument(const CoverDocument&) = delete;
    CoverDocument& operator=(const CoverDocument&) = delete;

    void SetCatalogue(const ShapeCatalogue* catalogue) { catalogue_ = catalogue; }
    const ShapeCatalogue* Catalogue() const { return catalogue_; }

    void Reset();
    void SelectShape(unsigned position, bool notify, bool recreate);
    void SyncSides(int count, bool recreate);

    void SetLight(bool enabled, int horizontal, int vertical, int level);
    void SetShadow(bool enabled, int blur);
    void SetSpecular(bool enabled, int level, int gloss);
    void SetReflection(bool enabled, int start, int distance);
    void SetSkylight(bool enabled, int level, int ambient);
    void SetCamera(int horizontal, int vertical, int perspective, int distance, int offsetH, int offsetV);
    void OrbitCamera(int dh, int dv, int dd);
    void PanCamera(int dx, int dy);
    void SetBackgroundMode(int mode);
    void SetBackgroundColor(uint32_t color);
    void SetBackgroundImage(const std::string& path);
    void SetRenderSettings(int width, int height, int quality, bool border);

    bool IsModified() const;
    void ClearModified();
    bool HasChanged() const;
    void ClearChanged();

    void NotifyCoverChanged();
    void NotifyBackgroundChanged();
    void AddCoverListener(ICoverNotify* listener);
    void RemoveCoverListener(ICoverNotify* listener);
    void AddBackgroundListener(IBackgroundNotify* listener);
    void RemoveBackgroundListener(IBackgroundNotify* listener);

    std::string GetBackgroundImage() const { return backgroundImage; }

    void UpdateLightWeights();
    void UpdateBackgroundColor();

    // The side-default rule of the Images page: when every side is blank (no file,
    // white), each side gets the shape's default content. Returns whether it applied.
    bool ApplyDefaultSidesIfBlank();

    // Fields, in the order and with the names of the project's vocabulary.
    IParamNotify* paramListener = nullptr;
    std::vector<ICoverNotify*> coverListeners;
    std::vector<IBackgroundNotify*> backgroundListeners;
    std::vector<std::unique_ptr<SideImage>> sides;
    std::string backgroundImage;
    bool modified = false;
    bool changed = false;
    unsigned shapeIndex = 0;
    std::unique_ptr<IShapeInstance> shapeInstance;
    bool lightEnabled = false;
    bool shadowEnabled = false;
    bool skylightEnabled = false;
    int lightHorizontal = 0;
    int lightVertical = 0;
    int ambientLevel = 0;
    int lightLevel = 0;
    int skylightLevel = 0;
    float ambientWeight = 0, lightWeight = 0, skylightWeight = 0;
    bool specularEnabled = false;
    int glossiness = 0;
    int specularLevel = 0;
    float specularExponent = 0;
    float specularFactor = 0;
    int shadowBlur = 0;
    float shadowBlurFactor = 0;
    bool reflectionEnabled = false;
    int reflectionStart = 0;
    int reflectionDistance = 0;
    float reflectionStartFactor = 0, reflectionDistanceFactor = 0;
    int cameraHorizontal = 0;
    int cameraVertical = 0;
    int cameraPerspective = 0;
    int cameraDistance = 0;
    int cameraOffsetH = 0;
    int cameraOffsetV = 0;
    uint32_t backgroundColor = 0;
    Color4 backgroundColorVector;
    int backgroundMode = 0;
    int renderWidth = 0;
    int renderHeight = 0;
    int renderQuality = 0;
    bool renderBorder = false;

private:
    void UpdateShadowFactor();
    void UpdateSpecularFactors();
    void UpdateReflectionFactors();

    const ShapeCatalogue* catalogue_ = nullptr;
};

// The process-wide document, created on first use with the process-wide catalogue.
CoverDocument& Document();

}  // namespace vellumo
