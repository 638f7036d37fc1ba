/*
 * Keeps an effects module registered with the engine for this object's lifetime and prepares it at
 * the engine's rate or at 44100 Hz.
 */
#include "processor/VGKFxModuleLink.h"

#include "engine/VTSamplerEngine.h"

VGKFxModuleLink::VGKFxModuleLink (VTParameterList& parameters, VTSamplerEngine& engineToUse)
    : binding (parameters), module (&binding), engine (engineToUse)
{
    engine.setFxModule (&module);
}

VGKFxModuleLink::~VGKFxModuleLink()
{
    // Another module may have been registered since, and that one must stay.
    if (engine.getFxModule() == &module)
        engine.setFxModule (nullptr);
}

void VGKFxModuleLink::prepare (bool useDefaultRate)
{
    module.prepare (useDefaultRate ? 44100.0 : (double) engine.getSampleRate());
}
