// The core's messages recorded in order; questions answered from a script
// ('N' once it is used up); progress reports kept apart.
#pragma once

#include "messages.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedMessages : public CoreMessages {
public:
    void wait(int, int, const std::string& text) override { texts.push_back(text); }
    void delay(int, int, const std::string& text, int) override { texts.push_back(text); }
    char ask(int, int, const std::string& text) override
    {
        texts.push_back(text);
        if (answers.empty())
            return 'N';
        const char a = answers.front();
        answers.pop_front();
        return a;
    }
    void progress(const std::string& what, int done, int total) override
    {
        progress_calls.push_back({what, done, total});
    }
    struct Progress {
        std::string what;
        int done, total;
    };
    std::vector<std::string> texts;
    std::deque<char> answers;
    std::vector<Progress> progress_calls;
};
