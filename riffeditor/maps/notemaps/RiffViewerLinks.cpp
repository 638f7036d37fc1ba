/*
 * Walks up at most four parents and returns the nearest one that implements the viewer interface,
 * or null when none does.
 */
#include "riffeditor/maps/notemaps/RiffViewerLinks.h"

RiffViewerLinks* findParentRiffViewer (const juce::Component* component)
{
    auto* parent = component != nullptr ? component->getParentComponent() : nullptr;
    for (int depth = 0; depth < 4 && parent != nullptr; ++depth, parent = parent->getParentComponent())
        if (auto* viewer = dynamic_cast<RiffViewerLinks*> (parent))
            return viewer;
    return nullptr;
}
