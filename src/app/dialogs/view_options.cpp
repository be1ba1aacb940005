/*
 * Converts the view settings between theSettings' numeric flags and bools; a flag of any nonzero
 * value, say 2, is written back as 1.
 */
#include "view_options.h"

#include "settings_record.h"

ViewOptions::ViewOptions()
    : gridShow(theSettings.gridShow != 0), gridPoints(theSettings.gridPoints),
      timeScale(theSettings.timeScale != 0), remarksEnabled(theSettings.remarksEnabled != 0) {}

void ViewOptions::store() const {
    theSettings.gridShow = gridShow ? 1 : 0;
    theSettings.gridPoints = gridPoints;
    theSettings.timeScale = timeScale ? 1 : 0;
    theSettings.remarksEnabled = remarksEnabled ? 1 : 0;
}
