#include "platform/ModuleFileInfo.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vgk::platform
{
namespace
{
// ELF64 constants and field offsets (System V ABI), little-endian files only.
constexpr std::size_t elfHeaderSize = 64;
constexpr std::size_t sectionHeaderSize = 64;
constexpr std::uint16_t elfTypeSharedObject = 3;
constexpr std::uint32_t sectionTypeProgbits = 1;
constexpr std::uint32_t sectionTypeStringTable = 3;
// An ELF file with this many sections or more stores 0 as its header's count and keeps the real
// number elsewhere; readInfo turns down both cases.
constexpr std::uint16_t firstReservedSectionIndex = 0xff00;

#if defined(__x86_64__)
constexpr std::uint16_t thisMachine = 62;
#elif defined(__aarch64__)
constexpr std::uint16_t thisMachine = 183;
#else
constexpr std::uint16_t thisMachine = 0; // no module matches on a machine we do not know
#endif

static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the reader takes fields in this machine's order");

using ReadAt = std::function<bool (std::uint64_t offset, void* destination, std::size_t bytes)>;

// Copies the value out because a field in a byte buffer need not be aligned for T. The caller
// guarantees that offset + sizeof (T) stays within the buffer.
template <typename T>
T field (const std::uint8_t* bytes, std::size_t offset)
{
    T value;
    std::memcpy (&value, bytes + offset, sizeof (T));
    return value;
}

/** offset + length <= fileSize, without overflow. */
bool inside (std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize)
{
    // The subtraction runs only once offset <= fileSize holds, so it cannot wrap. With a size of
    // 100, offset 90 and length 10 pass and length 11 fails.
    return offset <= fileSize && length <= fileSize - offset;
}

// The section table's place as the header states it, not yet compared with the file size.
struct ElfLayout
{
    std::uint64_t sectionTableOffset = 0;
    std::uint16_t sectionCount = 0;
    std::uint16_t namesSectionIndex = 0;
};

// Checks identity only: 64-bit, little-endian, shared object, this machine, version 1. The layout
// comes back unchecked, so a caller must test the table with inside() before relying on it.
std::optional<ElfLayout> readElfHeader (std::uint64_t fileSize, const ReadAt& readAt)
{
    std::uint8_t header[elfHeaderSize];
    if (fileSize < elfHeaderSize || ! readAt (0, header, sizeof (header)))
        return std::nullopt;

    const bool isElf64LittleEndian = header[0] == 0x7f && header[1] == 'E' && header[2] == 'L' && header[3] == 'F'
                                  && header[4] == 2 && header[5] == 1 && header[6] == 1;
    if (! isElf64LittleEndian
        || field<std::uint16_t> (header, 16) != elfTypeSharedObject
        || thisMachine == 0 || field<std::uint16_t> (header, 18) != thisMachine
        || field<std::uint32_t> (header, 20) != 1)
        return std::nullopt;

    ElfLayout layout;
    layout.sectionTableOffset = field<std::uint64_t> (header, 40);
    layout.sectionCount = field<std::uint16_t> (header, 60);
    layout.namesSectionIndex = field<std::uint16_t> (header, 62);
    return layout;
}

// The fields of one section header that are needed here; name is an offset into the names section,
// not text.
struct Section
{
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The index must be below sectionCount and the table already known to lie in the file. With a
// table at 1000, index 3 reads 64 bytes from 1192.
std::optional<Section> readSectionHeader (const ElfLayout& layout, std::uint16_t index, const ReadAt& readAt)
{
    std::uint8_t bytes[sectionHeaderSize];
    if (! readAt (layout.sectionTableOffset + (std::uint64_t) index * sectionHeaderSize, bytes, sizeof (bytes)))
        return std::nullopt;
    Section section;
    section.name = field<std::uint32_t> (bytes, 0);
    section.type = field<std::uint32_t> (bytes, 4);
    section.offset = field<std::uint64_t> (bytes, 24);
    section.size = field<std::uint64_t> (bytes, 32);
    return section;
}

// Decodes each character in full, so that cut-off sequences, overlong forms, surrogates and values
// above 0x10ffff are refused along with control characters below 0x20 (except tab) and 0x7f. Empty
// text is valid.
bool isValidUtf8WithoutControls (const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto c = (unsigned char) text[i];
        if (c < 0x80)
        {
            if ((c < 0x20 && c != '\t') || c == 0x7f)
                return false;
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t codePoint = 0;
        if ((c & 0xe0) == 0xc0)      { extra = 1; codePoint = c & 0x1fu; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; codePoint = c & 0x0fu; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; codePoint = c & 0x07u; }
        else return false;
        // The last continuation byte sits at i + extra and must exist: a lone pair E2 82 needs
        // index 2 in a text of size 2 and is refused.
        if (i + (std::size_t) extra >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = (unsigned char) text[i + (std::size_t) k];
            if ((next & 0xc0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xe9.
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }
        // Indexed by extra, the lowest code point that needs that many further bytes. C0 AF
        // decodes to 0x2f, below 0x80, and is refused as overlong.
        const std::uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += (std::size_t) extra + 1;
    }
    return true;
}

// The text ends at its first zero byte or at size, so it needs no terminator. Lines with other
// keys are ignored, and a missing key leaves its field at the default.
ModuleFileInfo parseSectionText (const char* text, std::size_t size)
{
    ModuleFileInfo info;
    bool haveVersion = false, haveCopyright = false;
    const std::string content (text, strnlen (text, size));

    for (std::size_t start = 0; start < content.size();)
    {
        auto end = content.find ('\n', start);
        if (end == std::string::npos)
            end = content.size();
        auto line = content.substr (start, end - start);
        if (! line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;

        auto takeValue = [&line] (const char* key, std::string& value, bool& seen)
        {
            const auto keyLength = std::strlen (key);
            // The first line with a key settles it. seen is set before the value is validated, so
            // a refused value is not replaced by a later duplicate.
            if (seen || line.compare (0, keyLength, key) != 0)
                return;
            seen = true;
            auto candidate = line.substr (keyLength);
            if (isValidUtf8WithoutControls (candidate))
                value = std::move (candidate);
        };
        takeValue ("FileVersion=", info.fileVersion, haveVersion);
        takeValue ("Copyright=", info.copyright, haveCopyright);
    }
    return info;
}

// Walks the section table until the wanted name turns up. A section that is found but holds
// neither key still gives a result, unlike a missing section.
std::optional<ModuleFileInfo> readInfo (std::uint64_t fileSize, const ReadAt& readAt)
{
    const auto layout = readElfHeader (fileSize, readAt);
    // These checks come before any section header is read, since readSectionHeader relies on the
    // index and the table being in range.
    if (! layout || layout->sectionCount == 0 || layout->sectionCount >= firstReservedSectionIndex
        || layout->namesSectionIndex >= layout->sectionCount
        || ! inside (layout->sectionTableOffset, (std::uint64_t) layout->sectionCount * sectionHeaderSize, fileSize))
        return std::nullopt;

    const auto names = readSectionHeader (*layout, layout->namesSectionIndex, readAt);
    if (! names || names->type != sectionTypeStringTable || ! inside (names->offset, names->size, fileSize))
        return std::nullopt;

    static constexpr char wanted[] = VGK_MODULE_INFO_SECTION; // compared with its terminator
    for (std::uint16_t index = 0; index < layout->sectionCount; ++index)
    {
        const auto section = readSectionHeader (*layout, index, readAt);
        if (! section)
            return std::nullopt;
        // The first test keeps the subtraction from wrapping; the second leaves room for the whole
        // name and its terminator. Sections with shorter names near the table's end are simply
        // passed over.
        if (section->name >= names->size || names->size - section->name < sizeof (wanted))
            continue;

        char name[sizeof (wanted)];
        if (! readAt (names->offset + section->name, name, sizeof (name)))
            return std::nullopt;
        // Comparing the terminator too rules out a longer name that merely begins with the wanted
        // one.
        if (std::memcmp (name, wanted, sizeof (wanted)) != 0)
            continue;

        // A section with the right name but a wrong type or size ends the search; later ones are
        // not tried. The size limit also keeps the read within the fixed buffer below.
        if (section->type != sectionTypeProgbits || section->size == 0 || section->size > moduleInfoSectionLimit
            || ! inside (section->offset, section->size, fileSize))
            return std::nullopt;
        char text[moduleInfoSectionLimit];
        if (! readAt (section->offset, text, (std::size_t) section->size))
            return std::nullopt;
        return parseSectionText (text, (std::size_t) section->size);
    }
    return std::nullopt;
}

/** A read-only descriptor of a regular file (never blocks on a FIFO or device). */
class RegularFile
{
public:
    // The type is checked on the opened descriptor, so the file examined is the file read.
    // Anything but a regular file is closed again and leaves isOpen() false; the size is taken
    // once, here.
    explicit RegularFile (const std::string& path)
    {
        descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat status {};
        if (descriptor >= 0 && (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode)))
            close();
        if (descriptor >= 0)
            fileSize = (std::uint64_t) status.st_size;
    }
    ~RegularFile() { close(); }

    // A copy would close the same descriptor a second time.
    RegularFile (const RegularFile&) = delete;
    RegularFile& operator= (const RegularFile&) = delete;

    bool isOpen() const { return descriptor >= 0; }
    std::uint64_t size() const { return fileSize; }

    // Fills the whole destination or returns false, going on after short reads. Asking for zero
    // bytes succeeds.
    bool readAt (std::uint64_t offset, void* destination, std::size_t bytes) const
    {
        auto* out = static_cast<char*> (destination);
        while (bytes > 0)
        {
            const auto got = ::pread (descriptor, out, bytes, (off_t) offset);
            if (got <= 0)
                return false; // error, or the file shrank under us
            out += got;
            offset += (std::uint64_t) got;
            bytes -= (std::size_t) got;
        }
        return true;
    }

private:
    void close()
    {
        if (descriptor >= 0)
            ::close (descriptor);
        // Makes a second call harmless: the destructor calls close() even when the constructor
        // already did.
        descriptor = -1;
    }

    int descriptor = -1;
    std::uint64_t fileSize = 0;
};

// The reader holds a reference, so the file must outlive it. The range is checked against the size
// taken at opening, before the offset is converted to off_t.
ReadAt readerOf (const RegularFile& file)
{
    return [&file] (std::uint64_t offset, void* destination, std::size_t bytes)
    { return inside (offset, bytes, file.size()) && file.readAt (offset, destination, bytes); };
}
} // namespace

std::optional<ModuleFileInfo> readModuleFileInfo (const std::string& utf8Path)
{
    const RegularFile file (utf8Path);
    if (! file.isOpen())
        return std::nullopt;
    return readInfo (file.size(), readerOf (file));
}

// Same parser over memory. The block is read only during the call; a null pointer gives nullopt,
// and one shorter than an ELF header fails in readElfHeader.
std::optional<ModuleFileInfo> parseModuleFileInfo (const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    return readInfo (size, [data, size] (std::uint64_t offset, void* destination, std::size_t bytes)
    {
        if (! inside (offset, bytes, size))
            return false;
        std::memcpy (destination, data + offset, bytes);
        return true;
    });
}

// Follows links and does not open the file, so read permission on the file itself is not needed.
std::optional<ModuleFileStamp> stampRegularFile (const std::string& utf8Path)
{
    struct stat status {};
    if (::stat (utf8Path.c_str(), &status) != 0 || ! S_ISREG (status.st_mode))
        return std::nullopt;
    ModuleFileStamp stamp;
    stamp.size = (std::uint64_t) status.st_size;
    // 2 s and 5 ns become 2000000005.
    stamp.modifiedNanoseconds = (std::int64_t) status.st_mtim.tv_sec * 1000000000 + status.st_mtim.tv_nsec;
    stamp.device = (std::uint64_t) status.st_dev;
    stamp.inode = (std::uint64_t) status.st_ino;
    return stamp;
}

// Looks at the header only, so true does not promise that readModuleFileInfo finds an info
// section.
bool isSharedObjectForThisMachine (const std::string& utf8Path)
{
    const RegularFile file (utf8Path);
    return file.isOpen() && readElfHeader (file.size(), readerOf (file)).has_value();
}

// Returns the first reason that applies, or an empty string when none does. The tests run from the
// name to the file type to its contents, as each later message assumes the earlier tests passed.
std::string whyNotAModuleFile (const std::string& utf8Path)
{
    struct stat link {};
    // lstat looks at the name itself, which tells a missing entry from a link whose target is
    // missing.
    if (::lstat (utf8Path.c_str(), &link) != 0)
        return "it is no longer there";
    struct stat status {};
    if (::stat (utf8Path.c_str(), &status) != 0)
        return S_ISLNK (link.st_mode) ? "it is a link to something that is not there" : "it cannot be read";
    if (S_ISDIR (status.st_mode))
        return "it is a folder, not a module file";
    if (! S_ISREG (status.st_mode))
        return "it is not a regular file (a pipe, socket or device)";
    if (status.st_size == 0)
        return "the file is empty";

    const RegularFile file (utf8Path);
    if (! file.isOpen())
        return "the file cannot be read";
    std::uint8_t header[elfHeaderSize] {};
    // A file shorter than the header is read as far as it goes.
    const auto available = (std::size_t) std::min<std::uint64_t> (file.size(), sizeof (header));
    if (! file.readAt (0, header, available))
        return "the file cannot be read";
    static constexpr std::uint8_t elfMagic[] = { 0x7f, 'E', 'L', 'F' };
    // Compares only the bytes there are, so a two-byte file holding 0x7f 'E' passes here and is
    // reported as cut short below.
    if (std::memcmp (header, elfMagic, std::min (available, sizeof (elfMagic))) != 0)
        return "it is not a module: the file holds no program code";
    if (available < sizeof (header))
        return "the file is cut short (truncated)";
    const auto layout = readElfHeader (file.size(), readerOf (file));
    if (! layout)
        return "it is not a module for this machine (another kind of program file, or built for another processor)";
    // Linkers usually place the section table near the end, so a partial copy can have a good
    // header and a table out of range: 10 sections at offset 5000 need 5640 bytes.
    if (! inside (layout->sectionTableOffset, (std::uint64_t) layout->sectionCount * sectionHeaderSize, file.size()))
        return "the file is cut short (truncated)";
    return {};
}
} // namespace vgk::platform
