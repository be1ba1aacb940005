// The application: start-up in its fixed order, the INI file, and the end of the run.
#pragma once

#include "profile_file.h"

#include <QRect>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

class CMainFrame;
class CScopeDoc;

struct WindowPlacement {
    int flags = 0;
    int showState = 1; // 1 normal, 2 minimised, 3 maximised
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 30, top = 30, right = 652, bottom = 452;
};

// Where a window with the stored normal rectangle opens on a screen of the given area. The
// size is no larger than the screen (an empty or inverted side takes the default); a window
// whose top edge and at least 100 pixels are on the screen stays where it was, any other is
// moved just inside. Computed in 64 bits: the stored values are taken from the INI unchecked.
QRect placedGeometry(const WindowPlacement& placement, const QRect& screen);

// The placement of a first start, when no rectangle is stored: two thirds of the screen's
// width and height, centred on it.
WindowPlacement firstStartPlacement(const QRect& screen);

class CScopeApp {
public:
    CScopeApp();
    // Releases the decoder tables and writes the settings record.
    ~CScopeApp();
    CScopeApp(const CScopeApp&) = delete;
    CScopeApp& operator=(const CScopeApp&) = delete;

    // programPath: the executable; configHome: the user's configuration folder; files: the
    // command line's file names (at most one is used). False when the program must end.
    bool startUp(const std::string& programPath, const std::string& configHome,
                 const QStringList& files);

    void loadIniSettings();
    void saveIniSettings();

    CMainFrame* frame() const { return frame_.get(); }
    CScopeDoc* document() const { return doc_.get(); }
    ProfileFile& profile() { return profile_; }
    const WindowPlacement& windowPlacement() const { return placement_; }

private:
    void applyPlacement();

    ProfileFile profile_;
    WindowPlacement placement_;
    // The decoder's work area, held for the whole run.
    std::unique_ptr<std::uint8_t[]> workBlock_;
    std::unique_ptr<CScopeDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    bool started_ = false;
};
