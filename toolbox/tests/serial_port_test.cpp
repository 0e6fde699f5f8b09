// The line the driver opens: the device named for each interface, and the
// settings it leaves on the terminal.
#include "line.h"
#include "termios_config.h"
#include "pty_pair.h"
#include "serial_line.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The interface number counts from 0 and the variable's name from 1, so interface 3 goes with
// REVE_COM4 and falls back to /dev/ttyS3.
TEST(SerialPort, DeviceOfEachInterface)
{
    unsetenv("REVE_COM4");
    EXPECT_EQ(com_device_path(3), "/dev/ttyS3");
    setenv("REVE_COM4", "/tmp/plc", 1);
    EXPECT_EQ(com_device_path(3), "/tmp/plc");
    // An empty value counts as no value, so the default device comes back.
    setenv("REVE_COM4", "", 1);
    EXPECT_EQ(com_device_path(3), "/dev/ttyS3");
    unsetenv("REVE_COM4");
    EXPECT_EQ(open_serial_line(4), nullptr);
    EXPECT_EQ(open_serial_line(-1), nullptr);
}

TEST(SerialPort, RawNineSixHundredTwoStopBitsNoFlowControl)
{
    PtyPair pty;
    ASSERT_EQ(pty.open(), 0);
    setenv("REVE_COM2", pty.slave_path().c_str(), 1);
    const auto line = open_serial_line(1);
    // The name is needed only while the line is opened; removing it here keeps it from later
    // tests.
    unsetenv("REVE_COM2");
    ASSERT_NE(line, nullptr);
    // Terminal settings belong to the device and not to a descriptor, so a second open of the
    // slave sees what the driver set while line is still held.
    const int fd = ::open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t;
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    // CSIZE is a mask of several bits, so the masked value is compared as a whole.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY | PARMRK | ISTRIP | ICRNL | INLCR | IGNCR));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_FALSE(t.c_oflag & OPOST);
    // Parity does not survive a pseudo-terminal; the builder's own settings do.
    termios want;
    ASSERT_EQ(build_termios(link_line_config(), want), 0);
    // Parity on without PARODD means even parity.
    EXPECT_TRUE(want.c_cflag & PARENB);
    EXPECT_FALSE(want.c_cflag & PARODD);
}

} // namespace
