#pragma once
// Painting shared by every owner-painted control, the page background and the preview:
// the two-band gradient, the glossy frame with its state palettes, the flat field frame,
// the small arrows, and pictures loaded from the embedded resources.
// All rectangles are in the painter's pixel coordinates; colours are opaque unless noted.

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <string_view>

class QFontMetrics;
class QPainter;
class QPalette;
class QString;

namespace vellumo {

// Colour values exchanged between controls and the document: 24 bits, red in the low byte.
// kDefaultColour is the colour picker's "default" entry, not a colour.
inline constexpr std::uint32_t kDefaultColour = 0xFF000000u;

QColor ColorFromRef(std::uint32_t ref);
std::uint32_t RefFromColor(const QColor& colour);

// Four gradient colours of the two bands, the outline, the line one pixel inside it,
// where the bands meet (fraction of the height) and how far the corners are cut (pixels).
struct GlossyPalette {
    QColor upperTop;
    QColor upperBottom;
    QColor lowerTop;
    QColor lowerBottom;
    QColor border;
    QColor innerLine = QColor(0xFF, 0xFF, 0xFF);
    double split = 0.5;
    int cornerCut = 2;
};

// Outline colours of the gold and orange palettes differ by use.
inline const QColor kButtonBorder(0xDD, 0xCF, 0x9B);
inline const QColor kGreyBorder(0x80, 0x80, 0x80);
inline const QColor kHotTileBorder(0xDA, 0xC2, 0x77);
inline const QColor kSelectedTileBorder(0x9F, 0x75, 0x59);

namespace palettes {
GlossyPalette Silver();                             // normal button
GlossyPalette Gold(QColor border = kButtonBorder);    // hot button, hot gallery tile
GlossyPalette Orange(QColor border = kButtonBorder);  // pressed, selected gallery tile
GlossyPalette Amber();                              // focused drop-down, selected list line
GlossyPalette Pale();                               // disabled button
}  // namespace palettes

// The four drawing states every button-like control is painted in.
enum class ButtonState { Normal, Hot, Pressed, Disabled };

// Glossy palette of a text button (and the hot and pressed big button) in a state.
GlossyPalette TextButtonPalette(ButtonState state);

// Height of the upper band of a two-band gradient over `height` pixels, rounded to the
// nearest pixel: 101 pixels split at 0.5 give 51, 102 pixels split at 0.2 give 20.
int UpperBandHeight(int height, double split);

// A vertical gradient from `top` on the first row to `bottom` on the last row of `rect`.
void FillVerticalGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom);

// Upper band (height from UpperBandHeight) from c1 to c2, the rest from c3 to c4.
void DrawTwoBandGradient(QPainter& painter, const QRect& rect, double split, const QColor& c1,
                         const QColor& c2, const QColor& c3, const QColor& c4);

// Outline with cut corners, a line one pixel inside it, and the two-band gradient inside.
void DrawGlossyFrame(QPainter& painter, const QRect& rect, const GlossyPalette& palette);

// White field with a one-pixel outline, grey when enabled and light grey when disabled.
void DrawFlatFieldFrame(QPainter& painter, const QRect& rect, bool enabled);
inline const QColor kFieldBorderEnabled(0x80, 0x80, 0x80);
inline const QColor kFieldBorderDisabled(0xC0, 0xC0, 0xC0);

// A small triangle of three rows (5, 3 and 1 pixels wide) centred in `rect`.
enum class ArrowDirection { Up, Down };
void DrawArrow(QPainter& painter, const QRect& rect, const QColor& colour, ArrowDirection direction);

// Text colours of labels and fields: the window text, and the grey text of disabled ones.
QColor WindowTextColour(const QPalette& palette);
inline const QColor kGreyText(0x6D, 0x6D, 0x6D);

// One line of text over whatever lies behind it (the page gradient), in the window-text
// colour or grey when disabled; `alignment` chooses left, centre or right, always centred
// vertically. Text longer than the rectangle ends in an ellipsis.
void DrawLabelText(QPainter& painter, const QRect& rect, const QString& text, bool enabled,
                   const QPalette& palette, Qt::Alignment alignment = Qt::AlignLeft);

// A path shortened to `width` pixels by an ellipsis in its middle: the beginning and the
// file name (after the last "\" or "/") are kept while they fit.
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

// A picture from the embedded resources (type "images", "icons", ...), or a null image
// when there is no such resource or it does not decode.
QImage LoadResourceImage(std::string_view type, std::string_view name);

// The same for picture lists: pure magenta (0xFF00FF) pixels become transparent.
QImage LoadPictureListImage(std::string_view type, std::string_view name);
QImage MagentaToTransparent(const QImage& image);

}  // namespace vellumo
