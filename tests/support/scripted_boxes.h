// Test double for the message-box sink: records every box and answers from a script.
#pragma once

#include "report_box.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedBoxes {
public:
    ScriptedBoxes() {
        previous_ = setBoxSink([this](const BoxRequest& request) {
            shown.push_back(request);
            if (answers_.empty()) return defaultAnswer(request.type);
            int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    ~ScriptedBoxes() { setBoxSink(previous_); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    // Answers the next question(s) in order; unscripted boxes get the default answer.
    void answer(int id) { answers_.push_back(id); }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const BoxRequest& request : shown) result.push_back(request.text);
        return result;
    }

    std::vector<BoxRequest> shown;

private:
    std::deque<int> answers_;
    BoxSink previous_;
};
