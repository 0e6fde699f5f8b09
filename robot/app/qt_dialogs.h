// The station's dialogs as Qt shows them.
#pragma once

#include "station_dialogs.h"

class QWidget;

class QtDialogs : public StationDialogs {
public:
    void set_parent(QWidget* parent) { parent_ = parent; }

    bool message(BoxKind kind, const std::string& caption, const std::string& text) override;
    std::string open_file(const std::string& filter, const std::string& defaultExt) override;
    std::optional<std::string> time_scaling(const std::string& preset) override;
    bool start_detached(const std::vector<std::string>& argv) override;
    std::string save_file(const std::string& filter, const std::string& defaultExt,
                          const std::string& suggested) override;
    SaveChoice unsaved_changes(const std::string& caption, const std::string& text) override;

private:
    QWidget* Owner() const;

    QWidget* parent_ = nullptr;
};
