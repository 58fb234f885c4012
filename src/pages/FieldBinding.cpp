/*
 * Creates labelled slider fields and tracks, for each field, whether it shows the document's
 * value. An out-of-range document value leaves the field's old value on screen and marks the field
 * stale. ValueToWrite then returns the document value until the user edits that field.
 */
#include "pages/FieldBinding.h"

#include "controls/wcSliderButton.h"

namespace vellumo {

namespace {
constexpr const char* kStaleProperty = "vellumoShowsStaleValue";

void SetStale(wcSliderButton& field, bool stale) {
    field.setProperty(kStaleProperty, stale);
}
}  // namespace

wcSliderButton* MakeField(QWidget* parent, const FieldSpec& spec) {
    auto* field = new wcSliderButton(parent);
    field->SetRange(spec.minimum, spec.maximum);
    field->SetPercent(spec.percent);
    if (spec.label.isEmpty())
        field->SetShowLabel(false);
    else
        field->SetLabel(spec.label);
    field->setGeometry(spec.geometry);
    // valueChanged comes only from typing and sliding, never from SetValue.
    QObject::connect(field, &wcSliderButton::valueChanged, field, [field] { SetStale(*field, false); });
    return field;
}

void ShowDocumentValue(wcSliderButton& field, int value) {
    const bool inRange = value >= field.Minimum() && value <= field.Maximum();
    if (inRange) field.SetValue(value);
    // For example, with a range of 0..100, a document value of 150 leaves the field unchanged and
    // marked stale.
    SetStale(field, !inRange);
}

int ValueToWrite(const wcSliderButton& field, int documentValue) {
    return ShowsDocument(field) ? field.Value() : documentValue;
}

bool ShowsDocument(const wcSliderButton& field) {
    return !field.property(kStaleProperty).toBool();
}

}  // namespace vellumo
