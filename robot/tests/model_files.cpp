#include "model_files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    path_ = (fs::temp_directory_path() /
             ("robot-model-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                .string();
    fs::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const
{
    const std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string FileLines::Text() const
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

namespace {

void Append(std::vector<std::string>& to, const std::vector<std::string>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// The points, lines, surfaces and colours, each after its heading.
void AppendGeometry(std::vector<std::string>& l, const std::vector<std::string>& points,
                    const std::vector<std::string>& lines, const std::vector<std::string>& surfaces,
                    const std::vector<std::string>& colors)
{
    l.push_back("Points");
    Append(l, points);
    l.push_back("Lines");
    Append(l, lines);
    l.push_back("Surfaces");
    Append(l, surfaces);
    l.push_back("Colors");
    Append(l, colors);
}

}  // namespace

FileLines RobotSpec::Build() const
{
    FileLines f;
    auto& l = f.lines;
    l = {"Robot description file",
         "",
         "Name : \"" + name + "\"",
         "Joints : " + std::to_string(joints.size()),
         "Points : " + std::to_string(points.size()),
         "Lines : " + std::to_string(lines.size()),
         "Surfaces : " + std::to_string(surfaces.size()),
         "Colors : " + std::to_string(colors.size()),
         "",
         "Joint min max zero step maxspeed type"};
    Append(l, joints);
    l.push_back("");
    l.push_back("DH: joint d alpha theta a");
    Append(l, dh);
    l.push_back("");
    l.push_back("OnVoltage : 5");
    l.push_back("OffVoltage : 0.5");
    l.push_back("MinPulseWidth : 0.001");
    l.push_back("Points per link");
    for (std::size_t i = 0; i < links.size(); ++i)
        l.push_back("Link" + std::to_string(i) + " : " + std::to_string(links[i]));
    AppendGeometry(l, points, lines, surfaces, colors);
    return f;
}

FileLines ScenerySpec::Build() const
{
    FileLines f;
    auto& l = f.lines;
    l = {"Scenery description file",
         "",
         "Name : \"" + name + "\"",
         "Points : " + std::to_string(points.size()),
         "Lines : " + std::to_string(lines.size()),
         "Surfaces : " + std::to_string(surfaces.size()),
         "Colors : " + std::to_string(colors.size())};
    AppendGeometry(l, points, lines, surfaces, colors);
    return f;
}

void AppendTriangles(std::vector<std::string>& points, std::vector<std::string>& surfaces,
                     const std::vector<SceneTriangle>& triangles, int first, double dz)
{
    int k = first;
    for (const SceneTriangle& t : triangles) {
        std::string surface;
        for (const VECTOR& v : t.v) {
            points.push_back(std::to_string(k) + " " + std::to_string(v.x) + " " +
                             std::to_string(v.y) + " " + std::to_string(v.z + dz));
            surface += std::to_string(k++) + " ";
        }
        surfaces.push_back(surface + "-1");
    }
}
