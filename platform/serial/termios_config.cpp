#include "termios_config.h"

#include <cerrno>
#include <cstring>

namespace {

speed_t speed_of(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

// CS5 is 0, so validity is returned apart from the flag.
bool size_of(int bits, tcflag_t& flag)
{
    switch (bits) {
    case 5: flag = CS5; return true;
    case 6: flag = CS6; return true;
    case 7: flag = CS7; return true;
    case 8: flag = CS8; return true;
    default: return false;
    }
}

} // namespace

int build_termios(const LineConfig& c, struct termios& t)
{
    const speed_t speed = speed_of(c.baud);
    tcflag_t size = 0;
    const bool parity_ok = c.parity == 'N' || c.parity == 'E' || c.parity == 'O';
    if (speed == B0 || !size_of(c.data_bits, size) || !parity_ok
        || (c.stop_bits != 1 && c.stop_bits != 2))
        return EINVAL;

    // Built from nothing rather than from the port's old state, so that no
    // setting left behind by another program survives.
    std::memset(&t, 0, sizeof t);
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag = size | CREAD | CLOCAL;
    if (c.parity != 'N')
        t.c_cflag |= PARENB;
    if (c.parity == 'O')
        t.c_cflag |= PARODD;
    if (c.stop_bits == 2)
        t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return 0;
}
