// Test files for the robot model's readers: a temporary directory and small
// robot and scenery files built line by line.
#pragma once

#include "box_scene.h"

#include <string>
#include <vector>

// A directory removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Writes text into the directory; returns the file's path.
    std::string Write(const std::string& name, const std::string& text) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Lines of a file; Line(n) is the 1-based line n.
struct FileLines {
    std::vector<std::string> lines;
    std::string& Line(int n) { return lines.at(std::size_t(n - 1)); }
    std::string Text() const;
};

// A robot: J joints whose lines, point counts and geometry a test may change
// before it builds the file.
struct RobotSpec {
    std::string name = "Test Arm";
    std::vector<std::string> joints = {"1 -90 90 0 0.1 1000 \"ROTARY\"",
                                       "2 0 100 0 0.5 500 \"PRISMATIC\""};
    std::vector<std::string> dh = {"1 100 0 0 50", "2 20 0 0 0"};
    std::vector<int> links = {3, 2, 1};
    std::vector<std::string> points = {"0 0 0 0",   "1 10 0 0",   "2 0 10 0",
                                       "3 0 0 10",  "4 10 0 10",  "5 0 10 20"};
    std::vector<std::string> lines = {"0 1", "1 3"};
    std::vector<std::string> surfaces = {"0 1 2 -1", "3 4 5 -2"};
    std::vector<std::string> colors = {"255 0 0", "0 255 0"};

    FileLines Build() const;
};

struct ScenerySpec {
    std::string name = "Test Scene";
    std::vector<std::string> points = {"0 0 0 0", "1 100 0 0", "2 100 100 0", "3 0 100 0"};
    std::vector<std::string> lines = {"0 2"};
    std::vector<std::string> surfaces = {"0 1 2 3 -1"};
    std::vector<std::string> colors = {"10 20 30"};

    FileLines Build() const;
};

// Points and surfaces of the given triangles, three points each, numbered
// from first and shifted by dz; every surface has colour code -1.
void AppendTriangles(std::vector<std::string>& points, std::vector<std::string>& surfaces,
                     const std::vector<SceneTriangle>& triangles, int first = 0, double dz = 0);
