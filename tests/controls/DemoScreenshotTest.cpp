// Builds a window with every custom control in every state, on the ribbon and page
// background as the application shows them, and saves a screenshot next to the build's
// bin folder (controls_demo.png) for a person to look over.

#include "controls/BigButton.h"
#include "controls/CColourPopupXP.h"
#include "controls/Checkbox.h"
#include "controls/ColorPicker.h"
#include "controls/ComboButton.h"
#include "controls/ComboButtonPopup.h"
#include "controls/DrawingRoutines.h"
#include "controls/Edit.h"
#include "controls/EditRO.h"
#include "controls/IComboItems.h"
#include "controls/IconList.h"
#include "controls/ImageList.h"
#include "controls/Listbox.h"
#include "controls/Static.h"
#include "controls/TabControl.h"
#include "controls/TextButton.h"
#include "controls/wcSliderButton.h"
#include "controls/wcSliderPopup.h"
#include "pages/BasePage.h"
#include "pages/DialogUnits.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace vellumo {
namespace {

// A concrete page whose UpdateFromDocument does nothing, since there is no document here. It is
// the parent of every ribbon tab and every demo row, so each control sits on a page and not on the
// bare window.
class DemoPage : public BasePage {
public:
    explicit DemoPage(QWidget* parent) : BasePage(0, parent) {}
    void UpdateFromDocument() override {}
};

// A fixed three-entry source for the Open combo button. EntryLabel does not check its index, so
// callers must keep it below Count().
class DemoRecentFiles : public IComboItems {
public:
    int Count() const override { return 3; }
    QString EntryLabel(int index) const override {
        static const char* const names[] = {"Summer Box.vlmx", "C:\\...\\Books\\Stack.vlmx", "DVD Launch.vlmx"};
        return QString::fromLatin1(names[index]);
    }
    // The selected entry gets an amber glossy frame. A blue square inset 8 by 6 pixels sits at the
    // left, the label takes the upper half of the rest and a time line takes the lower half. For
    // example, a 40-pixel rect drops to 39 rows, so the square is 39 wide, the text starts 43
    // pixels in, and each half is 19 pixels tall.
    void DrawEntry(QPainter& painter, int index, bool selected, const QRect& rect) const override {
        const QRect r = rect.adjusted(0, 0, 0, -1);
        if (selected) {
            GlossyPalette amber = palettes::Amber();
            // Only this local copy gets a 0.3 split, which gives the frame a shorter upper band
            // than the stock Amber palette's 0.5.
            amber.split = 0.3;
            DrawGlossyFrame(painter, r, amber);
        }
        const QRect square(r.left(), r.top(), r.height(), r.height());
        painter.fillRect(square.adjusted(8, 6, -8, -6), QColor(0x5A, 0x7F, 0xB5));
        const QRect text = r.adjusted(square.width() + 4, 0, -4, 0);
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2),
                         Qt::AlignLeft | Qt::AlignVCenter, EntryLabel(index));
        // The same font object is reused with bold cleared, so the second line has the same family
        // and size at normal weight. It is grey unless the entry is selected.
        bold.setBold(false);
        painter.setFont(bold);
        painter.setPen(selected ? QColor(Qt::black) : QColor(0x69, 0x69, 0x69));
        // The minutes come from 10 + 7 x index, so the three entries read 10, 17 and 24.
        painter.drawText(QRect(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("12/03/2026 14:%1").arg(10 + index * 7));
    }
    int EntryHeight() const override { return 40; }
    QString Title() const override { return QStringLiteral("Recent Files"); }
};

// Hovers a control without the toolkit's enter and leave bookkeeping, so that several
// controls can look hot at once.
void Hover(QWidget* widget, QPoint point, Qt::MouseButtons buttons = Qt::NoButton) {
    // sendEvent delivers the move synchronously, so the control has already updated its hot state
    // when Hover returns. The buttons argument lets a caller fake a move with the left button held
    // down.
    QMouseEvent move(QEvent::MouseMove, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// The shape argument chooses the outline: 0 draws a rounded rectangle, 1 a circle and 2 a
// six-point polygon. Any other value leaves only the magenta fill.
QImage Icon(const QColor& colour, int shape) {
    // Drawn on magenta, the transparent colour of picture lists, without smoothing so that
    // no edge pixel mixes with it.
    QImage icon(52, 52, QImage::Format_ARGB32);
    icon.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter painter(&icon);
    // The outline uses the fill colour made one and a half times darker.
    painter.setPen(QPen(colour.darker(150), 1.5));
    painter.setBrush(colour);
    if (shape == 0) painter.drawRoundedRect(QRectF(10, 6, 32, 40), 3, 3);
    if (shape == 1) painter.drawEllipse(QRectF(7, 7, 38, 38));
    if (shape == 2) painter.drawPolygon(QPolygonF({{8, 14}, {30, 6}, {44, 14}, {44, 42}, {22, 48}, {8, 40}}));
    return icon;
}

struct Demo {
    std::unique_ptr<QWidget> window;
    std::vector<std::pair<QString, QImage>> popups;
};

// Adds a light bold caption 16 pixels tall at y and a DemoPage of the given height starting at y +
// 17. It returns the page, which becomes the parent of that row's controls. Callers move on by 17
// + height + 6, which leaves a 6-pixel gap between rows.
QWidget* Row(QWidget* window, int y, int height, const QString& title) {
    auto* caption = new QLabel(title, window);
    caption->setStyleSheet(QStringLiteral("color: #E8E8E8; font-weight: bold;"));
    caption->setGeometry(6, y, 690, 16);
    auto* page = new DemoPage(window);
    page->setGeometry(3, y + 17, 694, height);
    return page;
}

TEST(DemoScreenshot, EveryControlInEveryState) {
    auto window = std::make_unique<QWidget>();
    // A fixed font family and size keep text widths, and so the saved picture, the same from run
    // to run.
    window->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    window->setAutoFillBackground(true);
    QPalette dark = window->palette();
    dark.setColor(QPalette::Window, QColor(82, 82, 82));
    window->setPalette(dark);
    window->resize(700, 540);

    // The ribbon with the File page's big buttons: normal, hot, pressed, the combo button
    // with its drop-down part hot, and disabled.
    auto* strip = new TabControl(window.get());
    strip->setGeometry(3, 3, 694, 21 + DluToPixelsY(74) + 1);
    const char* const titles[] = {"File", "Shapes", "Images", "Camera", "Lighting & Shadows", "Environment",
                                  "Background", "Final Render"};
    DemoPage* filePage = nullptr;
    for (const char* title : titles) {
        auto* page = new DemoPage(strip);
        // The first tab's page is kept so it can hold the big buttons. SelectTab(0) then makes it
        // the visible page.
        if (!filePage) filePage = page;
        strip->AddTab(page, QString::fromUtf8(title));
    }
    strip->SelectTab(0);
    // This hovers the fifth tab, Lighting & Shadows, so a hot tab shows next to the selected File
    // tab.
    Hover(strip, strip->TabAt(4).rect.center());

    DemoRecentFiles recent;
    const char* const bigButtons[][2] = {{"New", "new"}, {"Open", "open"}, {"Save", "save"}, {"Save As", "saveas"},
                                         {"Presets", "presets"}, {"Homepage", "www"}, {"About", "about"}};
    // Index 1 becomes a ComboButton fed by the recent-files source, and the other six become
    // BigButtons. Each button is 50 by 48 dialog units and they sit 54 units apart, leaving 4
    // units between neighbours.
    for (int i = 0; i < 7; ++i) {
        BaseButton* button;
        if (i == 1) {
            auto* combo = new ComboButton(QStringLiteral("Open"), QStringLiteral("open"), filePage);
            combo->SetItems(&recent);
            button = combo;
        } else {
            button = new BigButton(QString::fromLatin1(bigButtons[i][0]), QString::fromLatin1(bigButtons[i][1]), filePage);
        }
        button->setGeometry(DluRect(6 + i * 54, 6, 50, 48));
    }
    // The indices below assume findChildren returns the seven buttons in creation order, so index
    // 1 is the combo button, 2 is Save and 6 is About.
    const auto fileButtons = filePage->findChildren<BaseButton*>();
    Hover(fileButtons[0], fileButtons[0]->rect().center());
    // A point 6 pixels above the bottom edge falls in the combo button's lower part.
    Hover(fileButtons[1], QPoint(fileButtons[1]->width() / 2, fileButtons[1]->height() - 6));
    // setDown gives the pressed look without a click, so no release ever clears it.
    fileButtons[2]->setDown(true);
    fileButtons[6]->setEnabled(false);

    int y = strip->geometry().bottom() + 6;

    // Slider fields: normal, hot frame, hot button, focused, pressed (pop-up open), percent, disabled.
    QWidget* sliders = Row(window.get(), y, 101, QStringLiteral("wcSliderButton: normal, hover, hover on button, focused, pop-up open, percent, disabled"));
    std::vector<wcSliderButton*> fields;
    const char* const labels[] = {"Distance:", "Height:", "Angle:", "Quality:", "Rotation:", "Strength:", "Softness:"};
    // The fields are laid out four to a row in two rows. Their values, 25 x i - 20, run from -20
    // to 130, well inside the range. For example, i = 5 goes to column 1, row 1 with the value
    // 105, and it is the only field in percent mode.
    for (int i = 0; i < 7; ++i) {
        auto* field = new wcSliderButton(sliders);
        field->SetLabel(QString::fromLatin1(labels[i]));
        field->SetRange(-100, 300);
        field->SetPercent(i == 5);
        field->SetValue(25 * i - 20);
        const int column = i % 4, row = i / 4;
        field->setGeometry(DluRect(6 + column * 110, 6 + row * 18, 102, 14));
        fields.push_back(field);
    }
    // This adds the 17-pixel caption, the 101-pixel page and the 6-pixel gap.
    y += 17 + 101 + 6;

    // Text fields, static texts, text buttons and check boxes.
    QWidget* texts = Row(window.get(), y, 101, QStringLiteral("Edit, EditRO (path, disabled), Static, TextButton (normal, hot, pressed, disabled), Checkbox frames 0-6"));
    auto* width = new Edit(texts);
    width->SetLabel(QStringLiteral("Width:"));
    width->SetDigitsOnly(true);
    width->setText(QStringLiteral("1024"));
    width->setGeometry(DluRect(6, 6, 66, 14));
    auto* height = new Edit(texts);
    height->SetLabel(QStringLiteral("Height:"));
    height->setText(QStringLiteral("768"));
    height->setEnabled(false);
    height->setGeometry(DluRect(6, 24, 66, 14));
    auto* imageLabel = new Static(QStringLiteral("Image:"), texts);
    imageLabel->setAlignment(Qt::AlignRight);
    imageLabel->setGeometry(DluRect(78, 6, 28, 14));
    auto* path = new EditRO(texts);
    path->setText(QStringLiteral("C:\\Users\\someone\\Pictures\\Covers\\2026\\Spring\\Final\\front-cover.png"));
    path->setGeometry(DluRect(108, 6, 150, 14));
    auto* colourLabel = new Static(QStringLiteral("Image:"), texts);
    colourLabel->setAlignment(Qt::AlignRight);
    colourLabel->setEnabled(false);
    colourLabel->setGeometry(DluRect(78, 24, 28, 14));
    auto* disabledPath = new EditRO(texts);
    disabledPath->setText(QStringLiteral("C:\\Backgrounds\\sky.jpg"));
    disabledPath->setEnabled(false);
    disabledPath->setGeometry(DluRect(108, 24, 150, 14));
    const char* const buttonTexts[] = {"...", "X", "Save Image...", "Copy"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new TextButton(QString::fromLatin1(buttonTexts[i]), texts);
        // The two short buttons are 29 dialog units wide and the two captioned ones are 60.
        const int left[] = {264, 295, 326, 390};
        button->setGeometry(DluRect(left[i], 6, i < 2 ? 29 : 60, 14));
        if (i == 1) Hover(button, button->rect().center());
        if (i == 2) button->setDown(true);
        if (i == 3) button->setEnabled(false);
    }
    // Frame 0 is disabled and unchecked, 1 to 3 are unchecked and 4 to 6 are checked. Within each
    // group, frames 2 and 5 are hot and frames 3 and 6 are pressed. The hover point is the centre
    // of the box from ComputeLayout, not the caption.
    for (int frame = 0; frame < 7; ++frame) {
        auto* box = new Checkbox(QStringLiteral("Frame %1").arg(frame), texts);
        box->setGeometry(DluRect(6 + frame * 62, 42, 58, 10));
        box->setChecked(frame >= 4);
        box->setEnabled(frame != 0);
        if (frame == 2 || frame == 5) Hover(box, box->ComputeLayout().box.center());
        if (frame == 3 || frame == 6) box->setDown(true);
    }
    auto* border = new Checkbox(QStringLiteral("Render safe border (smooth shadows cropping)"), texts);
    border->setGeometry(DluRect(264, 24, 179, 10));
    border->setChecked(true);
    border->setFocus();
    y += 17 + 101 + 6;

    // Colour pickers, the gallery and the list boxes.
    QWidget* pickers = Row(window.get(), y, 101, QStringLiteral("ColorPicker (default, colour, hot, pop-up open, disabled), IconList, Listbox with and without scroll bar"));
    std::vector<ColorPicker*> colourButtons;
    const std::uint32_t colours[] = {kDefaultColour, 0x0068FF, 0x71B33C, 0x8B0000, 0xD2B48C};
    for (int i = 0; i < 5; ++i) {
        auto* picker = new ColorPicker(pickers);
        picker->SetDefaultColor(0xFFFFFF);
        picker->SetDefaultText(QStringLiteral("Default"));
        picker->SetColor(colours[i]);
        // The pickers are placed two to a row. Each one's height is then reset to its size hint,
        // while its width stays at the pixel width of 66 units.
        picker->setGeometry(DluRect(6 + (i % 2) * 70, 6 + (i / 2) * 17, 66, 14));
        picker->resize(picker->width(), picker->sizeHint().height());
        colourButtons.push_back(picker);
    }
    Hover(colourButtons[2], colourButtons[2]->rect().center());
    colourButtons[4]->setEnabled(false);

    // The static list outlives the window. The Count() check fills it only once, even if the test
    // runs more than once in the same process.
    static ImageList icons;
    // The shape icons where they are built in, drawn stand-ins otherwise.
    const char* const shapeIcons[] = {"simple-box", "cd", "book-stack"};
    if (icons.Count() == 0) {
        const QColor colours[] = {QColor(0x4F, 0x81, 0xBD), QColor(0xC0, 0x50, 0x4D), QColor(0x9B, 0xBB, 0x59)};
        for (int i = 0; i < 3; ++i) {
            const QImage builtIn = LoadResourceImage("shape-img", shapeIcons[i]);
            // A null image means no built-in picture was found under that name, and the drawn icon
            // takes its place.
            icons.Add(builtIn.isNull() ? Icon(colours[i], i) : builtIn);
        }
    }
    auto* gallery = new IconList(pickers);
    gallery->SetImageList(&icons);
    const char* const captions[] = {"Simple Box", "CD", "Book Stack", "Vista Box", "DVD Box", "Screenshot"};
    // The six captions reuse the three pictures through i % 3.
    for (int i = 0; i < 6; ++i) gallery->AddItem(i % 3, QString::fromLatin1(captions[i]));
    gallery->setGeometry(DluRect(146, 6, 173, 50));
    gallery->SetSelection(1);
    // Item 1 is selected and cell 2 is hovered, so the selected look and the hot look appear on
    // different cells.
    Hover(gallery, gallery->CellRect(gallery->ComputeLayout(), 2).center());

    auto* sides = new Listbox(pickers);
    const char* const sideNames[] = {"Front", "Back", "Left", "Right", "Top", "Bottom", "Spine", "Inside"};
    for (const char* name : sideNames) sides->AddItem(QString::fromLatin1(name));
    sides->setGeometry(DluRect(324, 6, 60, 50));
    sides->SetSelection(4);
    // Eight entries do not fit in 50 units, so this box scrolls, and MakeSelectionVisible brings
    // the fifth entry, Top, into view. The three-entry box below fits without scrolling.
    sides->MakeSelectionVisible();
    auto* sizes = new Listbox(pickers);
    for (const char* name : {"640 x 480", "800 x 600", "1024 x 768"}) sizes->AddItem(QString::fromLatin1(name));
    sizes->setGeometry(DluRect(388, 6, 58, 50));
    sizes->SetSelection(1);
    y += 17 + 101 + 6;

    window->show();
    // The test stops here if the window is not exposed within QTest's default timeout, because the
    // grabs below would then have nothing shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    fields[2]->setFocus();  // no hover: focused look only
    Hover(fields[1], fields[1]->ComputeLayout().text.center());
    Hover(fields[2], fields[2]->ComputeLayout().label.center());
    fields[3]->setFocus();
    // The last Hover on field 2 sets its look: the pointer ends over its button. By now focus has
    // moved on to field 3, which shows the focused look.
    Hover(fields[2], fields[2]->ComputeLayout().button.center());
    fields[6]->setEnabled(false);
    // Pending updates are handled here so the grabs below see every state that was set above.
    QCoreApplication::processEvents();

    // The pop-ups, each grabbed on its own.
    std::vector<std::pair<QString, QImage>> popups;
    // Popup() is checked every time because it can return null. In that case the field's pop-up is
    // left out of the sheet, and the count check at the end fails.
    fields[4]->OpenPopup();
    QCoreApplication::processEvents();
    if (wcSliderPopup* slider = fields[4]->Popup()) {
        // Moving with the left button held at (40, 10) puts the pop-up in its held-button state
        // before it is grabbed.
        Hover(slider, QPoint(40, 10), Qt::LeftButton);
        popups.emplace_back(QStringLiteral("wcSliderPopup"), slider->grab().toImage());
    }
    // The row is grabbed while the pop-up is still open, so field 4 keeps its open look. This
    // image is painted over the row in the final shot, after the pop-up has been closed.
    const QImage fieldsWithPopup = sliders->grab().toImage();
    if (fields[4]->Popup()) fields[4]->Popup()->close();

    colourButtons[3]->OpenPopup();
    QCoreApplication::processEvents();
    if (CColourPopupXP* palette = colourButtons[3]->Popup()) {
        Hover(palette, palette->CellRect(26).center());
        popups.emplace_back(QStringLiteral("CColourPopupXP"), palette->grab().toImage());
    }
    const QImage pickersWithPopup = pickers->grab().toImage();
    if (colourButtons[3]->Popup()) colourButtons[3]->Popup()->close();

    auto* combo = qobject_cast<ComboButton*>(fileButtons[1]);
    // The combo list is opened by a real click on the drop-down part, unlike the other pop-ups,
    // which use OpenPopup.
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() / 2, combo->height() - 6));
    if (ComboButtonPopup* list = combo->Popup()) {
        Hover(list, list->EntryRect(1).center());
        popups.emplace_back(QStringLiteral("ComboButtonPopup"), list->grab().toImage());
        list->close();
    }
    QCoreApplication::processEvents();
    // The hover on the combo button and on the tab is set again, in case the click and the closing
    // of the list cleared them before the final grab.
    Hover(fileButtons[1], QPoint(combo->width() / 2, combo->height() - 6));
    Hover(strip, strip->TabAt(4).rect.center());

    // Window on the left, pop-ups on the right.
    QImage shot = window->grab().toImage();
    {
        QPainter painter(&shot);
        // The two row images grabbed with their pop-ups open replace those rows in the window
        // shot.
        painter.drawImage(sliders->mapTo(window.get(), QPoint(0, 0)), fieldsWithPopup);
        painter.drawImage(pickers->mapTo(window.get(), QPoint(0, 0)), pickersWithPopup);
    }
    // The column starts with a 10-pixel top margin, and each pop-up adds its height plus 36. For
    // example, pop-ups 100, 200 and 150 tall give 10 + 136 + 236 + 186 = 568.
    int popupWidth = 0, popupHeight = 10;
    for (const auto& [name, image] : popups) {
        popupWidth = std::max(popupWidth, image.width());
        popupHeight += image.height() + 36;
    }
    // The sheet is as wide as the shot, plus the widest pop-up, plus 30 pixels of margin. Its
    // height is the larger of the shot and the pop-up column.
    QImage sheet(shot.width() + popupWidth + 30, std::max(shot.height(), popupHeight), QImage::Format_ARGB32);
    sheet.fill(QColor(82, 82, 82));
    {
        QPainter painter(&sheet);
        painter.drawImage(0, 0, shot);
        painter.setFont(window->font());
        int py = 10;
        for (const auto& [name, image] : popups) {
            painter.setPen(QColor(0xE8, 0xE8, 0xE8));
            // Each name's baseline is 10 pixels below py, and its image starts 16 pixels below py.
            painter.drawText(QPoint(shot.width() + 10, py + 10), name);
            painter.drawImage(shot.width() + 10, py + 16, image);
            py += image.height() + 36;
        }
    }

    // The file name is resolved against the bin directory and then goes up one level. mkpath
    // creates that folder if it is missing before saving.
    const QString file = QDir(QStringLiteral(VELLUMO_BIN_DIR)).absoluteFilePath(QStringLiteral("../controls_demo.png"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(sheet.save(file)) << file.toStdString();
    std::printf("controls demo screenshot: %s\n", QDir::cleanPath(file).toUtf8().constData());
    // This check runs only after the sheet has been saved, so a missing pop-up still leaves a
    // picture to look at.
    EXPECT_EQ(popups.size(), 3u);
}

}  // namespace
}  // namespace vellumo
