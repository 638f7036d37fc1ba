// The modules' entry points (GetPluginFactory, VSTPluginMain) are the framework's wrappers;
// they ask createPluginFilter, defined with the processor, for each new instance.

#include <juce_audio_processors/juce_audio_processors.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Keeps the factory in the module even if the linker sees no other use of it first.
[[maybe_unused]] auto* const factoryAnchor = &createPluginFilter;
}
