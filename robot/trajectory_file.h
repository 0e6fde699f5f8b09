// The trajectory file: CSV text with the header t,q1,...,qn,x,y,z and one
// line a sample of a move, from 0 to the move's FullTime inclusive: the time
// in seconds, the joints as the user sees them (degrees or length units from
// each joint's zero) and the end effector's position.
#pragma once

#include "trajectory.h"

#include <cstddef>
#include <cstdio>
#include <string>

constexpr double TrajectoryRate = 50;  // samples a second unless asked otherwise
constexpr std::size_t MaxTrajectoryRows = 1'000'000;

enum class TrajectoryExport {
    Written,
    TooLong,    // more than MaxTrajectoryRows samples at that rate; nothing written
    NotWritten  // the file could not be written (errno says why); what it held stays
};

// The file's text for samples of the robot's move; false when a write failed.
bool WriteTrajectory(std::FILE* file, const TrajectoryClass& trajectory);
// Samples move at rate (above 0) and writes the file through the safe write.
TrajectoryExport ExportTrajectory(const std::string& path, const MoveClass& move, double rate);
