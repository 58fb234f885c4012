#pragma once
// The "Final Render" tab: the size of the final picture (a preset or typed, 64..4000
// pixels each way), its quality (1..100) and the safe border, and the button that asks
// the main window to run the final render. A new size moves the output frame on the
// preview at once; size, quality and border mark the document modified without making
// the preview render again.

#include <array>

#include "pages/BasePage.h"

namespace vellumo {

class BigButton;
class Checkbox;
class CoverDocument;
class Edit;
class Listbox;
class Screen;
class wcSliderButton;

class Render : public BasePage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 132;
    static constexpr int kMinimumSize = 64;
    static constexpr int kMaximumSize = 4000;

    struct PresetSize {
        int width;
        int height;
    };
    // Items 1 to 18 of the preset list; item 0 is "Custom".
    static constexpr std::array<PresetSize, 18> kPresets{{{64, 64},
                                                          {100, 100},
                                                          {120, 160},
                                                          {128, 128},
                                                          {160, 120},
                                                          {240, 320},
                                                          {300, 400},
                                                          {320, 240},
                                                          {400, 300},
                                                          {480, 640},
                                                          {600, 800},
                                                          {640, 480},
                                                          {800, 600},
                                                          {1000, 1000},
                                                          {1500, 1500},
                                                          {2000, 2000},
                                                          {3000, 3000},
                                                          {4000, 4000}}};

    // The page takes its document from the preview `screen` whose frame it moves.
    Render(Screen& screen, QWidget* parent);

    void UpdateFromDocument() override;

    // The preset list item showing width x height: the first matching preset, or 0.
    static int MatchingPreset(int width, int height);
    // A size typed into a field: digits only, limited to 64..4000 (empty gives 64).
    static int ClampTypedSize(const QString& text);

    Listbox& PresetList() const { return *presets_; }
    Edit& WidthField() const { return *widthField_; }
    Edit& HeightField() const { return *heightField_; }
    wcSliderButton& QualityField() const { return *quality_; }
    Checkbox& BorderBox() const { return *border_; }
    BigButton& StartButton() const { return *start_; }

signals:
    // "Start Render" was clicked; the main window runs the final render.
    void startRenderRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyTypedSize();
    void PresetChosen(int item);
    void BorderClicked();
    void ReadControls();
    void WriteSettings();
    void SelectMatchingPreset();
    void ShowSize();

    Screen& screen_;
    CoverDocument& document_;
    int width_ = 1;
    int height_ = 1;
    bool borderOn_ = false;
    Listbox* presets_;         // 1053
    Edit* widthField_;         // 1054
    Edit* heightField_;        // 1055
    Checkbox* border_;         // 1101
    wcSliderButton* quality_;  // 1056
    BigButton* start_;         // 1050
};

}  // namespace vellumo
