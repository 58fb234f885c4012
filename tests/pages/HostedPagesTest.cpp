/*
 * Tests the settings pages as the main window hosts them. The fixture's SetUp runs the shell's own
 * set-up, then makes and shows a window. The tests check the page types in tab order, the order in
 * which the scene and pages registered as document listeners, and what the pages show after the
 * start-up document. They also check that Start render runs the final render only after the click,
 * and that a picture dropped on the preview goes to the side selected on the Images page.
 */
#include "pages/Background.h"
#include "pages/Camera.h"
#include "pages/Cover.h"
#include "pages/Environment.h"
#include "pages/Images.h"
#include "pages/LightingShadows.h"
#include "pages/Render.h"

#include "app/AppTestSupport.h"
#include "controls/BigButton.h"
#include "controls/IconList.h"
#include "controls/Listbox.h"
#include "document/CoverDocument.h"
#include "document/SideImage.h"
#include "preview/Screen.h"
#include "render/World.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>

namespace vellumo {
namespace {

// The settings pages as the main window hosts them.
class HostedPagesTest : public test::ShellFixture {
protected:
    template <class Page>
    Page& PageAt(std::size_t tab) {
        // Casts the tab's page to the type the caller expects and reports a mismatch with its tab
        // number.
        auto* page = dynamic_cast<Page*>(window->Pages().at(tab));
        EXPECT_NE(page, nullptr) << "tab " << tab;
        return *page;
    }

    // Sends a drag-enter and then a drop at the centre of the preview, the order in which a real
    // drag arrives; the drop is sent only if the preview accepted the enter.
    void DropOnPreview(const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint centre = window->PreviewScreen().rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window->PreviewScreen(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window->PreviewScreen(), &drop);
    }

    void SetUp() override {
        test::ShellFixture::SetUp();
        window = MakeWindow();
        window->show();
    }

    std::unique_ptr<VellumoDlg> window;
};

TEST_F(HostedPagesTest, PagesFollowTheFilePageInTabOrder) {
    // Tab 0 is the file page, so the settings pages take tabs 1 to 7.
    ASSERT_EQ(window->Pages().size(), 8u);
    PageAt<Cover>(1);
    PageAt<Images>(2);
    PageAt<Camera>(3);
    PageAt<LightingShadows>(4);
    PageAt<Environment>(5);
    PageAt<Background>(6);
    PageAt<Render>(7);
    // Listeners in start-up order: the scene first, then the Shapes and Images pages.
    const auto& listeners = window->Document().coverListeners;
    ASSERT_GE(listeners.size(), 3u);
    EXPECT_EQ(listeners[0], static_cast<ICoverNotify*>(&window->GetWorld()));
    EXPECT_EQ(listeners[1], static_cast<ICoverNotify*>(&PageAt<Cover>(1)));
    EXPECT_EQ(listeners[2], static_cast<ICoverNotify*>(&PageAt<Images>(2)));
    EXPECT_EQ(window->Document().paramListener, static_cast<IParamNotify*>(&PageAt<Camera>(3)));
    // After the start-up New every page shows the new document.
    EXPECT_NE(PageAt<Cover>(1).Panel(), nullptr);
    // The start-up document gives the Images page five sides and selects preset 8 on the Render
    // page.
    EXPECT_EQ(PageAt<Images>(2).SideList().Count(), 5);
    EXPECT_EQ(PageAt<Render>(7).PresetList().Selection(), 8);
}

TEST_F(HostedPagesTest, StartRenderRunsTheFinalRenderAfterTheClick) {
    Render& render = PageAt<Render>(7);
    QTest::mouseClick(&render.StartButton(), Qt::LeftButton);
    // Right after the click no render has run; QTRY_COMPARE then processes events until the
    // deferred render has run once.
    EXPECT_EQ(script.finalRenders, 0) << "the render starts once the click is over";
    QTRY_COMPARE(script.finalRenders, 1);
}

TEST_F(HostedPagesTest, PictureDroppedOnThePreviewGoesToTheSelectedSide) {
    // A 3 by 2 picture is written to disk, so the side's width of 3 proves that the dropped file
    // was loaded.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = PathIn(QStringLiteral("dropped.png"));
    ASSERT_TRUE(picture.save(path));
    Images& images = PageAt<Images>(2);
    // Sets the selection and emits the signal the list would send, so the Images page knows that
    // side 2 is selected.
    images.SideList().SetSelection(2);
    emit images.SideList().selectionChanged(2);
    DropOnPreview(path);
    const CoverDocument& document = window->Document();
    EXPECT_EQ(QString::fromStdString(document.sides[2]->file), path);
    EXPECT_EQ(document.sides[2]->picture.Width(), 3);
    EXPECT_TRUE(document.HasChanged());

    // Other files change nothing.
    const QString notes = PathIn(QStringLiteral("notes.txt"));
    // This file is a text file rather than a picture, so side 2 keeps the picture dropped before.
    DropOnPreview(notes);
    EXPECT_EQ(QString::fromStdString(document.sides[2]->file), path);
}

}  // namespace
}  // namespace vellumo
