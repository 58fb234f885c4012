/*
 * Sets the final render's size, quality and safe border, and forwards the start button's click as
 * a signal. The page keeps its own copies of the width, height and border. A typed size is read
 * when its field loses focus, and a quality change reads the size fields too. Either of these is
 * clamped, written to the document, matched to a preset, shown again, and sent to the preview as
 * the output frame. Choosing a preset takes its size from the table instead. UpdateFromDocument
 * loads all values under a RefreshScope, then selects the matching preset and moves the frame.
 */
#include "pages/Render.h"

#include <QEvent>

#include <algorithm>

#include "controls/BigButton.h"
#include "controls/Checkbox.h"
#include "controls/Edit.h"
#include "controls/Listbox.h"
#include "controls/wcSliderButton.h"
#include "document/CoverDocument.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"
#include "preview/Screen.h"

namespace vellumo {

Render::Render(Screen& screen, QWidget* parent)
    : BasePage(kTemplateId, parent), screen_(screen), document_(screen.Document()) {
    presets_ = new Listbox(this);
    presets_->setGeometry(DluRect(6, 6, 108, 50));
    // "Custom" occupies item 0, so table entry i is list item i + 1, which MatchingPreset and
    // PresetChosen both rely on.
    presets_->AddItem(QStringLiteral("Custom"));
    for (const PresetSize& size : kPresets)
        presets_->AddItem(QString::asprintf("%d x %d", size.width, size.height));

    widthField_ = new Edit(this);
    widthField_->SetLabel(QStringLiteral("Width:"));
    widthField_->SetDigitsOnly(true);
    widthField_->setGeometry(DluRect(138, 6, 66, 14));
    heightField_ = new Edit(this);
    heightField_->SetLabel(QStringLiteral("Height:"));
    heightField_->SetDigitsOnly(true);
    heightField_->setGeometry(DluRect(138, 24, 66, 14));
    border_ = new Checkbox(QStringLiteral("Render safe border (smooth shadows cropping)"), this);
    border_->setGeometry(DluRect(138, 42, 179, 10));
    quality_ = MakeField(this, {DluRect(252, 6, 108, 14), QStringLiteral("Quality:"), 1, 100});
    start_ = new BigButton(QStringLiteral("Start Render"), QStringLiteral("play"), this);
    start_->setGeometry(DluRect(378, 6, 69, 50));
    // Shows the members' starting 1 x 1 until UpdateFromDocument loads the document's size.
    ShowSize();

    // Typed sizes take effect when the field is left, not at every key.
    widthField_->installEventFilter(this);
    heightField_->installEventFilter(this);
    // A quality change also reads both size fields, so a size typed but not yet left is taken
    // along with it.
    connect(quality_, &QLineEdit::textChanged, this, [this] { ApplyTypedSize(); });
    connect(presets_, &Listbox::selectionChanged, this, &Render::PresetChosen);
    connect(border_, &QAbstractButton::clicked, this, &Render::BorderClicked);
    connect(start_, &QAbstractButton::clicked, this, &Render::startRenderRequested);
}

bool Render::eventFilter(QObject* watched, QEvent* event) {
    // The base filter's answer is returned, so the field still gets its own focus-out handling.
    if (event->type() == QEvent::FocusOut && (watched == widthField_ || watched == heightField_)) ApplyTypedSize();
    return BasePage::eventFilter(watched, event);
}

int Render::MatchingPreset(int width, int height) {
    for (std::size_t i = 0; i < kPresets.size(); ++i)
        if (kPresets[i].width == width && kPresets[i].height == height) return int(i) + 1;
    return 0;
}

int Render::ClampTypedSize(const QString& text) {
    bool ok = false;
    // toLongLong fails on empty text and on digits beyond its range. Examples: "12" gives 64,
    // "5000" gives 4000, "" gives 64, and twenty nines give 4000.
    const long long value = text.toLongLong(&ok);
    // Digits too many for a number are certainly more than the largest size.
    if (!ok) return text.isEmpty() ? kMinimumSize : kMaximumSize;
    return int(std::clamp<long long>(value, kMinimumSize, kMaximumSize));
}

void Render::ReadControls() {
    width_ = ClampTypedSize(widthField_->text());
    height_ = ClampTypedSize(heightField_->text());
    borderOn_ = border_->isChecked();
}

void Render::WriteSettings() {
    // Width, height and border come from the members; only quality goes through ValueToWrite.
    document_.SetRenderSettings(width_, height_, ValueToWrite(*quality_, document_.renderQuality), borderOn_);
}

void Render::ShowSize() {
    widthField_->setText(QString::number(width_));
    heightField_->setText(QString::number(height_));
}

void Render::SelectMatchingPreset() {
    const int item = MatchingPreset(width_, height_);
    presets_->SetSelection(item);
    // Custom scrolls the list to the top; a matching preset is scrolled into view.
    if (item == 0)
        presets_->ScrollLines(-presets_->Count());
    else
        presets_->MakeSelectionVisible();
}

void Render::ApplyTypedSize() {
    // Returns during a refresh, because showing the document's quality fires the quality field's
    // textChanged.
    if (IsRefreshing()) return;
    ReadControls();
    WriteSettings();
    SelectMatchingPreset();
    // Rewrites the fields with the clamped numbers, so a typed "10" reads back as "64".
    ShowSize();
    screen_.SetOutputSize(width_, height_);
}

void Render::PresetChosen(int item) {
    if (IsRefreshing()) return;
    // Custom, or an item outside the table, takes the size from the fields instead.
    if (item <= 0 || std::size_t(item) > kPresets.size()) {
        ApplyTypedSize();
        return;
    }
    // The border is read from its box; the size fields are not read, because the preset replaces
    // them.
    borderOn_ = border_->isChecked();
    width_ = kPresets[std::size_t(item) - 1].width;
    height_ = kPresets[std::size_t(item) - 1].height;
    WriteSettings();
    ShowSize();
    screen_.SetOutputSize(width_, height_);
}

void Render::BorderClicked() {
    if (IsRefreshing()) return;
    ReadControls();
    WriteSettings();
}

void Render::UpdateFromDocument() {
    {
        RefreshScope scope(*this);
        width_ = document_.renderWidth;
        height_ = document_.renderHeight;
        borderOn_ = document_.renderBorder;
        ShowDocumentValue(*quality_, document_.renderQuality);
        ShowSize();
        border_->setChecked(borderOn_);
    }
    SelectMatchingPreset();
    // Keeps the preview's output frame at the loaded size.
    screen_.SetOutputSize(width_, height_);
}

}  // namespace vellumo
