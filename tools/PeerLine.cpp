/*
 * Opens the line the peer speaks on: either a new pseudo-terminal whose other end's path is
 * printed as "PTY <path>" for the program to open, or a serial device set raw at a chosen speed.
 * fail prints a message to standard error and ends the process with status 2, so any error while
 * making the line stops the tool at once. programPresent checks the pty's master for a hang-up
 * without waiting. printCrc flushes standard output so that a reading process sees the result line
 * immediately.
 */
#include "PeerLine.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

void fail(const std::string& why) {
    std::fprintf(stderr, "trackferry-peer: %s\n", why.c_str());
    std::exit(2);
}

namespace {
speed_t speedConstant(long bps) {
    switch (bps) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        fail("unsupported speed " + std::to_string(bps));
    }
}

void makeRaw(int fd, long bps) {
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        fail("not a terminal device");
    cfmakeraw(&t);
    // CLOCAL makes the port ignore the modem control lines and CREAD turns the receiver on;
    // cfmakeraw sets neither of these.
    t.c_cflag |= CLOCAL | CREAD;
    // A bps of 0 leaves the speed unchanged, which is how the pty's other end is set raw.
    if (bps > 0) {
        cfsetispeed(&t, speedConstant(bps));
        cfsetospeed(&t, speedConstant(bps));
    }
    tcsetattr(fd, TCSANOW, &t);
}
} // namespace

bool programPresent(int fd) {
    // A pty's master reports a hang-up while nobody has the other end open.
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, 0);
    return !(p.revents & POLLHUP);
}

Line openLine(bool pty, const std::string& device, long bps, bool waitForOpen, bool keepOpen) {
    Line line;
    if (pty) {
        line.fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (line.fd < 0 || grantpt(line.fd) != 0 || unlockpt(line.fd) != 0)
            fail("cannot make a pseudo-terminal");
        const char* name = ptsname(line.fd);
        const int slave = open(name, O_RDWR | O_NOCTTY);
        makeRaw(slave, 0);
        std::printf("PTY %s\n", name);
        std::fflush(stdout);
        if (keepOpen) {
            line.slaveKeeper = slave;
            return line;
        }
        close(slave);
        // The slave end was just closed, so the master reports a hang-up until the program opens
        // the path; this polls every 20 ms until it does.
        while (waitForOpen && !programPresent(line.fd))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return line;
    }
    line.fd = open(device.c_str(), O_RDWR | O_NOCTTY);
    if (line.fd < 0)
        fail(device + ": " + std::strerror(errno));
    makeRaw(line.fd, bps);
    return line;
}

void printCrc(uLong crc, long long count) {
    std::printf("CRC32: %08lX\n%lld bytes\n", crc, count);
    std::fflush(stdout);
}
