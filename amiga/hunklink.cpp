// Turns the Amiga programs' linked ELF file (made with `ld -q`, so the relocations are
// kept) into an AmigaDOS load file: one code hunk and its 32-bit relocations.
//   hunklink IN.elf OUT
// Fails on anything an AmigaDOS hunk cannot carry (a 16- or 8-bit absolute address).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Reads a big-endian long, as the 68000 ELF stores it, throwing instead of reading past the file's
// end; each header field goes through this or be16.
std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 4 > b.size())
        throw std::runtime_error("ELF file cut short");
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
std::uint16_t be16(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 2 > b.size())
        throw std::runtime_error("ELF file cut short");
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}
// Appends v big-endian, the byte order AmigaDOS hunk files use.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((unsigned char)(v >> shift));
}

// Only the section header fields the conversion needs; name first holds the offset into the
// section name table, written as decimal text, until main resolves it.
struct Section {
    std::string name;
    std::uint32_t type, addr, offset, size, info;
};

// AmigaDOS hunk type numbers for the file header, the code hunk, its 32-bit relocation table and
// the hunk's end.
constexpr std::uint32_t kHunkHeader = 0x3F3, kHunkCode = 0x3E9, kHunkReloc32 = 0x3EC,
                        kHunkEnd = 0x3F2;
constexpr std::uint32_t kShtProgbits = 1, kShtRela = 4, kShtNobits = 8;
// m68k ELF relocation types: one absolute 32-bit and three PC-relative ones.
constexpr unsigned kR68k32 = 1, kR68kPc32 = 4, kR68kPc16 = 5, kR68kPc8 = 6;
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hunklink IN.elf OUT\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        const std::vector<unsigned char> elf((std::istreambuf_iterator<char>(in)), {});
        // ELF, 32-bit, big-endian; machine 4 is the 68000 family.
        static const unsigned char kMagic[] = {0x7f, 'E', 'L', 'F', 1, 2};
        // Needs at least the 52-byte ELF header; the half-word at byte 18 is e_machine.
        if (elf.size() < 52 || std::memcmp(elf.data(), kMagic, sizeof kMagic) != 0 ||
            be16(elf, 18) != 4)
            throw std::runtime_error("not a 32-bit big-endian m68k ELF file");
        // Section header table offset, entry size, entry count and the index of the section name
        // table, from the fixed ELF header offsets.
        const std::uint32_t shoff = be32(elf, 32);
        const std::uint16_t shentsize = be16(elf, 46), shnum = be16(elf, 48),
                            shstrndx = be16(elf, 50);
        std::vector<Section> sections;
        for (std::uint16_t i = 0; i < shnum; ++i) {
            const std::size_t at = shoff + std::size_t(i) * shentsize;
            // Reads the fields at +0 name, +4 type, +12 address, +16 file offset, +20 size and +28
            // info of a 32-bit section header.
            sections.push_back({std::to_string(be32(elf, at)), be32(elf, at + 4),
                                be32(elf, at + 12), be32(elf, at + 16), be32(elf, at + 20),
                                be32(elf, at + 28)});
        }
        const Section& names = sections.at(shstrndx);
        // Swaps each stored offset for the name string it points to in the name table.
        for (Section& s : sections)
            s.name = reinterpret_cast<const char*>(elf.data() + names.offset + std::stoul(s.name));
        int code = -1;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const Section& s = sections[i];
            // Any non-empty section that takes memory and is not debug data must be the single
            // .text at address 0; a .data or .bss section throws, since the output holds one code
            // hunk only.
            if ((s.type == kShtProgbits || s.type == kShtNobits) && s.size > 0 &&
                s.name.rfind(".debug", 0) != 0) {
                if (code >= 0 || s.name != ".text" || s.addr != 0)
                    throw std::runtime_error("more than the one .text section at 0: " + s.name);
                code = int(i);
            }
        }
        if (code < 0)
            throw std::runtime_error("no .text section");
        const Section& text = sections[std::size_t(code)];
        std::vector<unsigned char> bytes(elf.begin() + text.offset,
                                         elf.begin() + text.offset + text.size);
        // Hunk sizes count longs, so the code is padded with zeros to a multiple of four; for
        // example, 1022 bytes become 1024, or 256 longs.
        while (bytes.size() % 4)
            bytes.push_back(0);
        std::vector<std::uint32_t> relocs;
        for (const Section& s : sections) {
            // Only RELA sections whose info field names the .text section apply to the code.
            if (s.type != kShtRela || s.info != std::uint32_t(code))
                continue;
            for (std::uint32_t at = s.offset; at + 12 <= s.offset + s.size; at += 12) {
                const std::uint32_t where = be32(elf, at);
                const unsigned type = be32(elf, at + 4) & 0xFF;
                // Because .text sits at address 0, an absolute long in the linked bytes already
                // holds an offset into the hunk; the loader turns it into an address by adding the
                // hunk's base. Odd offsets are refused because the 68000 reads longs only at even
                // addresses.
                if (type == kR68k32) {
                    if (where % 2 || where + 4 > bytes.size())
                        throw std::runtime_error("relocation outside the code");
                    relocs.push_back(where);
                } else if (type != kR68kPc32 && type != kR68kPc16 && type != kR68kPc8) {
                    throw std::runtime_error("relocation type " + std::to_string(type) +
                                             " cannot be carried by a hunk file");
                }
            }
        }
        std::vector<unsigned char> out;
        const std::uint32_t longs = std::uint32_t(bytes.size() / 4);
        // The header has no resident library names, a table of one hunk numbered 0 to 0 and its
        // size in longs; the code hunk and its length follow.
        for (std::uint32_t v : {kHunkHeader, 0u, 1u, 0u, 0u, longs, kHunkCode, longs})
            put32(out, v);
        out.insert(out.end(), bytes.begin(), bytes.end());
        if (!relocs.empty()) {
            // One group follows: the count, target hunk 0 and the offsets, ended by a zero count.
            put32(out, kHunkReloc32);
            put32(out, std::uint32_t(relocs.size()));
            put32(out, 0); // to hunk 0
            for (std::uint32_t r : relocs)
                put32(out, r);
            put32(out, 0);
        }
        put32(out, kHunkEnd);
        std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        // A failed flush catches a file that could not be opened or written.
        if (!file.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
        std::printf("%s: %zu bytes of code, %zu relocations\n", argv[2], bytes.size(),
                    relocs.size());
    } catch (const std::exception& e) {
        // Exit code 1 means a failed conversion and 2 wrong usage.
        std::fprintf(stderr, "hunklink: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
