#include "archive_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>

#include <sys/stat.h>

#include "cli/numbers.h"
#include "files/files.h"

bool archive_recorder::open(const std::string& path)
{
    if (file_.open(path, true) != 0) return false;
    lines_ = 0;
    // Lines are counted only in a regular file: a device or a pipe may never end.
    struct stat st{};
    std::FILE* old = ::stat(file_.target().c_str(), &st) == 0 && S_ISREG(st.st_mode)
                         ? std::fopen(file_.target().c_str(), "rb")
                         : nullptr;
    if (!old) return true;
    char chunk[65536];
    char last = '\n';
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, old)) > 0;) {
        lines_ += std::count(chunk, chunk + n, '\n');
        last = chunk[n - 1];
    }
    std::fclose(old);
    if (last != '\n') {
        std::fputc('\n', file_.stream());
        ++lines_;
    }
    return true;
}

bool archive_recorder::close()
{
    return !file_.stream() || file_.commit() == 0;
}

void archive_recorder::abandon()
{
    file_.abandon();
}

long archive_recorder::finish_line()
{
    std::FILE* f = file_.stream();
    std::fputc('\n', f);
    if (std::fflush(f) != 0 || std::ferror(f)) return 0;
    return ++lines_;
}

long archive_recorder::header(int inputs, int outputs)
{
    std::FILE* f = file_.stream();
    if (!f) return 0;
    std::fputs("time_s", f);
    for (int i = 1; i <= inputs; ++i) std::fprintf(f, ",in_%d", i);
    for (int o = 1; o <= outputs; ++o) std::fprintf(f, ",out_%d", o);
    return finish_line();
}

long archive_recorder::row(double seconds, const float* values, int count)
{
    std::FILE* f = file_.stream();
    if (!f) return 0;
    std::fprintf(f, "%.3f", seconds);
    for (int i = 0; i < count; ++i) std::fprintf(f, ",%.9g", static_cast<double>(values[i]));
    return finish_line();
}

void replay_data::take(std::size_t& next, float* values, int count) const
{
    for (int i = 0; i < count; ++i) values[i] = 0;
    if (rows.empty()) return;
    if (next >= rows.size()) next = 0;
    const auto& row = rows[next++];
    for (int i = 0; i < count && i < static_cast<int>(row.size()); ++i) values[i] = row[i];
}

namespace {

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

}  // namespace

int parse_replay(const std::string& text, replay_data& out, std::string& error)
{
    out = replay_data{};
    std::istringstream in(text);
    std::string line;
    int inputs = -1;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto fields = split(line);
        if (fields[0] == "time_s") {
            inputs = 0;
            while (inputs + 1 < static_cast<int>(fields.size()) && fields[inputs + 1].rfind("in_", 0) == 0) ++inputs;
            continue;
        }
        if (inputs < 0) {
            error = "line " + std::to_string(n) + ": a sample before the first header";
            return -1;
        }
        if (static_cast<int>(fields.size()) < inputs + 1) {
            error = "line " + std::to_string(n) + ": fewer values than the header names";
            return -1;
        }
        std::vector<float> row(static_cast<std::size_t>(inputs));
        float time = 0;
        bool good = cli::whole_number(fields[0], time);
        for (int i = 0; good && i < inputs; ++i) good = cli::whole_number(fields[i + 1], row[static_cast<std::size_t>(i)]);
        if (!good) {
            error = "line " + std::to_string(n) + ": not a number";
            return -1;
        }
        out.rows.push_back(std::move(row));
    }
    if (out.rows.empty()) {
        error = "no samples";
        return -1;
    }
    return 0;
}

int load_replay(const std::string& path, replay_data& out, std::string& error)
{
    // Only a regular file: /dev/zero or a FIFO would never end.
    std::string text;
    if (!files::read_regular(path.c_str(), text)) {
        error = files::read_failure(errno);
        return -1;
    }
    return parse_replay(text, out, error);
}
