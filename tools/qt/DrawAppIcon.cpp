// Draws the program's own pictures:
//   resources/appicon/vellumo-<size>.png  the application icon at 16, 32, 48, 64, 128 and
//                                          256 pixels, each drawn at its size (small sizes
//                                          leave out the finer detail)
//   resources/images/logo.png              128 x 128 logo of the about box: the icon's
//                                          artwork, which reads on light and dark dialogs
//
// Run by hand after changing the artwork, then commit the pictures:
//   QT_QPA_PLATFORM=offscreen build/tools/DrawAppIcon [resources-folder]

#include "ArtKit.h"
#include "VellumoMark.h"

namespace {

QImage Draw(int size, const art::MarkStyle& style) {
    QImage image = art::NewCanvas(size, size);
    QPainter p(&image);
    art::Antialias(p);
    art::PaintVellumoMark(p, QRectF(0, 0, size, size), style);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    art::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    const QString root = art::ResourceRoot(argc, argv);
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        ok = art::SavePng(Draw(size, art::MarkStyle{}), root + QStringLiteral("/appicon/vellumo-%1.png").arg(size), true) && ok;
    }
    ok = art::SavePng(Draw(128, art::MarkStyle{}), root + QStringLiteral("/images/logo.png"), true) && ok;
    return ok ? 0 : 1;
}
