// Loading the station's files as its commands do, with the station's
// messages on stderr.
#pragma once

// Each returns true when the file was loaded.
bool LoadRobotFile(const char* path);
// Need a loaded robot.
bool LoadSceneryFile(const char* path);
bool LoadMoveFile(const char* path);
bool LoadIOCardFile(const char* path);
