// "Colors Setup": the named colour slots of the view, each picked with the colour chooser,
// "Default" for the stock colours, and OK or Cancel for all the changes at once.
#pragma once

#include "colors_setup.h"
#include "dialog_builder.h"

class QLabel;
class QListWidget;

namespace colors_dialog {
inline constexpr int kNames = 164;
inline constexpr int kChange = 165;
inline constexpr int kSwatch = 166;
inline constexpr int kDefault = 3;
} // namespace colors_dialog

class CColorsDialog : public QDialog {
    Q_OBJECT

public:
    // Copies the colours now; only OK writes them back.
    explicit CColorsDialog(QWidget* parent);

    void accept() override;

private:
    void showSwatch(int slot);
    // Runs the colour chooser from the selected slot's colour; a cancelled chooser keeps it.
    void change();
    void restoreDefaults();

    ColorsSetup setup_;
    QListWidget* names_;
    QLabel* swatch_;
};

// Runs the dialog; true on OK, when theSettings.colors holds the new colours.
bool runColorsDialog(QWidget* parent);
