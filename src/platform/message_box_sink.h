// Shows the core's message boxes as QMessageBox dialogs.
#pragma once

#include "report_box.h"

class QWidget;

// Installs the sink; each box is parented to the active window.
void installMessageBoxSink();
int showMessageBox(QWidget* parent, const BoxRequest& request);
