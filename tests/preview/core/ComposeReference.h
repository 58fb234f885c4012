#pragma once
// The yardstick of the composition tests: the composition as first written, slow and
// plain, with the same contract as vellumo::Compose and vellumo::DimOutsideFrame.

#include "document/Picture.h"
#include "preview/Compose.h"

namespace vellumo::reference {

bool Compose(const Picture& render, const ComposeBackground& background, const ComposeOptions& options, int width,
             int height, Picture& destination);

void DimOutsideFrame(Picture& screen, const FrameRect& frame);

}  // namespace vellumo::reference
