#pragma once
// Helpers shared by the pages and the shape panels for their slider number fields.
//
// A document value outside a field's range cannot be shown: the field keeps its previous
// number. Such a field is marked as not showing the document, and writes pass the
// document's own value for it until the user changes the field, so that editing one
// parameter never drags another back to a number the field happened to keep (a camera
// elevation of 89 reached with the mouse stays 89 when the distance is typed).

#include <QRect>
#include <QString>

class QWidget;

namespace vellumo {

class wcSliderButton;

struct FieldSpec {
    QRect geometry;  // pixels in the parent
    QString label;   // empty: the field has no label area
    int minimum = 0;
    int maximum = 100;
    bool percent = false;
};

// A slider number field with its label, range, "%" display and geometry, watched for the
// user's own changes.
wcSliderButton* MakeField(QWidget* parent, const FieldSpec& spec);

// Shows `value` in the field when its range allows; otherwise the field keeps its number
// and is marked as not showing the document.
void ShowDocumentValue(wcSliderButton& field, int value);

// What a write passes for this field: its own value, or `documentValue` while the field
// does not show the document.
int ValueToWrite(const wcSliderButton& field, int documentValue);

// Whether the field shows the document's value (or one the user gave it).
bool ShowsDocument(const wcSliderButton& field);

}  // namespace vellumo
