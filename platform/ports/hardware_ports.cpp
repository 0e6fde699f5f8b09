/*
 * Checks the base address, asks the kernel for access to the card's ports with ioperm, and only
 * then builds the object that reads and writes them. That object gives the access back when it is
 * destroyed, so its lifetime bounds the access. On processors other than x86 the class is left out
 * and opening ends in an error.
 */
#include "hardware_ports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define KORV_PORT_IO 1
#endif

namespace {

std::string Range(std::uint16_t base)
{
    char text[64];
    // The sum is made in int, so a rejected base shows its true end: 0xFFFB gives
    // "0xFFFB-0x10000".
    std::snprintf(text, sizeof text, "0x%X-0x%X", unsigned(base), unsigned(base + CardPortCount - 1));
    return text;
}

#ifdef KORV_PORT_IO

class HardwarePorts : public PortIO {
public:
    explicit HardwarePorts(std::uint16_t base) : base_(base) {}
    ~HardwarePorts() override { ioperm(base_, CardPortCount, 0); }

    // A port outside the card's is never touched.
    std::uint8_t in(std::uint16_t port) override
    {
        return Ours(port) ? inb(port) : 0xFF;
    }
    void out(std::uint16_t port, std::uint8_t value) override
    {
        if (Ours(port)) outb(value, port);
    }

private:
    bool Ours(std::uint16_t port) const { return port >= base_ && port - base_ < CardPortCount; }

    std::uint16_t base_;
};

#endif

}  // namespace

std::unique_ptr<PortIO> OpenHardwarePorts(std::uint16_t base, std::string& error)
{
    // The highest base accepted is 0xFFFA, whose sixth port is 0xFFFF.
    if (base == 0 || base > 0xFFFF - (CardPortCount - 1)) {
        error = "The I/O card's base address " + Range(base) + " is not a port range";
        return nullptr;
    }
#ifdef KORV_PORT_IO
    if (ioperm(base, CardPortCount, 1) != 0) {
        // Saved at once, because building the message may change errno.
        const int code = errno;
        error = "Cannot get access to the I/O card's ports " + Range(base) + ": " + std::strerror(code);
        if (code == EPERM)
            error += " (the program needs the raw-I/O privilege, CAP_SYS_RAWIO)";
        else if (code == ENOSYS)
            error += " (this system offers no port I/O, as in a container or under kernel lockdown)";
        return nullptr;
    }
    return std::make_unique<HardwarePorts>(base);
#else
    error = "Cannot get access to the I/O card's ports " + Range(base) +
            ": port I/O is not available on this architecture";
    return nullptr;
#endif
}
