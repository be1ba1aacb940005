/*
 * Checks where the main window opens, at two levels. Plain tests feed rectangles to the placement
 * arithmetic and compare exact results, while the fixture tests start the whole application on an
 * INI file in a temporary directory and read the geometry of its frame. Stored rectangles hold
 * four edges and expected ones a corner and a size, so a width is right minus left. Order matters
 * in the fixture tests: the INI file has to be written before startUp runs.
 */
#include "main_frame.h"
#include "scope_app.h"

#include "fresh_capture.h"
#include "temp_dir.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>
#include <gtest/gtest.h>

namespace {

// Writes the normal rectangle into the INI file the program reads at start-up.
void storeNormalPosition(const std::string& ini, int left, int top, int right, int bottom) {
    ProfileFile profile(ini);
    profile.setInt("Window\\Normal position", "left", left);
    profile.setInt("Window\\Normal position", "top", top);
    profile.setInt("Window\\Normal position", "right", right);
    profile.setInt("Window\\Normal position", "bottom", bottom);
    // A failed ASSERT returns from this helper alone, which is why the helper is void; the calling
    // test carries on.
    ASSERT_TRUE(profile.save());
}

class WindowPlacementTest : public FreshCapture {
protected:
    void TearDown() override {
        // The application goes before the base fixture tears down, so it does not outlive the
        // state that fixture looks after.
        app.reset();
        FreshCapture::TearDown();
    }

    TempDir dir;
    std::unique_ptr<CScopeApp> app;
};

TEST(PlacedGeometry, KeepsReachableWindowsAndMovesTheRestOnScreen) {
    struct Case {
        const char* what;
        WindowPlacement stored;
        QRect screen;
        QRect placed;
    };
    auto rect = [](int left, int top, int right, int bottom) {
        WindowPlacement p;
        p.left = left;
        p.top = top;
        p.right = right;
        p.bottom = bottom;
        return p;
    };
    const QRect screen(0, 0, 800, 600);
    const QRect second(-1920, 0, 2720, 1080); // a monitor left of the primary one
    // Unusable sizes fall back and unreachable corners are clamped. With the inverted width the
    // default 622 is taken, and the left edge becomes 800 - 622 = 178. A window 600 wide stored at
    // 5000 moves to 800 - 600 = 200. One that is partly off the screen but still easy to reach
    // keeps its place.
    const Case cases[] = {
        {"defaults", WindowPlacement{}, screen, {30, 30, 622, 422}},
        {"partly off the right and bottom", rect(100, 120, 800, 620), screen, {100, 120, 700, 500}},
        {"on the left monitor", rect(-1800, 100, -1000, 700), second, {-1800, 100, 800, 600}},
        {"all extremes", rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), screen, {0, 0, 800, 600}},
        {"inverted width", rect(INT_MAX, 0, INT_MIN, 400), screen, {178, 0, 622, 400}},
        {"far to the right", rect(5000, 50, 5600, 450), screen, {200, 50, 600, 400}},
        {"only 99 pixels showing", rect(-501, 10, 99, 410), screen, {0, 10, 600, 400}},
        {"title above the screen", rect(10, -1, 610, 399), screen, {10, 0, 600, 400}},
        {"screen not at the origin",
         rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
         QRect(100, 50, 800, 600),
         {100, 50, 800, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(placedGeometry(c.stored, c.screen), c.placed) << c.what;
}

TEST(FirstStartPlacement, TakesTwoThirdsOfTheScreenCentred) {
    // Sizes are cut to whole pixels and the remainder is halved: 1600 x 2 / 3 gives 1066, and
    // (1600 - 1066) / 2 gives 267. On the third screen the top is 40 + (1040 - 693) / 2 = 213.
    const struct {
        QRect screen;
        QRect placed;
    } cases[] = {
        {QRect(0, 0, 1600, 1000), QRect(267, 167, 1066, 666)},
        {QRect(0, 0, 1920, 1080), QRect(320, 180, 1280, 720)},
        {QRect(-1920, 40, 1920, 1040), QRect(-1600, 213, 1280, 693)},
    };
    for (const auto& c : cases) {
        const WindowPlacement p = firstStartPlacement(c.screen);
        EXPECT_EQ(QRect(p.left, p.top, p.right - p.left, p.bottom - p.top), c.placed)
            << c.screen.x();
        // A first-start rectangle must pass through the clamping unchanged.
        EXPECT_EQ(placedGeometry(p, c.screen), c.placed);
    }
}

TEST_F(WindowPlacementTest, AFirstStartOpensTwoThirdsOfTheScreenCentred) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    app = std::make_unique<CScopeApp>();
    ASSERT_TRUE(app->startUp(dir.file("scope"), "", {}));
    const QRect placed = app->frame()->geometry();
    // One pixel of slack covers the integer division here and the rounding in QRect::center.
    EXPECT_NEAR(placed.width(), screen.width() * 2 / 3, 1);
    EXPECT_NEAR(placed.height(), screen.height() * 2 / 3, 1);
    EXPECT_NEAR(placed.center().x(), screen.center().x(), 1);
    EXPECT_NEAR(placed.center().y(), screen.center().y(), 1);

    // Once a rectangle is stored, it is what opens.
    app.reset();
    storeNormalPosition(dir.file("scope.INI"), 30, 40, 530, 440);
    app = std::make_unique<CScopeApp>();
    ASSERT_TRUE(app->startUp(dir.file("scope"), "", {}));
    // 530 - 30 by 440 - 40. The corner is left out of the comparison.
    EXPECT_EQ(app->frame()->geometry().size(), QSize(500, 400));
}

// The extremes of the stored integers: their differences do not fit in 32 bits.
TEST_F(WindowPlacementTest, DamagedRectangleOpensTheWindowOnTheScreen) {
    // The virtual geometry spans all monitors, so a window on a secondary one passes too.
    const QRect screen = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    storeNormalPosition(dir.file("scope.INI"), INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    app = std::make_unique<CScopeApp>();
    ASSERT_TRUE(app->startUp(dir.file("scope"), "", {}));
    // The platform may shift the window by its frame, so its corner and size are what count.
    const QRect placed = app->frame()->geometry();
    EXPECT_TRUE(screen.contains(placed.topLeft())) << placed.x() << "," << placed.y();
    EXPECT_LE(placed.width(), screen.width());
    EXPECT_LE(placed.height(), screen.height());
    EXPECT_GT(placed.width(), 1);
    EXPECT_GT(placed.height(), 1);
}

} // namespace
