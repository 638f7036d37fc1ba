#pragma once

// The file version and copyright of a plug-in module, read from the file without loading it.
//
// A module carries them as text in an ELF section of its own, made by one macro in one of its
// source files:
//
//     VGK_MODULE_FILE_INFO ("4.1.0", "Copyright (C) Veltrane Sound");
//
// which embeds "FileVersion=4.1.0\nCopyright=Copyright (C) Veltrane Sound\n". The reader
// opens the file, checks that it is a 64-bit ELF shared object of this machine, finds the
// section by name through the section header table and reads at most 4 KiB of it. Every
// offset and size is checked against the file first, so a truncated or hostile file costs a
// bounded amount of reading and gives no information, never a crash.
//
// Plain C++ with no framework header: the test modules and the fuzz target include it too.
// Threads: any; no shared state.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#define VGK_MODULE_INFO_SECTION ".vgk_module_info"

/** Embeds a module's file version and copyright (string literals without line breaks). */
#define VGK_MODULE_FILE_INFO(fileVersion, copyright)                                             \
    extern "C" __attribute__ ((used, section (VGK_MODULE_INFO_SECTION), visibility ("hidden")))  \
    const char vgkModuleFileInfo[] = "FileVersion=" fileVersion "\nCopyright=" copyright "\n"

namespace vgk::platform
{
/** The section's largest accepted size; a larger one gives no information. */
constexpr std::size_t moduleInfoSectionLimit = 4096;

struct ModuleFileInfo
{
    std::string fileVersion; ///< "FileVersion=" line; empty when absent or unreadable
    std::string copyright;   ///< "Copyright=" line; empty when absent or unreadable
};

/** The information of a module file; nothing when the path names no regular file, the file
    is not an ELF64 shared object of this machine, its tables do not lie inside it, or it has
    no such section of at most `moduleInfoSectionLimit` bytes. A value whose line holds a
    control character or broken UTF-8 is left empty. */
std::optional<ModuleFileInfo> readModuleFileInfo (const std::string& utf8Path);

/** The same for a file held in memory (tests and fuzzing). */
std::optional<ModuleFileInfo> parseModuleFileInfo (const std::uint8_t* data, std::size_t size);

/** What a module file was when it was scanned: a load goes ahead only when the file is still
    that file. */
struct ModuleFileStamp
{
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0; ///< since 1970-01-01
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator== (const ModuleFileStamp& other) const noexcept
    {
        return size == other.size && modifiedNanoseconds == other.modifiedNanoseconds
            && device == other.device && inode == other.inode;
    }
    bool operator!= (const ModuleFileStamp& other) const noexcept { return ! operator== (other); }
};

/** The stamp of a regular file (symbolic links followed); nothing for anything else. */
std::optional<ModuleFileStamp> stampRegularFile (const std::string& utf8Path);

/** True when the file is a regular file holding an ELF64 shared object of this machine
    (the header alone is checked). */
bool isSharedObjectForThisMachine (const std::string& utf8Path);

/** Why the entry at this path cannot be a module file, in words for the user ("the file is
    empty", "it is a folder, not a module file", ...); empty when it is a regular file holding
    an ELF64 shared object of this machine whose section table lies inside the file. Reads at
    most the header; never blocks on a FIFO or device. */
std::string whyNotAModuleFile (const std::string& utf8Path);
} // namespace vgk::platform
