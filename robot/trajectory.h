// A move's trajectory: where the joints and the end effector are at chosen
// instants of the move's time, positioned as a simulation positions the
// robot and carried through the robot's kinematics. The move chart, the
// views' path trace and the exported trajectory file all take their samples
// from here.
#pragma once

#include "move.h"
#include "robot.h"

#include <cstddef>
#include <vector>

struct TRAJECTORYPOINT {
    double Time = 0;              // seconds of move time (the position is taken at its float)
    float q[MaxJointSlots] = {};  // joint values 1..nMotors, as the robot's aq
    VECTOR EndEffector{};
};

class TrajectoryClass {
public:
    // One point for each of the times. The robot's own joint values stay as
    // they were.
    void SampleMove(const MoveClass& move, const std::vector<double>& times);

    std::vector<TRAJECTORYPOINT> Points;
};

// intervals + 1 times spread evenly from 0 to fullTime.
std::vector<double> EvenTimes(double fullTime, int intervals);
// Every 1/rate seconds from 0 while its instant (a float, as move times
// are) is before fullTime's, then fullTime itself. rate > 0, and
// RateTimesCount first when the move's length is not known.
std::vector<double> RateTimes(double fullTime, double rate);
// How many times RateTimes gives, without making them (saturating; the most
// for a rate that is not above 0).
std::size_t RateTimesCount(double fullTime, double rate);
// The starts and ends of the move's phases, ascending, each once.
std::vector<double> BoundaryTimes(const MoveClass& move);
// Both lists as one ascending list, each time once.
std::vector<double> MergeTimes(const std::vector<double>& a, const std::vector<double>& b);
