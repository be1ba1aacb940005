/*
 * Turns the recorder's numeric settings into flags and back: any non-zero number reads as true and
 * is stored as 1, so a 2 does not survive store().
 */
#include "recorder_options.h"

#include "settings_record.h"

RecorderOptions::RecorderOptions()
    : pullup(theSettings.recorderPullup != 0), inversion(theSettings.recorderInversion != 0),
      continual(theSettings.recorderContinual != 0),
      startDelayMs(theSettings.recorderStartDelayMs) {}

void RecorderOptions::store() const {
    theSettings.recorderPullup = pullup ? 1 : 0;
    theSettings.recorderInversion = inversion ? 1 : 0;
    theSettings.recorderContinual = continual ? 1 : 0;
    theSettings.recorderStartDelayMs = startDelayMs;
}
