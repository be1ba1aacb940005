// The "Generator Options" dialog: whether the generator runs continually.
#pragma once

#include "generator_options.h"

#include <QDialog>

class QCheckBox;

namespace generator_options_dialog {
inline constexpr int kContinual = 1064;
} // namespace generator_options_dialog

class CGeneratorOptionsDialog : public QDialog {
    Q_OBJECT

public:
    // The flag is copied now; only OK writes it back.
    explicit CGeneratorOptionsDialog(QWidget* parent);

    void accept() override;

private:
    GeneratorOptions options_;
    QCheckBox* continual_;
};

bool runGeneratorOptionsDialog(QWidget* parent);
