/*
 * Builds a document the way the application would show it, renders it with the final-render job,
 * and writes the picture and optionally the project. RunBatch seeds the random generator, calls
 * PrepareDocument, checks the format and the render settings, then RenderFinal produces the raw
 * picture, which BuildExportPicture combines with the background before WriteImageFile. The scene
 * lock and the sampler's final-quality flag are held or set only for the length of one RenderFinal
 * call.
 */
#include "cli/BatchRender.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "document/CoverDocument.h"
#include "document/Presets.h"
#include "document/ProjectPaths.h"
#include "document/ProjectFile.h"
#include "document/RenderSettings.h"
#include "preview/Compose.h"
#include "preview/ImageWriter.h"
#include "preview/PreviewArea.h"
#include "render/FinalRenderJob.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "render/World.h"

namespace vellumo::cli {
namespace {

using namespace std::chrono_literals;

void PrintError(const std::string& message) { std::fprintf(stderr, "vellumo-render: %s\n", message.c_str()); }

// Whole seconds as hours:minutes:seconds; 3725 s gives 01:02:05, and hours are not wrapped, so 100
// hours shows as 100.
std::string Elapsed(std::chrono::steady_clock::duration d) {
    long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

// The document as the application would show it: a new one, or the project, then the
// preset; a cover whose sides are all blank gets the shape's sample pictures.
bool PrepareDocument(CoverDocument& doc, const CliOptions& o) {
    doc.Reset();
    doc.Reset();
    if (!o.project.empty()) {
        // A bare file name has no folder to resolve the pictures against: make it absolute.
        FileResult loaded = LoadProject(doc, MakeAbsolutePath(o.project));
        if (!loaded) {
            PrintError(loaded.message);
            return false;
        }
    }
    if (o.preset > 0) {
        // The option counts presets from 1, so --preset 1 passes index 0.
        FileResult applied = LoadPreset(doc, o.preset - 1);
        if (!applied) {
            PrintError(applied.message);
            return false;
        }
    }
    doc.ApplyDefaultSidesIfBlank();
    // --size always sets width and height together, so testing width covers both; when only
    // --quality is given, the size falls back to the document's own.
    if (o.width || o.quality)
        doc.SetRenderSettings(o.width.value_or(doc.renderWidth), o.height.value_or(doc.renderHeight),
                              o.quality.value_or(doc.renderQuality), doc.renderBorder);
    return true;
}

void WarnAboutUnreadablePictures(const CoverDocument& doc, const TintedBackground& background) {
    // A side that names a file but holds an empty picture is one whose file could not be read.
    for (const auto& side : doc.sides)
        if (!side->file.empty() && side->picture.Empty())
            std::fprintf(stderr, "vellumo-render: warning: cannot read the picture of side \"%s\": %s\n",
                         side->name.c_str(), side->file.c_str());
    // The background warning relies on Tinted() being false after Update was given an image path.
    if (doc.backgroundMode == kBackgroundImage && !doc.backgroundImage.empty() && !background.Tinted())
        std::fprintf(stderr, "vellumo-render: warning: cannot read the background picture: %s\n",
                     doc.backgroundImage.c_str());
}

void ShowProgress(const FinalRenderJob& job) {
    int done = job.RowsDone(), total = job.Height();
    // Redrawn in place through the carriage return; a job of zero rows reports 100%, and 150 of
    // 600 rows shows 25%.
    std::fprintf(stderr, "\rRendering: row %d of %d (%d%%)  %s", done, total, total ? done * 100 / total : 100,
                 Elapsed(std::chrono::steady_clock::now() - job.StartTime()).c_str());
    std::fflush(stderr);
}

// Renders the final picture exactly as the Final Render dialog does and returns it.
Picture RenderFinal(CoverDocument& doc, int threads, bool showProgress, bool announce) {
    LightSampler& sampler = Sampler();
    World world(doc, sampler);
    // The World is rebuilt from the current document before the lock is taken and the job starts.
    world.OnCoverChanged();
    // Held until the function returns, so nothing else changes the scene or renders while the
    // final job runs.
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    // Set only around the job and cleared again after Stop.
    sampler.finalQuality = true;
    CameraView view = ComputeView(doc);
    FinalRenderJob job(world, view.eye, view.forward, FinalRenderFractions(doc.renderWidth, doc.renderHeight),
                       doc.renderWidth, doc.renderHeight);
    job.Start(threads);
    // Polled in 100 ms waits until WaitForProgress returns true; each false return redraws the
    // progress line when progress is shown.
    while (!job.WaitForProgress(100ms))
        if (showProgress) ShowProgress(job);
    job.Stop();
    sampler.finalQuality = false;
    if (showProgress) {
        ShowProgress(job);
        std::fputc('\n', stderr);
    }
    if (announce)
        std::fprintf(stderr, "Rendering Done. Time used: %s\n",
                     Elapsed(std::chrono::steady_clock::now() - job.StartTime()).c_str());

    Picture picture(job.Width(), job.Height());
    // The copy takes the job buffer's byte count, so the Picture's storage from Row(0) on must
    // hold at least that many bytes.
    std::memcpy(picture.Row(0), job.Image().buffer.data(), job.Image().buffer.size());
    return picture;
}

}  // namespace

int RunBatch(const CliOptions& o, bool showProgress) {
    // Seeded before anything is rendered; with a given seed and one thread the picture can be
    // reproduced.
    if (o.seed) SetRandomSeed(*o.seed);
    else SeedRandomFromClock();

    CoverDocument& doc = Document();
    if (!PrepareDocument(doc, o)) return kExitFileError;
    // Checked before rendering, so a long render is not spent on a picture that cannot be written.
    if (!o.output.empty() && ExportKeepsAlpha(doc.backgroundMode) && o.format != ImageFormat::Png) {
        PrintError("a transparent background can only be written as PNG (use -f png or a .png file)");
        return kExitUsage;
    }

    if (!o.output.empty()) {
        // A project may carry settings the Final Render page never offers.
        if (!RenderSizeAllowed(doc.renderWidth, doc.renderHeight)) {
            PrintError("the project's render size " + std::to_string(doc.renderWidth) + "x" +
                       std::to_string(doc.renderHeight) + " is outside 64..4000 each; give --size WxH to render it");
            return kExitFileError;
        }
        if (!RenderQualityAllowed(doc.renderQuality)) {
            PrintError("the project's render quality " + std::to_string(doc.renderQuality) +
                       " is outside 1..100; give --quality Q to render it");
            return kExitFileError;
        }
        TintedBackground background;
        background.Update(doc.backgroundMode, doc.backgroundColorVector, doc.backgroundImage);
        if (!o.quiet) WarnAboutUnreadablePictures(doc, background);
        Picture render = RenderFinal(doc, o.threads, showProgress, !o.quiet);
        Picture exported;
        BuildExportPicture(render, background.Background(doc.backgroundMode), exported);
        ImageWriteOptions options;
        // ParseCommandLine sets a format whenever an output file is given, either from -f or from
        // the extension.
        options.format = *o.format;
        options.keepAlpha = ExportKeepsAlpha(doc.backgroundMode);
        std::string error;
        if (!WriteImageFile(o.output, exported, options, error)) {
            PrintError("cannot write " + o.output + ": " + error);
            return kExitFileError;
        }
    }

    // The project is saved after the picture, so a failed picture write returns before any project
    // is saved.
    if (!o.saveProject.empty()) {
        FileResult saved = SaveProject(doc, MakeAbsolutePath(o.saveProject));
        if (!saved) {
            PrintError("cannot save " + o.saveProject + ": " + saved.message);
            return kExitFileError;
        }
    }
    return kExitSuccess;
}

}  // namespace vellumo::cli
