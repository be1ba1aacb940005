/*
 * Starts the program and shuts it down. startUp finds the paths, loads settings and chip
 * catalogue, builds the main frame, opens a document and then applies the INI values before the
 * window is shown. Window placement travels from profile_ through placement_ to the frame, and
 * back again when the frame's close handler runs saveIniSettings. The other settings are saved
 * separately, by the destructor.
 */
#include "scope_app.h"

#include "app_paths.h"
#include "chip_catalogue.h"
#include "device_choice.h"
#include "main_frame.h"
#include "measure_text.h"
#include "message_box_sink.h"
#include "protocol_settings.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "scope_doc.h"
#include "scope_view.h"
#include "settings_record.h"
#include "view_state.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <new>
#include <optional>

namespace ini {
// These strings are the section and key names looked up in the INI file. With one changed, the
// value stored under the old name is no longer found and the default applies.
constexpr const char* Window = "Window";
constexpr const char* MinPosition = "Window\\Min position";
constexpr const char* MaxPosition = "Window\\Max position";
constexpr const char* NormalPosition = "Window\\Normal position";
constexpr const char* Options = "Options";
constexpr const char* Path = "Path";
constexpr const char* BarState = "Toolar state";
constexpr const char* BarStateKey = "Layout";
constexpr const char* View = "View";
constexpr const char* LogicLanes = "LogicLanes";
} // namespace ini

namespace {
constexpr std::size_t kWorkBlockSize = 256 * 1024;
// The part of a restored window that must lie on the screen for it to stay where it was.
constexpr std::int64_t kReachable = 100;

// A side of the stored rectangle, limited to the screen's.
std::int64_t placedSide(std::int64_t low, std::int64_t high, std::int64_t fallback,
                        std::int64_t screen) {
    // A zero or negative side, as from left 700 and right 100, takes the fallback. The 64-bit
    // difference cannot overflow for int coordinates.
    std::int64_t side = high - low;
    return std::min(side > 0 ? side : fallback, screen);
}
} // namespace

QRect placedGeometry(const WindowPlacement& p, const QRect& screen) {
    // A default placement supplies the fallback size for a damaged rectangle.
    const WindowPlacement defaults;
    const std::int64_t width =
        placedSide(p.left, p.right, defaults.right - defaults.left, screen.width());
    const std::int64_t height =
        placedSide(p.top, p.bottom, defaults.bottom - defaults.top, screen.height());
    const std::int64_t screenLeft = screen.left(), screenTop = screen.top();
    // Added up from the width because QRect::right() is one less than left plus width.
    const std::int64_t screenRight = screenLeft + screen.width();
    const std::int64_t screenBottom = screenTop + screen.height();
    std::int64_t left = p.left, top = p.top;
    // The top edge must lie on the screen with 100 pixels of height below it, while sideways a
    // 100-pixel strip is enough. With a screen from 0 to 1920 and a width of 800, left may run
    // from -700 to 1820. A window smaller than 100 pixels must fit whole.
    const bool reachable = top >= screenTop && top <= screenBottom - std::min(kReachable, height) &&
                           left >= screenLeft - width + std::min(kReachable, width) &&
                           left <= screenRight - std::min(kReachable, width);
    if (!reachable) {
        // placedSide has limited the size to the screen, so the upper bound is not below the lower
        // one, as std::clamp requires. On that screen a left of 3000 becomes 1120.
        left = std::clamp(left, screenLeft, screenRight - width);
        top = std::clamp(top, screenTop, screenBottom - height);
    }
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

WindowPlacement firstStartPlacement(const QRect& screen) {
    WindowPlacement p;
    // Two thirds of the screen, centred: 1920 by 1080 gives 1280 by 720 at 320, 180. Multiplying
    // first avoids 2 / 3 becoming 0 in integers.
    const int width = screen.width() * 2 / 3;
    const int height = screen.height() * 2 / 3;
    p.left = screen.left() + (screen.width() - width) / 2;
    p.top = screen.top() + (screen.height() - height) / 2;
    p.right = p.left + width;
    p.bottom = p.top + height;
    return p;
}

CScopeApp::CScopeApp() : doc_(std::make_unique<CScopeDoc>()) {}

CScopeApp::~CScopeApp() {
    // The frame holds a reference to the document, so it goes while doc_ still exists.
    frame_.reset();
    // Until startUp has loaded the settings there is nothing to save, and saving would write
    // values that were not loaded.
    if (!started_) return;
    workBlock_.reset();
    releaseChipCatalogue();
    saveSettings();
}

bool CScopeApp::startUp(const std::string& programPath, const std::string& configHome,
                        const QStringList& files) {
    theAppPaths = resolveAppPaths(programPath, configHome, QDir::homePath().toStdString());
    profile_ = ProfileFile(theAppPaths.iniPath);
    setSettingsPath(theAppPaths.settingsPath);
    theViewState = ViewState{};
    doc_->recentFiles().read(profile_);

    // Zero means not set yet. The buffer length copies the size, so the size needs its default
    // first.
    if (theSettings.bufferSize == 0) theSettings.bufferSize = kBaseCapacity;
    if (theSampleBuffer.length == 0) theSampleBuffer.length = theSettings.bufferSize;
    loadSettings();
    started_ = true;
    // The catalogue's result is not examined: without one the decoder lists stay empty.
    const std::optional<std::string> catalogue = findCatalogue(theAppPaths);
    if (catalogue) loadChipCatalogue(*catalogue);
    // Runs after the catalogue is loaded because it takes the chip count.
    limitSettings(theSettings, theChipCount);
    // The nothrow form returns null on failure, which the next line tests; plain new would throw
    // instead.
    workBlock_.reset(new (std::nothrow) std::uint8_t[kWorkBlockSize]);
    if (!workBlock_) FatalError("Memory allocation error");
    resetChannelSettings();

    frame_ = std::make_unique<CMainFrame>(*doc_);
    setMessageBoxWindow(frame_.get());
    frame_->setCloseHandler([this] { saveIniSettings(); });

    // The first file is opened and further ones are ignored. On failure startUp ends before the
    // window is shown, but started_ is already set, so the destructor still saves the settings.
    bool ok = files.isEmpty() ? doc_->onNewDocument() : doc_->onOpenDocument(files.first());
    if (!ok) return false;

    // Reads the device and protocol choices and the placement, so it comes before the window is
    // placed and before the mode bar and decoder menu are refilled.
    loadIniSettings();
    applyPlacement();
    frame_->view()->initialUpdate();
    frame_->reloadModeBar();
    frame_->rebuildDecoderMenu();
    frame_->refreshAll();
    // Said once, over the window: the decoder's lists are empty for the whole run.
    if (!catalogue)
        ReportBox(box::Ok | box::IconWarning, "%s", missingCatalogueText(theAppPaths).c_str());
    return true;
}

void CScopeApp::loadIniSettings() {
    // The layout is binary data kept as Base64 text. If it is missing, the bars stay where the
    // frame put them.
    QByteArray layout = QByteArray::fromBase64(
        QByteArray::fromStdString(profile_.getString(ini::BarState, ini::BarStateKey)));
    if (!layout.isEmpty()) frame_->restoreState(layout);

    WindowPlacement p;
    p.flags = profile_.getInt(ini::Window, "Show flags", 0);
    // 1 is normal, 2 minimised and 3 maximised; applyPlacement treats other values as normal.
    p.showState = profile_.getInt(ini::Window, "Show state", 1);
    p.minX = profile_.getInt(ini::MinPosition, "x", -1);
    p.minY = profile_.getInt(ini::MinPosition, "y", -1);
    p.maxX = profile_.getInt(ini::MaxPosition, "x", -1);
    p.maxY = profile_.getInt(ini::MaxPosition, "y", -1);
    // The small default rectangle is kept for a damaged INI; a first start gets room to work.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A missing "right" key marks a first start. Each side below has its own default, so a
    // rectangle stored in part is mixed with defaults, and placedGeometry then corrects its size
    // and position.
    const WindowPlacement first = !profile_.has(ini::NormalPosition, "right") && screen
                                      ? firstStartPlacement(screen->availableGeometry())
                                      : WindowPlacement{};
    p.left = profile_.getInt(ini::NormalPosition, "left", first.left);
    p.top = profile_.getInt(ini::NormalPosition, "top", first.top);
    p.right = profile_.getInt(ini::NormalPosition, "right", first.right);
    p.bottom = profile_.getInt(ini::NormalPosition, "bottom", first.bottom);
    placement_ = p;
    doc_->lastFolder = profile_.getString(ini::Options, ini::Path);
    readDeviceChoice(profile_);
    readProtocolChoice(profile_);
    // Lanes are on when the key is missing; a stored value other than 0 also turns them on.
    frame_->view()->setLogicLanes(profile_.getInt(ini::View, ini::LogicLanes, 1) != 0);
}

void CScopeApp::applyPlacement() {
    const WindowPlacement& p = placement_;
    // Every screen of the desktop counts, so a window left on a second monitor stays there.
    // Without any screen there is nothing to keep it on but the 16-bit coordinates.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 0x7FFF, 0x7FFF);
    // Set before the window is shown, even maximised, so that restoring it returns to this
    // rectangle.
    frame_->setGeometry(placedGeometry(p, area));
    if (p.showState == 3)
        frame_->showMaximized();
    else if (p.showState == 2)
        frame_->showMinimized();
    else
        frame_->show();
}

void CScopeApp::saveIniSettings() {
    if (!frame_) return;
    WindowPlacement& p = placement_;
    // The normal geometry is the size outside the maximised or minimised state, so that state does
    // not overwrite it. The current geometry serves when Qt has no valid one.
    QRect normal =
        frame_->normalGeometry().isValid() ? frame_->normalGeometry() : frame_->geometry();
    // Maximised is tested first, so a window that is both maximised and minimised is stored as 3.
    p.showState = frame_->isMaximized() ? 3 : frame_->isMinimized() ? 2 : 1;
    p.left = normal.left();
    p.top = normal.top();
    // Stored as left plus width, the form placedGeometry expects: left 100 and width 800 give 900.
    // QRect::right() would give 899 and the window would lose a pixel at each run.
    p.right = normal.left() + normal.width();
    p.bottom = normal.top() + normal.height();
    // The flags and the minimised and maximised positions are not taken from the frame; they go
    // back as they were read.
    profile_.setInt(ini::Window, "Show flags", p.flags);
    profile_.setInt(ini::Window, "Show state", p.showState);
    profile_.setInt(ini::MinPosition, "x", p.minX);
    profile_.setInt(ini::MinPosition, "y", p.minY);
    profile_.setInt(ini::MaxPosition, "x", p.maxX);
    profile_.setInt(ini::MaxPosition, "y", p.maxY);
    profile_.setInt(ini::NormalPosition, "left", p.left);
    profile_.setInt(ini::NormalPosition, "top", p.top);
    profile_.setInt(ini::NormalPosition, "right", p.right);
    profile_.setInt(ini::NormalPosition, "bottom", p.bottom);
    profile_.setString(ini::BarState, ini::BarStateKey,
                       frame_->saveState().toBase64().toStdString());
    profile_.setString(ini::Options, ini::Path, doc_->lastFolder);
    profile_.setInt(ini::View, ini::LogicLanes, frame_->view()->logicLanes() ? 1 : 0);
    doc_->recentFiles().write(profile_);
    writeDeviceChoice(profile_);
    writeProtocolChoice(profile_);
    // Comes last so that the document's, device's and protocol's entries are saved with the rest.
    profile_.save();
}
