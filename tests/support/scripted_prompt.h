// Test double for the file dialogs: answers from a script and records how they were asked.
#pragma once

#include "file_prompt.h"

#include <deque>
#include <optional>
#include <vector>

class ScriptedPrompt : public FilePrompt {
public:
    std::optional<FileChoice> openFile(QWidget*, const QString& filter,
                                       const QString& folder) override {
        return next(filter, folder);
    }
    std::optional<FileChoice> saveFile(QWidget*, const QString& filter,
                                       const QString& folder) override {
        return next(filter, folder);
    }

    // Unscripted dialogs are cancelled.
    std::deque<std::optional<FileChoice>> answers;
    std::vector<QString> filters;
    std::vector<QString> folders;

private:
    std::optional<FileChoice> next(const QString& filter, const QString& folder) {
        filters.push_back(filter);
        folders.push_back(folder);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
