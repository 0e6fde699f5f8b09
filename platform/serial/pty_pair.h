// A pseudo-terminal pair standing in for a serial cable: the master side is
// ours, the slave side is what the other program opens as its serial device,
// optionally reached through a symbolic link.
#pragma once

#include <string>

class PtyPair {
public:
    PtyPair() = default;
    ~PtyPair() { close(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Creates the pair (master non-blocking, slave raw with the link's line
    // settings) and, when link is not empty, a symbolic link to the slave. An
    // existing symbolic link of that name is replaced; any other file is left
    // alone (EEXIST). Returns 0 or an errno value; on failure nothing stays.
    int open(const std::string& link = "");
    // Closes both sides and removes the link if it still points at our slave.
    void close();

    int master() const { return master_; }
    const std::string& slave_path() const { return slave_path_; }
    const std::string& link() const { return link_; }

private:
    int master_ = -1;
    // Held open so that the master never sees a hang-up between two users of
    // the slave, and so the slave keeps its raw settings.
    int slave_ = -1;
    std::string slave_path_;
    std::string link_;
};
