// What the station asks of its window framework beyond drawing: message
// boxes, the file-open and time-scaling dialogs and starting another program.
// The program answers them with Qt; tests answer them from a script.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The answers to "save the changes?".
enum class SaveChoice { Save, Discard, Cancel };

enum class BoxKind {
    Plain,        // OK
    Stop,         // OK with a stop icon
    Exclamation,  // OK with a warning icon
    Information,  // OK with an information icon
    Question      // Yes / No with a question icon
};

class StationDialogs {
public:
    virtual ~StationDialogs() = default;
    // True for Yes (and for OK).
    virtual bool message(BoxKind kind, const std::string& caption, const std::string& text) = 0;
    // The chosen existing file, empty when cancelled. filter is a list of
    // "description (*.ext)" entries; defaultExt is added to a typed name
    // without extension.
    virtual std::string open_file(const std::string& filter, const std::string& defaultExt) = 0;
    // The time-scaling dialog: the edit text on OK, nothing on Cancel.
    virtual std::optional<std::string> time_scaling(const std::string& preset) = 0;
    // Starts a program detached from the station, without a shell; false when
    // it cannot be started.
    virtual bool start_detached(const std::vector<std::string>& argv) = 0;

    // The file to save to, empty when cancelled: the dialog starts at
    // suggested and asks before it lets an existing file be replaced. By
    // default nothing is saved.
    virtual std::string save_file(const std::string& filter, const std::string& defaultExt,
                                  const std::string& suggested);
    // Save, Discard or Cancel for text that was changed; by default the text
    // is kept.
    virtual SaveChoice unsaved_changes(const std::string& caption, const std::string& text);
};
