#pragma once
// Shared by the page tests: a document over the built-in catalogue, reset twice as the
// application does at start-up (the first reset of a fresh document creates no shape),
// and typing into fields the way a user does.

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "document/CoverDocument.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo::test {

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        document.Reset();
        document.Reset();
    }

    // Both flags clear, as after the preview picked the document up and a save.
    void Settle() {
        document.ClearChanged();
        document.ClearModified();
    }

    CoverDocument document{&Catalogue()};
};

// Replaces the field's text by typing `text`, one key at a time.
inline void Type(QLineEdit& field, const QString& text) {
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
}

}  // namespace vellumo::test
