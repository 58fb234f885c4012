#pragma once
// The colour picker's pop-up palette: a "default" row on top (when a default text is set),
// 40 named colours in 8 columns of 18-pixel cells, and a "More Colors..." row at the bottom
// (when a custom text is set) that opens the colour dialog. Colours are 24-bit values with
// red in the low byte; kDefaultColour stands for the default row. The mouse and the arrow
// keys move the highlight (the keys wrap around); a release or Enter/space chooses, Escape
// or a click outside cancels. It deletes itself once closed.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace vellumo {

struct NamedColour {
    std::uint32_t colour;  // red in the low byte
    const char* name;      // the cell's tool tip
};

class CColourPopupXP : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kColourCount = 40;
    static constexpr int kRows = (kColourCount + kColumns - 1) / kColumns;
    static constexpr int kCellSize = 18;
    static constexpr int kEdge = 2;
    // Entries besides the cells 0..39.
    static constexpr int kNoEntry = -1;
    static constexpr int kDefaultEntry = kColourCount;
    static constexpr int kCustomEntry = kColourCount + 1;

    // Runs the colour dialog on `initial`; no value when it was cancelled.
    using ColourDialogRunner = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

    CColourPopupXP(std::uint32_t colour, const QString& defaultText, const QString& customText,
                   const QString& settingsSection, QWidget* owner);

    static const std::array<NamedColour, kColourCount>& Palette();
    // The cell of `colour`, kDefaultEntry for kDefaultColour, kCustomEntry otherwise.
    static int EntryOfColour(std::uint32_t colour);

    // Opens under `ownerOnScreen`, left edges aligned, kept on the screen that holds it.
    void Open(const QRect& ownerOnScreen);

    int Highlighted() const { return highlighted; }
    QRect CellRect(int index) const;
    QRect DefaultRect() const { return defaultRect; }
    QRect CustomRect() const { return customRect; }
    int EntryAt(const QPoint& point) const;
    QString ToolTipAt(const QPoint& point) const;
    std::uint32_t ColourOfEntry(int entry) const;

    // The dialog behind "More Colors..." (QColorDialog unless replaced, for example by a test).
    static void SetColourDialogRunner(ColourDialogRunner runner);

    // The 16 custom colours of the colour dialog, kept per user in `section` of the
    // "Vellumo" settings as values "CUSTOM_COLOR_0".."CUSTOM_COLOR_15"; white where a value
    // is missing or no section is given.
    static std::array<std::uint32_t, 16> LoadCustomColours(const QString& section);
    static void SaveCustomColours(const QString& section, const std::array<std::uint32_t, 16>& colours);

signals:
    void selectionChanged(std::uint32_t colour);
    void chosen(std::uint32_t colour);
    void cancelled(std::uint32_t colour);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void SetHighlight(int entry);
    int NextEntry(int entry, int key) const;
    void Choose(int entry);
    void ChooseCustom();
    void Cancel();
    void DrawEntryBackground(QPainter& painter, const QRect& rect, int entry) const;

    std::uint32_t initialColour;
    QString defaultText;
    QString customText;
    QString settingsSection;
    int highlighted = kNoEntry;
    int lastColumn = 0;
    QRect cellsRect;
    QRect defaultRect;
    QRect customRect;
    bool finished = false;
};

}  // namespace vellumo
