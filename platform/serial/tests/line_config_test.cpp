#include "termios_config.h"
#include "serial_line.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(LineConfig, LinkLineIsRaw9600EvenTwoStop)
{
    struct termios t;
    ASSERT_EQ(build_termios(link_line_config(), t), 0);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & PARODD);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY));
    EXPECT_FALSE(t.c_iflag & (PARMRK | ISTRIP | ICRNL | INLCR | IGNCR));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

TEST(LineConfig, OtherFramesAndBadSettings)
{
    struct Case {
        LineConfig c;
        int rc;
        tcflag_t size, parenb, parodd, cstopb;
    };
    const Case cases[] = {
        {{19200, 7, 'O', 1}, 0, CS7, PARENB, PARODD, 0},
        {{9600, 8, 'N', 1}, 0, CS8, 0, 0, 0},
        {{2400, 5, 'E', 2}, 0, CS5, PARENB, 0, CSTOPB},
        {{9601, 8, 'E', 2}, EINVAL, 0, 0, 0, 0},
        {{9600, 9, 'E', 2}, EINVAL, 0, 0, 0, 0},
        {{9600, 8, 'X', 2}, EINVAL, 0, 0, 0, 0},
        {{9600, 8, 'E', 3}, EINVAL, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        struct termios t;
        SCOPED_TRACE(k.c.baud);
        ASSERT_EQ(build_termios(k.c, t), k.rc);
        if (k.rc)
            continue;
        EXPECT_EQ(t.c_cflag & CSIZE, k.size);
        EXPECT_EQ(t.c_cflag & PARENB, k.parenb);
        EXPECT_EQ(t.c_cflag & PARODD, k.parodd);
        EXPECT_EQ(t.c_cflag & CSTOPB, k.cstopb);
    }
}
