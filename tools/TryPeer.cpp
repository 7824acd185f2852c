#include "TryPeer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr size_t kDiskSize = 901120;
constexpr int kFirstByteSeconds = 120; // time to pick a file after typing "r"
constexpr int kGapSeconds = 5;         // a sender silent this long has stopped

struct Words {
    const char* english;
    const char* german;
};

// Short lines: the terminal window is narrow and does not wrap.
const Words kGreeting{"Trackferry try-out peer: I stand in for the Amiga\n"
                      "at the other end of this line.",
                      "Trackferry-Probegegenstelle: Ich vertrete den Amiga\n"
                      "am anderen Ende dieser Leitung."};
// The order matters as with an Amiga: the receiving side starts first. No key sends a
// disk: one typed by chance would pour a disk image into the terminal.
const Words kKeys{"To give me a disk image: press Send, choose an .adf.\n"
                  "To get one from me: first press Receive and choose\n"
                  "a file, then press \"Send disk\" in the Amiga window.",
                  "Um mir ein Abbild zu geben: Senden, eine .adf wählen.\n"
                  "Um eines zu bekommen: zuerst Empfangen, Datei wählen,\n"
                  "dann im Amiga-Fenster \"Diskette senden\" drücken."};
const Words kReady{"Ready for 901120 bytes: press Send and choose\na disk image (.adf).",
                   "Bereit für 901120 Bytes: Drücken Sie Senden und\n"
                   "wählen Sie ein Diskettenabbild (.adf)."};
const Words kReceived{
    "Received %zu bytes, CRC32: %08lX.\nCompare it with the CRC Trackferry shows.",
    "%zu Bytes empfangen, CRC32: %08lX.\n"
    "Vergleichen Sie ihn mit dem CRC von Trackferry."};
const Words kStopped{"Stopped after %zu of %zu bytes: nothing more came.\nType r to try again.",
                     "Abgebrochen nach %zu von %zu Bytes: es kam nichts mehr.\n"
                     "Mit r erneut versuchen."};
const Words kSent{"Sent %zu bytes, CRC32: %08lX.\nCompare it with the CRC Trackferry shows.",
                  "%zu Bytes gesendet, CRC32: %08lX.\n"
                  "Vergleichen Sie ihn mit dem CRC von Trackferry."};

// The terminal shows bytes as Latin-1 and breaks lines at CR LF: the words are
// turned from UTF-8 and "\n".
std::string forTheLine(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') {
            out += "\r\n";
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            out += char(c);
        }
    }
    return out;
}

void put32(char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = char(value >> (24 - 8 * i));
}

uint32_t get32(const char* at) {
    const auto* p = reinterpret_cast<const unsigned char*>(at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Makes the long words of a header or data block add up to zero (its checksum at 20).
void setChecksum(char* block) {
    put32(block + 20, 0);
    uint32_t sum = 0;
    for (int i = 0; i < 512; i += 4)
        sum += get32(block + i);
    put32(block + 20, uint32_t(0) - sum);
}

// A disk image to send when the user has sent none yet: a DOS disk named
// "Trackferry Try-Out" with the standard boot block (it finds dos.library and starts
// AmigaDOS) and one file, its free blocks filled with reproducible bytes of every value.
std::vector<char> standInImage(bool german) {
    std::vector<char> image(kDiskSize);
    uint32_t x = 0x2545F491u;
    for (char& c : image) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    std::fill(image.begin(), image.begin() + 1024, 0);
    static const unsigned char kBootCode[] = {0x43, 0xFA, 0x00, 0x18, 0x4E, 0xAE, 0xFF, 0xA0, 0x4A,
                                              0x80, 0x67, 0x0A, 0x20, 0x40, 0x20, 0x68, 0x00, 0x16,
                                              0x70, 0x00, 0x4E, 0x75, 0x70, 0xFF, 0x60, 0xFA};
    std::memcpy(image.data(), "DOS\0", 4);
    put32(image.data() + 8, 880); // the root block
    std::memcpy(image.data() + 12, kBootCode, sizeof kBootCode);
    std::memcpy(image.data() + 12 + sizeof kBootCode, "dos.library", 12);
    uint32_t boot = 0; // summed with the carry added back in, then inverted
    for (int i = 0; i < 1024; i += 4) {
        const uint32_t before = boot;
        boot += get32(image.data() + i);
        if (boot < before)
            ++boot;
    }
    put32(image.data() + 4, ~boot);
    char* root = image.data() + 880 * 512;
    std::fill(root, root + 512, 0);
    put32(root, 2);       // a header block
    put32(root + 12, 72); // hash table size
    put32(root + 508, 1); // the root
    const char name[] = "Trackferry Try-Out";
    root[432] = char(sizeof name - 1);
    std::memcpy(root + 433, name, sizeof name - 1);
    // One file, "ReadMe", to look inside for: its header after the bitmap, then its
    // OFS data blocks (a header of 24 bytes each, 488 bytes of text).
    // Latin-1, as an Amiga writes text.
    static const char kReadMeEnglish[] =
        "This disk came from trackferry-peer, the stand-in for an Amiga in the try-out.\n"
        "In Trackferry, File > Look Inside a Disk Image (or a double-click on the disk\n"
        "line) shows it; select this file and press Save File As to copy it to the PC.\n"
        "A real Amiga disk shows its own files the same way, with any damage the check\n"
        "finds named by its block numbers.\n";
    static const char kReadMeGerman[] =
        "Diese Diskette kommt von trackferry-peer, der Amiga-Vertretung der Probe.\n"
        "In Trackferry zeigt sie Datei > Diskette ansehen (oder ein Doppelklick auf die\n"
        "Diskettenzeile); diese Datei w\xe4hlen und Datei speichern unter dr\xfc"
        "cken, um sie\n"
        "auf den PC zu kopieren. Eine echte Amiga-Diskette zeigt ihre Dateien ebenso, mit\n"
        "jedem Schaden, den die Pr\xfc"
        "fung findet, samt Blocknummern.\n";
    const char* kReadMe = german ? kReadMeGerman : kReadMeEnglish;
    const uint32_t kReadMeSize =
        uint32_t(german ? sizeof kReadMeGerman - 1 : sizeof kReadMeEnglish - 1);
    const uint32_t kReadMeBlocks = (kReadMeSize + 487) / 488;
    constexpr uint32_t kReadMeHeader = 882;
    const char fileName[] = "ReadMe";
    char* header = image.data() + kReadMeHeader * 512;
    std::fill(header, header + 512, 0);
    put32(header, 2);                 // a header block
    put32(header + 4, kReadMeHeader); // its own number
    put32(header + 8, kReadMeBlocks); // data blocks listed here
    put32(header + 16, kReadMeHeader + 1);
    for (uint32_t i = 0; i < kReadMeBlocks; ++i)
        put32(header + 24 + (71 - i) * 4, kReadMeHeader + 1 + i);
    put32(header + 0x144, kReadMeSize);
    put32(header + 0x1A4, 17532); // 1 January 2026
    header[0x1B0] = char(sizeof fileName - 1);
    std::memcpy(header + 0x1B1, fileName, sizeof fileName - 1);
    put32(header + 0x1F4, 880);          // in the root
    put32(header + 0x1FC, uint32_t(-3)); // a file
    uint32_t hash = sizeof fileName - 1; // AmigaDOS's name hash, upper case
    for (const char c : std::string(fileName))
        hash = (hash * 13 + uint32_t(std::toupper(static_cast<unsigned char>(c)))) & 0x7FF;
    put32(root + 24 + (hash % 72) * 4, kReadMeHeader);
    for (uint32_t i = 0; i < kReadMeBlocks; ++i) {
        char* data = image.data() + (kReadMeHeader + 1 + i) * 512;
        std::fill(data, data + 512, 0);
        const uint32_t length = std::min<uint32_t>(488, kReadMeSize - i * 488);
        put32(data, 8);
        put32(data + 4, kReadMeHeader);
        put32(data + 8, i + 1);
        put32(data + 12, length);
        put32(data + 16, i + 1 < kReadMeBlocks ? kReadMeHeader + 2 + i : 0);
        std::memcpy(data + 24, kReadMe + i * 488, length);
        setChecksum(data);
    }
    setChecksum(header);
    // The bitmap: one block after the root, a bit per block from block 2 on, set for a
    // free block. The root, the bitmap and the file's blocks are in use.
    constexpr uint32_t kBitmapBlock = 881;
    put32(root + 312, 0xFFFFFFFFu);  // the bitmap is valid
    put32(root + 316, kBitmapBlock); // its first (and, on a DD disk, only) block
    char* bitmap = image.data() + kBitmapBlock * 512;
    std::fill(bitmap, bitmap + 512, 0);
    constexpr uint32_t kBlocks = kDiskSize / 512;
    for (uint32_t block = 2; block < kBlocks; ++block) {
        if (block == 880 || block == kBitmapBlock ||
            (block >= kReadMeHeader && block <= kReadMeHeader + kReadMeBlocks))
            continue;
        const uint32_t bit = block - 2;
        char* word = bitmap + 4 + bit / 32 * 4;
        put32(word, get32(word) | (1u << (bit % 32)));
    }
    put32(bitmap, 0);
    uint32_t bitmapSum = 0;
    for (int i = 0; i < 512; i += 4)
        bitmapSum += get32(bitmap + i);
    put32(bitmap, uint32_t(0) - bitmapSum);
    uint32_t sum = 0;
    for (int i = 0; i < 512; i += 4)
        sum += get32(root + i);
    put32(root + 20, uint32_t(0) - sum); // all long words add up to 0
    return image;
}

class Session {
  public:
    Session(Line& line, const TryOptions& options)
        : m_line(line), m_options(options), m_parent(getppid()),
          m_image(standInImage(options.german)) {}

    int run() {
        bool greeted = false;
        for (;;) {
            if (parentGone())
                return 0;
            if (!programPresent(m_line.fd)) {
                greeted = false;
                pause(100);
                continue;
            }
            if (!greeted) {
                pause(300); // the program sets the port up before it listens
                say(kGreeting);
                say(kKeys);
                greeted = true;
            }
            pollfd p[2] = {{m_line.fd, POLLIN, 0}, {m_control, POLLIN, 0}};
            poll(p, m_control >= 0 ? 2 : 1, 200);
            if (m_control >= 0 && (p[1].revents & (POLLIN | POLLHUP)))
                onControl();
            if (std::exchange(m_sendAsked, false))
                send();
            if (std::exchange(m_receiveAsked, false))
                onKey('r');
            if (!(p[0].revents & POLLIN))
                continue;
            char buffer[4096];
            const ssize_t n = read(m_line.fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            if (n > 64) { // a disk image sent without the "r" first: take it all the same
                receive(std::vector<char>(buffer, buffer + n));
                continue;
            }
            for (ssize_t i = 0; i < n; ++i)
                onKey(buffer[i]);
        }
    }

  private:
    // The program's stand-in window for the Amiga's screen gives its orders on the
    // peer's standard input, a line each: "send" sends the disk image.
    void onControl() {
        char buffer[256];
        const ssize_t n = read(m_control, buffer, sizeof buffer);
        if (n <= 0) {
            m_control = -1; // nobody gives orders any more; the keys still work
            return;
        }
        m_orders.append(buffer, size_t(n));
        for (size_t end; (end = m_orders.find('\n')) != std::string::npos;) {
            const std::string order = m_orders.substr(0, end);
            m_orders.erase(0, end + 1);
            if (order == "send")
                m_sendAsked = true;
            else if (order == "receive")
                m_receiveAsked = true;
        }
    }

    void onKey(char key) {
        switch (key) {
        case 'r':
        case 'R':
            say(kReady);
            receive({});
            break;
        case '?':
        case 'h':
        case 'H':
        case '\r':
            say(kKeys);
            break;
        default:
            break;
        }
    }

    void receive(std::vector<char> got) {
        auto last = Clock::now();
        std::vector<char> buffer(65536);
        while (got.size() < kDiskSize) {
            if (parentGone() || !programPresent(m_line.fd))
                return;
            const auto silent = Clock::now() - last;
            if (silent > std::chrono::seconds(got.empty() ? kFirstByteSeconds : kGapSeconds)) {
                say(kStopped, got.size(), kDiskSize);
                return;
            }
            pollfd p[2] = {{m_line.fd, POLLIN, 0}, {m_control, POLLIN, 0}};
            poll(p, m_control >= 0 ? 2 : 1, 200);
            if (m_control >= 0 && (p[1].revents & (POLLIN | POLLHUP)))
                onControl();
            // Told to send while still waiting for a disk: the user wants one from us
            // after all (an "r" typed by chance); the send comes once this returns.
            if (m_sendAsked && got.empty())
                return;
            if (!(p[0].revents & POLLIN))
                continue;
            const ssize_t n =
                read(m_line.fd, buffer.data(), std::min(buffer.size(), kDiskSize - got.size()));
            if (n > 0) {
                got.insert(got.end(), buffer.data(), buffer.data() + n);
                last = Clock::now();
            }
        }
        m_image = got; // sent back on "s"
        const uLong crc = crcOf(m_image);
        std::printf("received CRC32: %08lX\n", crc);
        std::fflush(stdout);
        pause(500); // after the program's own closing lines
        say(kReceived, m_image.size(), crc);
    }

    void send() {
        // Not a word before the image: the program is receiving into a file.
        const uLong crc = crcOf(m_image);
        const long rate = std::max(1L, m_options.rate);
        const size_t piece = size_t(std::max(1L, rate / 50));
        const auto begin = Clock::now();
        for (size_t sent = 0; sent < m_image.size();) {
            if (parentGone() || !programPresent(m_line.fd))
                return;
            const auto due = begin + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(double(sent) / rate));
            std::this_thread::sleep_until(due);
            const ssize_t w =
                write(m_line.fd, m_image.data() + sent, std::min(piece, m_image.size() - sent));
            if (w > 0)
                sent += size_t(w);
            else if (w < 0 && errno != EAGAIN && errno != EINTR)
                return;
        }
        tcdrain(m_line.fd);
        std::printf("sent CRC32: %08lX\n", crc);
        std::fflush(stdout);
        pause(500);
        say(kSent, m_image.size(), crc);
    }

    static uLong crcOf(const std::vector<char>& bytes) {
        return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                     uInt(bytes.size()));
    }

    template <typename... Values> void say(const Words& words, Values... values) {
        const char* wording = m_options.german ? words.german : words.english;
        std::string text = wording;
        if constexpr (sizeof...(values) > 0) {
            char filled[512];
            std::snprintf(filled, sizeof filled, wording, values...);
            text = filled;
        }
        const std::string line = "\r\n" + forTheLine(text) + "\r\n";
        for (size_t at = 0; at < line.size();) {
            const ssize_t w = write(m_line.fd, line.data() + at, line.size() - at);
            if (w <= 0)
                break;
            at += size_t(w);
        }
        // The stand-in window shows every word too, a line each, in UTF-8: after the
        // line has them, so the window never shows words still on their way.
        for (size_t from = 0; from <= text.size();) {
            const size_t end = std::min(text.find('\n', from), text.size());
            std::printf("say %s\n", text.substr(from, end - from).c_str());
            from = end + 1;
        }
        std::fflush(stdout);
    }

    bool parentGone() const { return getppid() != m_parent; }
    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    Line& m_line;
    TryOptions m_options;
    pid_t m_parent;
    std::vector<char> m_image;
    int m_control = STDIN_FILENO;
    std::string m_orders;
    bool m_sendAsked = false;
    bool m_receiveAsked = false;
};
} // namespace

int serveTryOut(Line& line, const TryOptions& options) {
    return Session(line, options).run();
}
