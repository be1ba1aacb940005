// A test library that stands between the device module and libsigrok, so the demo driver can
// behave as devices do that it never imitates: one that lists a sample-limit range, one that
// ends its frames early, one whose setting fails. The test program links it, which puts its
// libsigrok functions ahead of libsigrok's own for the module (loaded later, locally), and
// each passes the call on to libsigrok unless told otherwise here.
//
// The settings hold until reset; the counts are since the last reset.
#pragma once

#include <cstdint>

extern "C" {

// The device lists a sample-limit range up to high (0: as the driver says).
void sigrokShimListSampleLimit(std::uint64_t high);
// The device ends every frame after this many samples whatever limit it is given (0: at its
// limit).
void sigrokShimEndFramesAfter(std::uint64_t samples);
// The next setting of the device, whichever it is, fails with a generic error.
void sigrokShimFailNextSetting();
// Devices opened and closed.
unsigned sigrokShimOpens();
unsigned sigrokShimCloses();
void sigrokShimReset();
}
