#pragma once

#include <array>
#include <functional>
#include <string>

namespace vgk::platform
{
/** The maker's web pages that the About page links to, one fixed table compiled into the
    product. Only https addresses made of URL-safe characters are allowed; the compiler
    checks every entry (see makerWebLinksAreSafe), so no text from outside can become a link.
    The maker's real pages are not known yet: the entries are placeholders. */
enum class MakerLink { facebook, soundCloud, youTube, twitter, forum, website, count };

inline constexpr std::array<const char*, (size_t) MakerLink::count> makerWebLinks {
    "https://example.com/veltrane/facebook",
    "https://example.com/veltrane/soundcloud",
    "https://example.com/veltrane/youtube",
    "https://example.com/veltrane/twitter",
    "https://example.com/veltrane/forum",
    "https://example.com/veltrane/",
};

/** True for "https://" followed by at least one character, every one of them an unreserved
    or reserved URL character (letters, digits, "-._~:/?#[]@!$&'()*+,;=%"), no quote, space,
    backslash or control character. */
constexpr bool isSafeFixedLink (const char* text)
{
    const char prefix[] = "https://";
    int i = 0;
    for (; prefix[i] != 0; ++i)
        if (text[i] != prefix[i])
            return false;
    if (text[i] == 0)
        return false;
    for (; text[i] != 0; ++i)
    {
        const char c = text[i];
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        bool other = false;
        for (const char* p = "-._~:/?#[]@!$&()*+,;=%"; *p != 0; ++p)
            other = other || *p == c;
        if (! alnum && ! other)
            return false;
    }
    return true;
}

constexpr bool makerWebLinksAreSafe()
{
    for (const char* link : makerWebLinks)
        if (! isSafeFixedLink (link))
            return false;
    return true;
}

static_assert (makerWebLinksAreSafe(), "every maker link is a plain https address");

/** Opens a maker link in the user's browser through the launcher (by default `openWebLink`:
    xdg-open with the address as its one argument, no shell). Tests replace the launcher.
    False for a link outside the table or when the launcher fails. Message thread. */
using WebLinkOpener = std::function<bool (const std::string& address)>;
WebLinkOpener& makerLinkOpener();
bool openMakerLink (MakerLink link);
} // namespace vgk::platform
