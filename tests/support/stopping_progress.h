// Stands in for the progress window of the undo history's steps: records each window the steps
// open and asks to stop at report stopAt (never while it is 0).
#pragma once

#include "edit_history.h"

#include <string>
#include <vector>

class StoppingProgress {
public:
    StoppingProgress() {
        theEditHistory.setProgressWindow([this](const std::string& name) -> WorkProgress {
            windows.push_back(name);
            return [this](std::uint64_t, std::uint64_t) { return ++reports != stopAt_; };
        });
    }
    ~StoppingProgress() { theEditHistory.setProgressWindow({}); }
    StoppingProgress(const StoppingProgress&) = delete;
    StoppingProgress& operator=(const StoppingProgress&) = delete;

    // Stops at the report given, counted from now; 0: never.
    void stopAt(int report) {
        windows.clear();
        reports = 0;
        stopAt_ = report;
    }

    std::vector<std::string> windows;
    int reports = 0;

private:
    int stopAt_ = 0;
};
