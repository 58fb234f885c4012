/*
 * Runs the palette pop-up: the constructor lays out the rows and cells and highlights the entry of
 * the starting colour, mouse moves and arrow keys move the highlight and emit selectionChanged,
 * and a choice or a cancel sets `finished`, emits one of chosen or cancelled and closes. The
 * `finished` flag is what stops closeEvent, or a later Cancel, from emitting a second signal.
 * "More Colors..." hides the pop-up, runs the replaceable dialog runner with the custom colours
 * loaded from settings, and saves them back whether or not a colour was picked.
 */
#include "controls/CColourPopupXP.h"

#include "controls/DrawingRoutines.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QToolTip>

#include <algorithm>
#include <tuple>
#include <vector>

namespace vellumo {

namespace {

// #RRGGBB as written in the palette table, turned into a value with red in the low byte.
constexpr std::uint32_t Rgb(std::uint32_t rrggbb) {
    // Swaps the outer bytes and keeps green in the middle: 0x123456 becomes 0x563412.
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

CColourPopupXP::ColourDialogRunner& Runner() {
    // A function-local static, so SetColourDialogRunner can replace it at any time; the default
    // turns the invalid colour of a cancelled QColorDialog into no value.
    static CColourPopupXP::ColourDialogRunner runner = [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
        const QColor colour = QColorDialog::getColor(initial, parent);
        if (!colour.isValid()) return std::nullopt;
        return colour;
    };
    return runner;
}

QColor Blend(const QColor& window, const QColor& highlight) {
    // Weights 207 and 48 add up to 255, so the result is about 81% window and 19% highlight: a
    // white window with a black highlight gives 207 per channel.
    auto mix = [](int a, int b) { return (a * 207 + b * 48) / 255; };
    return QColor(mix(window.red(), highlight.red()), mix(window.green(), highlight.green()),
                  mix(window.blue(), highlight.blue()));
}

const QString kCustomColourKey = QStringLiteral("CUSTOM_COLOR_%1");

}  // namespace

const std::array<NamedColour, CColourPopupXP::kColourCount>& CColourPopupXP::Palette() {
    static const std::array<NamedColour, kColourCount> palette{{
        {Rgb(0x000000), "Black"}, {Rgb(0xA52A00), "Brown"}, {Rgb(0x004040), "Dark Olive Green"},
        {Rgb(0x005500), "Dark Green"}, {Rgb(0x00005E), "Dark Teal"}, {Rgb(0x00008B), "Dark blue"},
        {Rgb(0x4B0082), "Indigo"}, {Rgb(0x282828), "Dark grey"},
        {Rgb(0x8B0000), "Dark red"}, {Rgb(0xFF6820), "Orange"}, {Rgb(0x8B8B00), "Dark yellow"},
        {Rgb(0x009300), "Green"}, {Rgb(0x388E8E), "Teal"}, {Rgb(0x0000FF), "Blue"},
        {Rgb(0x7B7BC0), "Blue-grey"}, {Rgb(0x666666), "Grey - 40"},
        {Rgb(0xFF0000), "Red"}, {Rgb(0xFFAD5B), "Light orange"}, {Rgb(0x32CD32), "Lime"},
        {Rgb(0x3CB371), "Sea green"}, {Rgb(0x7FFFD4), "Aqua"}, {Rgb(0x7D9EC0), "Light blue"},
        {Rgb(0x800080), "Violet"}, {Rgb(0x808080), "Grey - 50"},
        {Rgb(0xFFC0CB), "Pink"}, {Rgb(0xFFD700), "Gold"}, {Rgb(0xFFFF00), "Yellow"},
        {Rgb(0x00FF00), "Bright green"}, {Rgb(0x40E0D0), "Turquoise"}, {Rgb(0xC0FFFF), "Skyblue"},
        {Rgb(0x480048), "Plum"}, {Rgb(0xC0C0C0), "Light grey"},
        {Rgb(0xFFE4E1), "Rose"}, {Rgb(0xD2B48C), "Tan"}, {Rgb(0xFFFFE0), "Light yellow"},
        {Rgb(0x98FB98), "Pale green "}, {Rgb(0xAFEEEE), "Pale turquoise"}, {Rgb(0x68838B), "Pale blue"},
        {Rgb(0xE6E6FA), "Lavender"}, {Rgb(0xFFFFFF), "White"},
    }};
    return palette;
}

int CColourPopupXP::EntryOfColour(std::uint32_t colour) {
    // Tested before the palette, so kDefaultColour always maps to the default row whatever the
    // cells hold.
    if (colour == kDefaultColour) return kDefaultEntry;
    const auto& palette = Palette();
    for (int i = 0; i < kColourCount; ++i)
        if (palette[size_t(i)].colour == colour) return i;
    // Any colour in no cell, such as one picked in the dialog, maps to the custom row.
    return kCustomEntry;
}

void CColourPopupXP::SetColourDialogRunner(ColourDialogRunner runner) {
    Runner() = std::move(runner);
}

std::array<std::uint32_t, 16> CColourPopupXP::LoadCustomColours(const QString& section) {
    std::array<std::uint32_t, 16> colours;
    // A stored value that does not convert to an unsigned number leaves its slot white.
    colours.fill(0xFFFFFFu);
    if (section.isEmpty()) return colours;
    QSettings settings(QStringLiteral("Vellumo"), QStringLiteral("Vellumo"));
    settings.beginGroup(section);
    for (int i = 0; i < 16; ++i) {
        bool ok = false;
        const uint stored = settings.value(kCustomColourKey.arg(i)).toUInt(&ok);
        if (ok) colours[size_t(i)] = stored;
    }
    return colours;
}

void CColourPopupXP::SaveCustomColours(const QString& section, const std::array<std::uint32_t, 16>& colours) {
    if (section.isEmpty()) return;
    QSettings settings(QStringLiteral("Vellumo"), QStringLiteral("Vellumo"));
    settings.beginGroup(section);
    for (int i = 0; i < 16; ++i) settings.setValue(kCustomColourKey.arg(i), uint(colours[size_t(i)]));
}

CColourPopupXP::CColourPopupXP(std::uint32_t colour, const QString& defaultLabel, const QString& customLabel,
                               const QString& section, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      initialColour(colour),
      defaultText(defaultLabel),
      customText(customLabel),
      settingsSection(section) {
    // The pop-up deletes itself after closing, so callers must not keep its pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    // Copied before Layout, which sizes the rows from this font.
    if (owner) setFont(owner->font());
    Layout();
    highlighted = EntryOfColour(colour);
    // A starting entry whose row is not shown leaves nothing highlighted.
    if ((highlighted == kDefaultEntry && defaultText.isEmpty()) || (highlighted == kCustomEntry && customText.isEmpty()))
        highlighted = kNoEntry;
    // lastColumn is the column Up and Down walk into from the default or custom rows.
    if (highlighted >= 0 && highlighted < kColourCount) lastColumn = highlighted % kColumns;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Switching away from the application cancels like Escape.
        if (state != Qt::ApplicationActive) Cancel();
    });
}

void CColourPopupXP::Layout() {
    const QFontMetrics metrics = fontMetrics();
    // A row is one text line plus 8 pixels, but never lower than a cell plus 4.
    const int rowHeight = std::max(metrics.height() + 8, kCellSize + 4);
    const int textWidth = std::max(defaultText.isEmpty() ? 0 : metrics.horizontalAdvance(defaultText),
                                   customText.isEmpty() ? 0 : metrics.horizontalAdvance(customText)) + 16;
    const int blockWidth = kColumns * kCellSize;
    const int rowWidth = std::max(blockWidth, textWidth);
    const int pad = kEdge + 2;
    int y = pad;
    defaultRect = QRect();
    customRect = QRect();
    if (!defaultText.isEmpty()) {
        defaultRect = QRect(pad, y, rowWidth, rowHeight);
        y += rowHeight + kEdge;
    }
    // The cell block is centred in the row width: rows 180 wide put it (180 - 144) / 2 = 18 pixels
    // in from the padding.
    cellsRect = QRect(pad + (rowWidth - blockWidth) / 2, y, blockWidth, kRows * kCellSize);
    y += cellsRect.height() + kEdge;
    if (!customText.isEmpty()) {
        customRect = QRect(pad, y, rowWidth, rowHeight);
        y += rowHeight;
    }
    resize(rowWidth + 2 * pad, y + pad);
}

void CColourPopupXP::Open(const QRect& ownerOnScreen) {
    QPoint topLeft(ownerOnScreen.left(), ownerOnScreen.top() + ownerOnScreen.height());
    const QScreen* screen = QGuiApplication::screenAt(ownerOnScreen.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // area.right() + 1 is the first pixel past the screen, so a pop-up running past it is
        // pushed left to end at the edge, then held inside the left edge.
        if (topLeft.x() + width() > area.right() + 1) topLeft.setX(area.right() + 1 - width());
        if (topLeft.x() < area.left()) topLeft.setX(area.left());
        // With no room below the owner it opens above, its bottom touching the owner's top.
        if (topLeft.y() + height() > area.bottom() + 1) topLeft.setY(ownerOnScreen.top() - height());
    }
    move(topLeft);
    show();
    setFocus(Qt::PopupFocusReason);
}

QRect CColourPopupXP::CellRect(int index) const {
    return QRect(cellsRect.left() + (index % kColumns) * kCellSize, cellsRect.top() + (index / kColumns) * kCellSize,
                 kCellSize, kCellSize);
}

int CColourPopupXP::EntryAt(const QPoint& point) const {
    if (defaultRect.contains(point)) return kDefaultEntry;
    if (customRect.contains(point)) return kCustomEntry;
    if (!cellsRect.contains(point)) return kNoEntry;
    const int column = (point.x() - cellsRect.left()) / kCellSize;
    const int row = (point.y() - cellsRect.top()) / kCellSize;
    // The block is exactly 5 rows of 8 cells, so this lies in 0..39: row 2, column 3 gives 19.
    return row * kColumns + column;
}

QString CColourPopupXP::ToolTipAt(const QPoint& point) const {
    const int entry = EntryAt(point);
    // Only colour cells have tool tips; the text rows and margins return an empty string.
    if (entry < 0 || entry >= kColourCount) return {};
    return QString::fromLatin1(Palette()[size_t(entry)].name);
}

std::uint32_t CColourPopupXP::ColourOfEntry(int entry) const {
    if (entry >= 0 && entry < kColourCount) return Palette()[size_t(entry)].colour;
    if (entry == kDefaultEntry) return kDefaultColour;
    // The custom row, and any other value, gives back the starting colour.
    return initialColour;
}

void CColourPopupXP::SetHighlight(int entry) {
    if (entry == highlighted) return;
    highlighted = entry;
    if (entry >= 0 && entry < kColourCount) lastColumn = entry % kColumns;
    update();
    // Sliding onto a margin sends no selectionChanged.
    if (entry != kNoEntry) emit selectionChanged(ColourOfEntry(entry));
}

int CColourPopupXP::NextEntry(int entry, int key) const {
    const bool hasDefault = !defaultText.isEmpty();
    const bool hasCustom = !customText.isEmpty();
    // With nothing highlighted any arrow key starts at cell 0.
    if (entry == kNoEntry) return 0;
    // Left and right walk one line: default row, the cells in reading order, custom row.
    std::vector<int> order;
    if (hasDefault) order.push_back(kDefaultEntry);
    for (int i = 0; i < kColourCount; ++i) order.push_back(i);
    if (hasCustom) order.push_back(kCustomEntry);
    const int count = int(order.size());
    const int at = int(std::find(order.begin(), order.end(), entry) - order.begin());
    // The modulo wraps: Right from the custom row returns to the default row, or to cell 0 when
    // there is none.
    if (key == Qt::Key_Right) return order[size_t((at + 1) % count)];
    if (key == Qt::Key_Left) return order[size_t((at + count - 1) % count)];

    // Up and down walk a column: default row, the rows of cells, custom row.
    std::vector<int> column;
    if (hasDefault) column.push_back(kDefaultEntry);
    // Built from lastColumn rather than the current entry, so stepping off the default or custom
    // row returns to the column last used.
    for (int row = 0; row < kRows; ++row) column.push_back(row * kColumns + lastColumn);
    if (hasCustom) column.push_back(kCustomEntry);
    const int rows = int(column.size());
    // Index of the current entry in `column`: cell 19 with a default row sits at 19 / 8 + 1 = 3;
    // the custom row is the last index.
    const int current = entry >= 0 && entry < kColourCount ? entry / kColumns + (hasDefault ? 1 : 0)
                        : entry == kDefaultEntry                ? 0
                                                                : rows - 1;
    if (key == Qt::Key_Down) return column[size_t((current + 1) % rows)];
    return column[size_t((current + rows - 1) % rows)];
}

void CColourPopupXP::Choose(int entry) {
    // A choice after finishing, or with nothing highlighted, is ignored.
    if (finished || entry == kNoEntry) return;
    if (entry == kCustomEntry) {
        ChooseCustom();
        return;
    }
    finished = true;
    emit chosen(ColourOfEntry(entry));
    close();
}

void CColourPopupXP::ChooseCustom() {
    // Set before the modal dialog runs, so a Cancel during it, such as from the application losing
    // focus, returns without emitting.
    finished = true;
    hide();
    std::array<std::uint32_t, 16> custom = LoadCustomColours(settingsSection);
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ColorFromRef(custom[size_t(i)]));
    const QColor start = initialColour == kDefaultColour ? QColor(Qt::white) : ColorFromRef(initialColour);
    const std::optional<QColor> picked = Runner()(start, parentWidget());
    // The dialog's custom colours are read back and saved even when it was cancelled, so edits to
    // them are kept.
    for (int i = 0; i < 16; ++i) custom[size_t(i)] = RefFromColor(QColorDialog::customColor(i));
    SaveCustomColours(settingsSection, custom);
    if (picked)
        emit chosen(RefFromColor(*picked));
    else
        emit cancelled(initialColour);
    close();
}

void CColourPopupXP::Cancel() {
    if (finished) return;
    finished = true;
    emit cancelled(initialColour);
    close();
}

bool CColourPopupXP::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Handled in full and returned true, so QWidget's own tool-tip handling never runs; an
        // empty tip hides any tip already shown.
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, CellRect(EntryAt(help->pos())));
        return true;
    }
    return QWidget::event(event);
}

void CColourPopupXP::DrawEntryBackground(QPainter& painter, const QRect& rect, int entry) const {
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor window = palette().color(QPalette::Active, QPalette::Base);
    // The row or cell of the starting colour keeps the tinted fill while not highlighted; only the
    // highlighted entry also gets the outline.
    const bool isInitial = entry == EntryOfColour(initialColour);
    if (entry == highlighted || isInitial) painter.fillRect(rect, Blend(window, highlight));
    if (entry == highlighted) {
        painter.setPen(highlight);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void CColourPopupXP::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Base));
    painter.setPen(kGreyBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QColor textColour = WindowTextColour(palette());
    // Both text rows share this loop; a row without text has a null rect and is skipped.
    for (const auto& [entry, area, text] : {std::tuple{kDefaultEntry, defaultRect, defaultText},
                                           std::tuple{kCustomEntry, customRect, customText}}) {
        if (area.isNull()) continue;
        DrawEntryBackground(painter, area, entry);
        // The highlight outline takes the place of the inner light grey frame drawn on the other
        // rows.
        if (entry != highlighted) {
            painter.setPen(QColor(0xC0, 0xC0, 0xC0));
            painter.drawRect(area.adjusted(1, 1, -2, -2));
        }
        painter.setPen(textColour);
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text);
    }

    const auto& colours = Palette();
    for (int i = 0; i < kColourCount; ++i) {
        const QRect cell = CellRect(i);
        DrawEntryBackground(painter, cell, i);
        // A 3-pixel margin leaves a 12 x 12 swatch in each 18-pixel cell, so the tinted background
        // shows around it.
        const QRect swatch = cell.adjusted(3, 3, -3, -3);
        painter.fillRect(swatch, ColorFromRef(colours[size_t(i)].colour));
        painter.setPen(kGreyBorder);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
}

void CColourPopupXP::mouseMoveEvent(QMouseEvent* event) {
    SetHighlight(EntryAt(event->position().toPoint()));
}

void CColourPopupXP::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point)) {
        Cancel();
        return;
    }
    // Over the thin margins nothing is highlighted: the pop-up stays open.
    const int entry = EntryAt(point);
    if (entry == kNoEntry) return;
    // The highlight is set first, so selectionChanged for this entry goes out before chosen.
    SetHighlight(entry);
    Choose(entry);
}

void CColourPopupXP::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: SetHighlight(NextEntry(highlighted, event->key())); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // With nothing highlighted this does nothing, since Choose ignores kNoEntry.
    case Qt::Key_Space: Choose(highlighted); break;
    case Qt::Key_Escape: Cancel(); break;
    // Other keys go on to QWidget rather than being swallowed.
    default: QWidget::keyPressEvent(event); break;
    }
}

void CColourPopupXP::closeEvent(QCloseEvent* event) {
    // Closed from outside (a click elsewhere): the choice is cancelled.
    if (!finished) {
        finished = true;
        emit cancelled(initialColour);
    }
    QWidget::closeEvent(event);
}

}  // namespace vellumo
