// Shows the core's message boxes as QMessageBox dialogs.
#pragma once

#include "report_box.h"

class QWidget;

// Installs the sink; each box is parented to the active window, or to the main window when no
// window is active (at start-up, or where the platform activates none), so that it appears
// over the program rather than in the middle of the screen.
void installMessageBoxSink();
// The main window the boxes fall back to; forgotten when that window is destroyed.
void setMessageBoxWindow(QWidget* window);
int showMessageBox(QWidget* parent, const BoxRequest& request);
