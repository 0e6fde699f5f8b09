// A picture stretched over a widget for a few seconds while the program
// waits. The wait runs on the motion clock, so tests spend no time on it.
#pragma once

class QString;
class QWidget;

void ShowPicture(QWidget* over, const QString& resource, double seconds);
