/*
 * Sends each menu to the installed presenter, or to the framework when none is set.
 */
#include "widgets/PopupMenuPresenter.h"

namespace vgk::widgets
{

MenuPresenter& menuPresenter()
{
    // Returned by reference, so assigning to it redirects later menus.
    static MenuPresenter presenter;
    return presenter;
}

void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> callback)
{
    if (auto& presenter = menuPresenter())
    {
        presenter (menu, options, std::move (callback));
        return;
    }
    menu.showMenuAsync (options, [callback = std::move (callback)] (int result)
    {
        // Calling an empty std::function would throw.
        if (callback)
            callback (result);
    });
}

} // namespace vgk::widgets
