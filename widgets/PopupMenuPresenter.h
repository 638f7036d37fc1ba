#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one place the widgets show their pop-up menus (asynchronously, the framework's
    showMenuAsync). Tests replace the presenter to read the menu and answer it as a user
    would, without a menu window. Message thread. */
namespace vgk::widgets
{

using MenuPresenter = std::function<void (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                          std::function<void (int)> callback)>;

/** The installed presenter; empty means the framework's own menu window. */
MenuPresenter& menuPresenter();

/** Shows the menu; `callback` gets the chosen item id, or 0 when the menu was dismissed. */
void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> callback);

} // namespace vgk::widgets
