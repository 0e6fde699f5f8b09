#include "num_lock.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

std::optional<bool> NumLockState()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    ::Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    const Atom name = XInternAtom(display, "Num Lock", True);
    Bool on = False;
    if (name == None || !XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr)) return std::nullopt;
    return on == True;
}
