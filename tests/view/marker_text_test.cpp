/*
 * Checks the status text for markers A and B, with -1 as an unset marker shown by a dash.
 */
#include "marker_text.h"

#include "view_globals.h"

namespace {

class MarkerTextTest : public ViewGlobals {};

TEST_F(MarkerTextTest, PlacesAndDifferences) {
    // A sample lasts 1 us, so 2000 samples are 2 ms or 500 Hz. Swapped markers negate the
    // differences, not the frequency; equal ones have no frequency.
    theSettings.clockHz = 1000000;
    struct Case {
        std::int32_t a, b;
        const char* text;
    };
    for (const Case c : {
             Case{-1, -1, "A -  B -"},
             Case{1000, -1, "A 1.00 ms  B -"},
             Case{1000, 3000,
                  "A 1.00 ms  B 3.00 ms  \u0394t 2.00 ms  1/\u0394t 500.00 Hz  \u0394 2000"},
             Case{3000, 1000,
                  "A 3.00 ms  B 1.00 ms  \u0394t -2.00 ms  1/\u0394t 500.00 Hz  \u0394 -2000"},
             Case{5, 5, "A 5.00 us  B 5.00 us  \u0394t 0  1/\u0394t -  \u0394 0"},
         }) {
        theViewState.markerA = c.a;
        theViewState.markerB = c.b;
        EXPECT_EQ(markerText(theViewState), c.text);
    }
}

} // namespace
