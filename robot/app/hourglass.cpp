/*
 * Pushes a cursor on Qt's override stack and pops it on destruction, so nested uses unwind in
 * order.
 */
#include "hourglass.h"

#include <QCursor>
#include <QGuiApplication>

Hourglass::Hourglass(bool stoppable)
{
    QGuiApplication::setOverrideCursor(QCursor(stoppable ? Qt::BusyCursor : Qt::WaitCursor));
}

Hourglass::~Hourglass()
{
    QGuiApplication::restoreOverrideCursor();
}
