// Every test in this binary runs with the Documents folder pointed at a temporary folder
// (unless the caller already chose one), so no test can read or write the user's real
// settings, presets or translations. Tests that need a known state use
// ScopedDocumentsFolder on top of this.

#include "platform/UserDocumentsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
struct DocumentsGuard
{
    DocumentsGuard()
    {
        if (std::getenv (vgk::platform::documentsFolderVariable) != nullptr)
            return;

        std::string pattern = (std::filesystem::temp_directory_path() / "vgk_test_documents_XXXXXX").string();
        if (::mkdtemp (pattern.data()) == nullptr)
            return;

        folder = pattern;
        ::setenv (vgk::platform::documentsFolderVariable, folder.c_str(), 1);
    }

    ~DocumentsGuard()
    {
        if (! folder.empty())
        {
            std::error_code ec;
            std::filesystem::remove_all (folder, ec);
        }
    }

    std::string folder;
};

const DocumentsGuard guard;
} // namespace
