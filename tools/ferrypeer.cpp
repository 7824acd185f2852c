// trackferry-peer: the other end of the line for trying Trackferry without an Amiga,
// and for checking a cable. It receives a stated number of bytes into a file, or sends
// a file raw, and prints the CRC-32 of what passed, as the Amiga side would show it;
// or, with "try", it stands in for the Amiga in a session a user drives from the
// terminal (see TryPeer.h).
//
//   trackferry-peer [--pty | --device PATH [--speed BPS]] receive COUNT FILE
//             [--timeout S] [--linger MS]
//   trackferry-peer [--pty | --device PATH [--speed BPS]] send FILE [--rate BYTES_PER_S]
//             [--stop-after N] [--extra N] [--pieces SEED] [--delay MS] [--hang-up-after N]
//             [--linger MS]
//   trackferry-peer [--pty | --device PATH [--speed BPS]] try [--language en|de]
//             [--rate BYTES_PER_S]
//
// --pty makes a pseudo-terminal and prints "PTY <path>" for the program to open.
// With --device the port is set raw, 8 data bits, no parity, one stop bit.
#include "PeerLine.h"
#include "TryPeer.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// German when the user's locale says so, as the desktop's own programs decide.
bool germanLocale() {
    // LC_ALL, then LC_MESSAGES, then LANG: the first one set and non-empty decides alone, so
    // LC_ALL=C with LANG=de_DE gives English. Only a value beginning with "de" gives German.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return std::strncmp(v, "de", 2) == 0;
    }
    // No locale variable is set at all: English.
    return false;
}

// Takes up to count bytes into the file at path, adding each piece to the CRC-32 as it is written,
// and returns 0 only when exactly count bytes came. It returns 1 after a timeout, with the CRC and
// byte count of what did come. Each read is capped at count - got, so bytes beyond the count stay
// on the line unread.
int receive(const Line& line, long long count, const std::string& path, int timeoutS,
            long lingerMs) {
    // "wb" empties a file that already exists, even if nothing arrives.
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        fail(path + ": " + std::strerror(errno));
    uLong crc = crc32(0L, Z_NULL, 0);
    long long got = 0;
    std::vector<char> buffer(65536);
    auto last = Clock::now();
    while (got < count) {
        pollfd p{line.fd, POLLIN, 0};
        poll(&p, 1, 200);
        const ssize_t n =
            read(line.fd, buffer.data(), size_t(std::min<long long>(buffer.size(), count - got)));
        if (n > 0) {
            std::fwrite(buffer.data(), 1, size_t(n), out);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), uInt(n));
            got += n;
            last = Clock::now();
            continue;
        }
        // last is reset with every piece, so timeoutS counts silence since the last byte rather
        // than the whole transfer: with the default of 10, a slow but steady sender never times
        // out.
        if (Clock::now() - last > std::chrono::seconds(timeoutS)) {
            std::fprintf(stderr, "trackferry-peer: timed out after %lld of %lld bytes\n", got,
                         count);
            break;
        }
    }
    // The file is closed before the CRC line is printed, so a process waiting for that line finds
    // the file complete.
    std::fclose(out);
    printCrc(crc, got);
    // Stay on the line a moment, so the program does not see a hang-up right away.
    std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
    return got == count ? 0 : 1;
}

// -1 in stopAfter, hangUpAfter or delayMs and 0 in rate or pieces turn the option off.
struct SendOptions {
    long rate = 0;
    long long stopAfter = -1;
    long long extra = 0;
    long long hangUpAfter = -1;
    unsigned pieces = 0;
    long delayMs = -1; // -1: Enter from a terminal starts the send, or at once without one
    long lingerMs = 300;
};

// Reads the whole file into memory, cuts it to stopAfter, appends extra filler bytes, waits for
// the go, then writes it in paced pieces. The CRC and count cover only the bytes actually written,
// so with --stop-after, --extra or --hang-up-after they describe what crossed the line and not the
// file.
int send(Line& line, const std::string& path, const SendOptions& o) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        fail(path + ": " + std::strerror(errno));
    std::vector<char> data;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(in);
    if (o.stopAfter >= 0 && size_t(o.stopAfter) < data.size())
        data.resize(size_t(o.stopAfter));
    // The filler cycles through 0xA0 to 0xAF: --extra 3 appends A0 A1 A2.
    for (long long i = 0; i < o.extra; ++i)
        data.push_back(char(0xA0 + i % 16));
    // A positive delay sleeps, 0 sends at once, and a negative one waits for Enter only when
    // standard input is a terminal. On a pty, openLine has already waited for the program to open
    // the port.
    if (o.delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(o.delayMs));
    } else if (o.delayMs < 0 && isatty(STDIN_FILENO)) {
        // The port is open now; the user starts the receive there before the bytes come.
        std::fputs(germanLocale() ? "Trackferry hat die Schnittstelle geöffnet. Dort den "
                                    "Empfang starten, dann hier Eingabe drücken.\n"
                                  : "Trackferry opened the port. Start the receive there, "
                                    "then press Enter here.\n",
                   stdout);
        std::fflush(stdout);
        int c;
        while ((c = std::getchar()) != '\n' && c != EOF) {
        }
    }

    // The same seed gives the same piece sizes and pauses, so a piece test can be repeated; with
    // pieces at 0 the generator is never drawn from.
    std::mt19937 random(o.pieces);
    const auto start = Clock::now();
    size_t sent = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    while (sent < data.size()) {
        if (o.hangUpAfter >= 0 && sent >= size_t(o.hangUpAfter))
            break;
        // A piece is everything left, cut to 1 to 3000 bytes when pieces is set, and cut again to
        // rate/100 (at least 1) with a rate, so pacing takes effect about a hundred times a
        // second: a rate of 1920 gives pieces of 19 bytes.
        size_t piece = data.size() - sent;
        if (o.pieces)
            piece = std::min<size_t>(piece, 1 + random() % 3000);
        if (o.rate > 0) {
            piece = std::min<size_t>(piece, size_t(std::max<long>(1, o.rate / 100)));
            // A byte at offset sent is due sent/rate seconds after the start: at rate 1920 the
            // write after the first 1920 bytes waits until one second has passed. Pacing against
            // the start, not the last write, lets a late write be followed by writes that catch
            // up.
            const double due = double(sent) / double(o.rate);
            const double now = std::chrono::duration<double>(Clock::now() - start).count();
            if (due > now)
                std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
        }
        // This cut makes exactly hangUpAfter bytes go out: with 1000 and a piece of 3000, only
        // 1000 are written, and the check at the top of the loop ends it.
        if (o.hangUpAfter >= 0)
            piece = std::min<size_t>(piece, size_t(o.hangUpAfter) - sent);
        const ssize_t w = write(line.fd, data.data() + sent, piece);
        // EAGAIN and EINTR retry the same piece; any other write error ends the tool through fail.
        if (w < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            fail(std::string("write: ") + std::strerror(errno));
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + sent), uInt(w));
        sent += size_t(w);
        if (o.pieces)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    }
    // tcdrain waits until all written bytes have been transmitted; a hang-up skips it so the close
    // follows the last write at once.
    if (o.hangUpAfter < 0)
        tcdrain(line.fd);
    printCrc(crc, (long long)sent);
    // Closing the master, and the held other end if there is one, leaves nothing holding the line
    // open; the fields are set to -1 so the Line no longer names closed descriptors.
    if (o.hangUpAfter >= 0) {
        close(line.fd); // the program sees the line go away
        line.fd = -1;
        if (line.slaveKeeper >= 0)
            close(line.slaveKeeper);
        line.slaveKeeper = -1;
        return 0;
    }
    // Keep the line open a while so the reader gets the tail before the hang-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(o.lingerMs));
    return 0;
}

// Base 10, and the whole text must be used: "12x" fails, while a sign is taken.
long long number(const char* text) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!end || *end)
        fail(std::string("not a number: ") + text);
    return v;
}
} // namespace

// Printed for --help when germanLocale is false; kUsageGerman is the same text in German.
const char kUsageEnglish[] =
    "Usage: trackferry-peer (--pty | --device PATH [--speed BPS]) COMMAND\n"
    "The other end of a serial line for Trackferry: a stand-in for the Amiga.\n"
    "\n"
    "  --pty                 make a pseudo-terminal and print \"PTY /dev/pts/N\": give\n"
    "                        that path as the device of a port in Trackferry\n"
    "  --device PATH         use a serial device, at --speed bit/s (default 19200)\n"
    "\n"
    "Commands:\n"
    "  receive COUNT FILE    take COUNT bytes into FILE, print their CRC-32\n"
    "      --timeout S       give up after S seconds without a byte (default 10)\n"
    "      --linger MS       stay on the line MS milliseconds afterwards (default 1000)\n"
    "  send FILE             send FILE raw, print its CRC-32. Once Trackferry opens\n"
    "                        the port, press Enter here to start (start the receive\n"
    "                        in Trackferry first); without a terminal it sends at once\n"
    "      --delay MS        wait MS milliseconds after the port opens instead of Enter\n"
    "      --rate BYTES/S    send at most this many bytes a second (1920: 19200 bit/s)\n"
    "      --pieces SEED     send in pieces of random size, with pauses (a test)\n"
    "      --stop-after N    send only the first N bytes\n"
    "      --extra N         send N bytes more than the file holds\n"
    "      --hang-up-after N close the line after N bytes\n"
    "      --linger MS       stay on the line MS milliseconds afterwards (default 300)\n"
    "  try [--language en|de] [--rate BYTES/S]\n"
    "                        the try-out's stand-in Amiga (trackferry --try)\n"
    "\n"
    "  --help                this text\n"
    "  --version             the version\n";

const char kUsageGerman[] =
    "Aufruf: trackferry-peer (--pty | --device PFAD [--speed BPS]) BEFEHL\n"
    "Das andere Ende einer seriellen Leitung für Trackferry: ein Stellvertreter des Amiga.\n"
    "\n"
    "  --pty                 ein Pseudo-Terminal anlegen und \"PTY /dev/pts/N\" ausgeben:\n"
    "                        diesen Pfad in Trackferry als Gerät einer Schnittstelle angeben\n"
    "  --device PFAD         ein serielles Gerät benutzen, mit --speed Bit/s (sonst 19200)\n"
    "\n"
    "Befehle:\n"
    "  receive ANZAHL DATEI  ANZAHL Bytes in DATEI aufnehmen, ihren CRC-32 ausgeben\n"
    "      --timeout S       nach S Sekunden ohne Byte aufgeben (sonst 10)\n"
    "      --linger MS       danach MS Millisekunden auf der Leitung bleiben (sonst 1000)\n"
    "  send DATEI            DATEI unverändert senden, ihren CRC-32 ausgeben. Sobald\n"
    "                        Trackferry die Schnittstelle öffnet, hier Eingabe drücken\n"
    "                        (zuvor in Trackferry den Empfang starten); ohne Terminal\n"
    "                        wird sofort gesendet\n"
    "      --delay MS        statt auf Eingabe MS Millisekunden nach dem Öffnen warten\n"
    "      --rate BYTES/S    höchstens so viele Bytes je Sekunde senden (1920: 19200 Bit/s)\n"
    "      --pieces STARTWERT in Stücken zufälliger Größe senden, mit Pausen (ein Test)\n"
    "      --stop-after N    nur die ersten N Bytes senden\n"
    "      --extra N         N Bytes mehr senden, als die Datei enthält\n"
    "      --hang-up-after N die Leitung nach N Bytes schließen\n"
    "      --linger MS       danach MS Millisekunden auf der Leitung bleiben (sonst 300)\n"
    "  try [--language en|de] [--rate BYTES/S]\n"
    "                        der Amiga-Stellvertreter der Probe (trackferry --try)\n"
    "\n"
    "  --help                dieser Text\n"
    "  --version             die Version\n";

// --help and --version are looked for anywhere before anything else is checked, so they win over
// any mistake in the other arguments.
int main(int argc, char** argv) {
    for (int a = 1; a < argc; ++a) {
        if (std::string(argv[a]) == "--help") {
            std::fputs(germanLocale() ? kUsageGerman : kUsageEnglish, stdout);
            return 0;
        }
        if (std::string(argv[a]) == "--version") {
            std::printf("trackferry-peer %s\n", TRACKFERRY_VERSION);
            return 0;
        }
    }
    bool pty = false;
    std::string device;
    long bps = 0;
    int i = 1;
    // Arguments starting with '-' up to the first one that does not are line options; that first
    // one is the command. An option without its value, such as a trailing --device, falls through
    // to "unknown option".
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string a = argv[i];
        if (a == "--pty")
            pty = true;
        else if (a == "--device" && i + 1 < argc)
            device = argv[++i];
        else if (a == "--speed" && i + 1 < argc)
            bps = long(number(argv[++i]));
        else
            fail("unknown option " + a);
    }
    if (!pty && device.empty())
        fail("give --pty or --device PATH");
    if (i >= argc)
        fail("give a command: receive COUNT FILE, send FILE, or try");
    const std::string command = argv[i++];
    const bool sending = command == "send";
    // The line is made before the command is checked, so even an unknown command makes a pty and
    // prints its path first. For send, openLine returns only once the program has the pty open, so
    // no bytes go into a line nobody reads. For receive, the other end is held open so the program
    // can close and reopen the port without a hang-up.
    Line line = openLine(pty, device, bps, sending, command == "receive");
    if (command == "try") {
        TryOptions o;
        // Every try option takes the next argument as its value; any --language other than "de"
        // gives English.
        for (int j = i; j < argc; ++j) {
            const std::string a = argv[j];
            if (j + 1 >= argc)
                fail("missing value for " + a);
            const std::string v = argv[++j];
            if (a == "--language")
                o.german = v == "de";
            else if (a == "--rate")
                o.rate = long(number(v.c_str()));
            else
                fail("unknown option " + a);
        }
        return serveTryOut(line, o);
    }
    // Options after COUNT FILE are read in pairs, and the j + 1 < argc bound drops a lone trailing
    // one: "receive 10 f --timeout" runs with the default timeout.
    if (command == "receive" && i + 1 < argc) {
        const long long count = number(argv[i]);
        const std::string path = argv[i + 1];
        int timeout = 10;
        long linger = 1000;
        for (int j = i + 2; j + 1 < argc; j += 2) {
            if (std::string(argv[j]) == "--timeout")
                timeout = int(number(argv[j + 1]));
            else if (std::string(argv[j]) == "--linger")
                linger = long(number(argv[j + 1]));
            else
                fail(std::string("unknown option ") + argv[j]);
        }
        return receive(line, count, path, timeout, linger);
    }
    if (command == "send" && i < argc) {
        const std::string path = argv[i];
        SendOptions o;
        for (int j = i + 1; j < argc; ++j) {
            const std::string a = argv[j];
            if (j + 1 >= argc)
                fail("missing value for " + a);
            // The value is parsed before the option name is looked at, so an unknown option
            // followed by a non-number reports "not a number".
            const long long v = number(argv[++j]);
            if (a == "--rate")
                o.rate = long(v);
            else if (a == "--stop-after")
                o.stopAfter = v;
            else if (a == "--extra")
                o.extra = v;
            else if (a == "--pieces")
                o.pieces = unsigned(v);
            else if (a == "--delay")
                o.delayMs = long(v);
            else if (a == "--hang-up-after")
                o.hangUpAfter = v;
            else if (a == "--linger")
                o.lingerMs = long(v);
            else
                fail("unknown option " + a);
        }
        return send(line, path, o);
    }
    // Missing arguments end up here as well: "receive 10" without a file reports "unknown command
    // receive".
    fail("unknown command " + command);
}
