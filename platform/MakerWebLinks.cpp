/*
 * Opens an entry of the fixed link table, through the replaceable opener if one is set, otherwise
 * through openWebLink.
 */
#include "platform/MakerWebLinks.h"

#include "platform/WebLinkLauncher.h"

namespace vgk::platform
{
WebLinkOpener& makerLinkOpener()
{
    static WebLinkOpener opener;
    return opener;
}

bool openMakerLink (MakerLink link)
{
    const auto index = (size_t) link;
    // A negative value converts to a huge index, so this test covers both ends.
    if (index >= makerWebLinks.size())
        return false;
    const std::string address (makerWebLinks[index]);
    if (! isOpenableWebLink (address))
        return false;
    if (auto& opener = makerLinkOpener())
        return opener (address);
    return openWebLink (address);
}
} // namespace vgk::platform
