#include "trajectory_file.h"

#include "files/safe_write.h"

bool WriteTrajectory(std::FILE* file, const TrajectoryClass& trajectory)
{
    std::fputs("t", file);
    for (int i = 1; i <= nMotors; ++i) std::fprintf(file, ",q%d", i);
    std::fputs(",x,y,z\n", file);
    for (const TRAJECTORYPOINT& point : trajectory.Points) {
        std::fprintf(file, "%.6f", point.Time);
        for (int i = 1; i <= nMotors; ++i) std::fprintf(file, ",%.6f", Robot.UserJointValue(i, point.q[i]));
        std::fprintf(file, ",%.6f,%.6f,%.6f\n", point.EndEffector.x, point.EndEffector.y, point.EndEffector.z);
    }
    return !std::ferror(file);
}

TrajectoryExport ExportTrajectory(const std::string& path, const MoveClass& move, double rate)
{
    if (RateTimesCount(move.FullTime, rate) > MaxTrajectoryRows) return TrajectoryExport::TooLong;
    TrajectoryClass trajectory;
    trajectory.SampleMove(move, RateTimes(move.FullTime, rate));
    const int result = files::write_safely(path, [&](std::FILE* file) { return WriteTrajectory(file, trajectory); });
    return result == 0 ? TrajectoryExport::Written : TrajectoryExport::NotWritten;
}
