#pragma once
// How a picture is framed: aspect = height / width of the preview area, and the part of
// it the output frame takes (1, 1 for the interactive preview).

namespace vellumo {

struct ViewFractions {
    float aspect = 0.75f;
    float frameWidth = 1.0f;
    float frameHeight = 1.0f;
};

}  // namespace vellumo
