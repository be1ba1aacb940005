// The "About Scope" box: the program's name and version, the toolkit it runs on, and an icon
// that opens the program's README.
#pragma once

#include <QDialog>

namespace about_dialog {
inline constexpr int kIcon = 1047;
inline constexpr int kInfo = 1056;
} // namespace about_dialog

class CAboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDialog(QWidget* parent);
};

void runAboutDialog(QWidget* parent);
