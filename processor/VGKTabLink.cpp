/*
 * Passes the transport calls straight to the tab player and returns its answers unchanged, adding
 * no checks or state.
 */
#include "processor/VGKTabLink.h"

#include "tab/VTTabPlayer.h"

bool VGKTabLink::hasSong() const { return tab.hasSong(); }
bool VGKTabLink::loadTabFile (const juce::String& path) { return tab.loadTabFile (path); }
void VGKTabLink::jumpTo (int bar, int beat) noexcept { tab.jumpTo (bar, beat); }
bool VGKTabLink::seekToPosition (double bars) noexcept { return tab.seekToPosition (bars); }
