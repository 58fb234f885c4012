/*
 * Builds the presets dialog with fixed geometry: the prompt, a QListWidget in icon mode drawn by
 * PresetTileDelegate, and Load and Cancel right-aligned under it. FillGallery adds one item per
 * preset picture it finds, storing the zero-based preset number in a user role. Selection changes
 * enable or disable Load, and Load or Enter copies that number into selectedPreset_ and accepts.
 * Callers read SelectedPreset after exec returns.
 */
#include "app/TemplatesDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "controls/DrawingRoutines.h"
#include "controls/TextButton.h"
#include "document/Presets.h"
#include "pages/BasePage.h"

namespace vellumo {

namespace {

constexpr int kMargin = 10;
constexpr int kColumns = 4;
constexpr int kRows = 3;
// The grid cell per picture; the delegate draws a tile inset by the gap inside it.
constexpr QSize kCell(150, 160);
constexpr int kCellGap = 4;
constexpr int kPromptHeight = 36;
constexpr QSize kButtonSize(96, 26);
constexpr int kButtonGap = 8;
// The data role holding each item's zero-based preset number.
constexpr int kPresetRole = Qt::UserRole;

// A tile per preset: the picture with its number under it, framed like the gallery's
// tiles when the mouse is over it or it is selected.
class PresetTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The cell less the gap: 150 x 160 gives 146 x 156.
        return kCell - QSize(kCellGap, kCellGap);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Half the gap comes off each side, two pixels with a gap of 4.
        const QRect tile = option.rect.adjusted(kCellGap / 2, kCellGap / 2, -kCellGap / 2, -kCellGap / 2);
        painter->save();
        // A selected tile gets the orange frame even when the mouse is over it.
        if (option.state & QStyle::State_Selected)
            DrawGlossyFrame(*painter, tile, palettes::Orange(kSelectedTileBorder));
        else if (option.state & QStyle::State_MouseOver)
            DrawGlossyFrame(*painter, tile, palettes::Gold(kHotTileBorder));

        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        // The picture area starts 4 pixels below the tile's top and is kPictureSize tall; a
        // narrower picture is centred across it.
        const QRect pictureArea(tile.left(), tile.top() + 4, tile.width(), TemplatesDlg::kPictureSize);
        if (!picture.isNull())
            painter->drawImage(pictureArea.left() + (pictureArea.width() - picture.width()) / 2, pictureArea.top(),
                               picture);
        // The caption takes the rest of the tile: in a 156-pixel tile the picture area ends at top
        // + 131, leaving 24 pixels for the number.
        const QRect caption(tile.left(), pictureArea.bottom() + 1, tile.width(), tile.bottom() - pictureArea.bottom());
        painter->setPen(WindowTextColour(option.palette));
        painter->drawText(caption, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

}  // namespace

TemplatesDlg::TemplatesDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kCaption));
    // Removes the title bar's help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    prompt_ = new QLabel(QString::fromLatin1(kPrompt), this);
    prompt_->setWordWrap(true);
    gallery_ = new QListWidget(this);
    gallery_->setViewMode(QListView::IconMode);
    gallery_->setMovement(QListView::Static);
    gallery_->setResizeMode(QListView::Adjust);
    gallery_->setSelectionMode(QAbstractItemView::SingleSelection);
    gallery_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gallery_->setGridSize(kCell);
    // All twelve pictures fit: four columns of three rows.
    gallery_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gallery_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gallery_->setIconSize(QSize(kPictureSize, kPictureSize));
    gallery_->setMouseTracking(true);
    gallery_->setItemDelegate(new PresetTileDelegate(gallery_));
    loadButton_ = new TextButton(QStringLiteral("Load"), this);
    cancelButton_ = new TextButton(QStringLiteral("Cancel"), this);

    // Four cells plus both frame widths plus 4: with a one-pixel frame, 4 x 150 + 2 + 4 = 606.
    const int galleryWidth = kColumns * kCell.width() + 2 * gallery_->frameWidth() + 4;
    const int galleryHeight = kRows * kCell.height() + 2 * gallery_->frameWidth() + 4;
    prompt_->setGeometry(kMargin, kMargin, galleryWidth, kPromptHeight);
    gallery_->setGeometry(kMargin, kMargin + kPromptHeight + kMargin / 2, galleryWidth, galleryHeight);
    // Buttons sit one margin below the gallery, Cancel at its right edge and Load to Cancel's left
    // with an 8-pixel gap.
    const int buttonsTop = gallery_->geometry().bottom() + 1 + kMargin;
    const int right = kMargin + galleryWidth;
    cancelButton_->setGeometry(QRect(QPoint(right - kButtonSize.width(), buttonsTop), kButtonSize));
    loadButton_->setGeometry(
        QRect(QPoint(cancelButton_->x() - kButtonGap - kButtonSize.width(), buttonsTop), kButtonSize));
    // The dialog is sized to its contents and cannot be resized.
    setFixedSize(right + kMargin, buttonsTop + kButtonSize.height() + kMargin);

    connect(gallery_, &QListWidget::itemSelectionChanged, this, &TemplatesDlg::UpdateLoadButton);
    connect(loadButton_, &TextButton::clicked, this, &TemplatesDlg::Load);
    connect(cancelButton_, &TextButton::clicked, this, &TemplatesDlg::reject);

    FillGallery();
    // Making the first row current also selects it, so Load starts enabled whenever any picture
    // loaded.
    if (gallery_->count() > 0) gallery_->setCurrentRow(0);
    // Called directly as well, so an empty gallery, which sends no selection change, still leaves
    // Load disabled.
    UpdateLoadButton();
    gallery_->setFocus();
}

void TemplatesDlg::FillGallery() {
    for (int n = 1; n <= kPresetCount; ++n) {
        const QImage picture =
            LoadPictureListImage("preset-img", QStringLiteral("image%1").arg(n, 2, 10, QLatin1Char('0')).toStdString());
        if (picture.isNull()) continue;
        auto* item = new QListWidgetItem(QString::number(n), gallery_);
        // Only a picture that is not already kPictureSize square is scaled, keeping its aspect
        // ratio inside that square.
        item->setData(Qt::DecorationRole,
                      picture.size() == QSize(kPictureSize, kPictureSize)
                          ? picture
                          : picture.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The preset is kept with its picture, so a missing picture shifts nothing.
        item->setData(kPresetRole, n - 1);
    }
}

void TemplatesDlg::UpdateLoadButton() { loadButton_->setEnabled(gallery_->selectedItems().size() == 1); }

void TemplatesDlg::Load() {
    const QList<QListWidgetItem*> selected = gallery_->selectedItems();
    // Load does nothing unless exactly one picture is selected.
    if (selected.size() != 1) return;
    selectedPreset_ = selected.front()->data(kPresetRole).toInt();
    accept();
}

void TemplatesDlg::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button, "Load".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is consumed even when Load is disabled, so it never reaches QDialog's own
        // handling.
        if (loadButton_->isEnabled()) Load();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TemplatesDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the page background is painted here; the child widgets draw themselves on top.
    PaintPageBackground(painter, size());
}

}  // namespace vellumo
