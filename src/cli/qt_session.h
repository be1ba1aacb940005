// Qt's GUI module for a command-line run: an application object (fonts and painting need one)
// on the offscreen platform unless one is named, and only Qt's critical messages on stderr.
#pragma once

#include <QGuiApplication>

#include <optional>

class QtSession {
public:
    // Makes the application object unless one exists; it lives as long as the session.
    QtSession();

private:
    std::optional<QGuiApplication> app_;
};
