// Renders every catalogue shape with its sample pictures at final quality and lays the
// sixteen pictures out on one sheet, to look at the built-in models as products.
//
//   render_contact_sheet <folder with Images/> <output.png> [cell width] [quality]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "document/CoverDocument.h"
#include "preview/Compose.h"
#include "preview/ImageWriter.h"
#include "preview/PreviewArea.h"
#include "render/FinalRenderJob.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/World.h"
#include "shapes/ShapeCatalogue.h"

using namespace vellumo;

namespace {

// Selects the shape at `position`, fills its blank sides with the sample pictures, and renders it
// at final quality into a `width` x `height` picture. The caller must have set the document's
// render settings to the same size, because the job's buffer is copied whole into a picture of
// this size.
Picture RenderShape(CoverDocument& doc, World& world, unsigned position, int width, int height) {
    doc.SelectShape(position, true, false);
    doc.ApplyDefaultSidesIfBlank();
    // The scene lock is held for the whole render, and the sampler's quality flag is switched on
    // only while it is held, then switched off again before the lock is released.
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    Sampler().finalQuality = true;
    CameraView view = ComputeView(doc);
    FinalRenderJob job(world, view.eye, view.forward, FinalRenderFractions(width, height), width, height);
    job.Start();
    job.WaitUntilFinished();
    job.Stop();
    Sampler().finalQuality = false;
    Picture render(width, height);
    // Copies the whole buffer in one call starting at row 0. This relies on the picture's rows
    // being contiguous, with the same byte layout as the job's buffer.
    std::memcpy(render.Row(0), job.Image().buffer.data(), job.Image().buffer.size());
    Picture exported;
    BuildExportPicture(render, ComposeBackground{kBackgroundSolidColor, {1, 1, 1, 0}, nullptr}, exported);
    return exported;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder with Images/> <output.png> [cell width] [quality]\n", argv[0]);
        return 2;
    }
    OverrideExecutableFolder(argv[1]);
    // The cells are 4:3, so the default width of 320 gives 240-pixel rows.
    int cellWidth = argc > 3 ? std::atoi(argv[3]) : 320;
    int quality = argc > 4 ? std::atoi(argv[4]) : 20;
    int cellHeight = cellWidth * 3 / 4;
    // A fixed seed makes repeated runs produce the same sheet.
    SetRandomSeed(1);

    CoverDocument doc(&Catalogue());
    World world(doc, Sampler());
    doc.Reset();
    doc.Reset();
    doc.SetRenderSettings(cellWidth, cellHeight, quality, false);

    const int columns = 4;
    // Rounds up so that a last, partly filled row still gets space: 16 shapes give 4 rows, 17
    // would give 5.
    int rows = static_cast<int>((Catalogue().Size() + columns - 1) / columns);
    Picture sheet(cellWidth * columns, cellHeight * rows);
    for (unsigned p = 0; p < Catalogue().Size(); ++p) {
        std::fprintf(stderr, "%s\n", Catalogue().At(p).displayName.c_str());
        Picture cell = RenderShape(doc, world, p, cellWidth, cellHeight);
        // For example, shape 5 lands in column 1 of row 1, at x0 = cellWidth and y0 = cellHeight.
        int x0 = static_cast<int>(p % columns) * cellWidth, y0 = static_cast<int>(p / columns) * cellHeight;
        // Four bytes per pixel: each cell row is copied into the sheet row at byte offset x0 * 4.
        for (int y = 0; y < cellHeight; ++y) std::memcpy(sheet.Row(y0 + y) + x0 * 4, cell.Row(y), cellWidth * 4);
    }
    std::string error;
    // On failure the writer's message is printed and the tool exits with 1; a usage error exits
    // with 2.
    if (!WriteImageFile(argv[2], sheet, {ImageFormat::Png, false, kDefaultJpegQuality}, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
