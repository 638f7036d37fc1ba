#pragma once

#include "parameters/VTParam.h"

#include <vector>

/** One row of the instrument's parameter table: everything a `VTParam` is initialised with.

    The table is part of the instrument's external interface: saved host projects store
    parameters by `hostParameterId` and the plug-in state document by `id`, so every id,
    range and default here must stay as it is.
*/
struct ParameterDef
{
    int index = -1;
    juce::String id;               ///< the host id column: the name the host shows
    VTParam::Kind kind = VTParam::kindFloat;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float defaultValue = 0.0f;
    juce::String description;      ///< display name, optionally "\n*" and help paragraphs
    bool automatable = true;       ///< host parameter (when in the host index range), MIDI learn
    bool resettable = true;        ///< Ctrl-click on a bound control returns to the default
    bool stored = true;            ///< written to and read from the state document
    bool tracked = true;           ///< with `stored`: a change counts toward the modified marker
    bool hostParameterIdIsIndex = true; ///< host parameter id: decimal index text, else `id`
};

/** The instrument's 332 parameter rows in index order (row i has index i). Built once on
    first use (thread-safe) from the compact table in VQGParameterTable.cpp; read-only
    afterwards, so any thread may read it. */
const std::vector<ParameterDef>& getProductParameterTable();

/** The number of product parameters. */
constexpr int productParameterCount = 332;

/** Creates the parameter object of a row's kind and initialises it from the row (flags
    included), entering it into `table` at the row's index. Message thread. */
std::unique_ptr<VTParam> createParameterFromDef (const ParameterDef& def, std::vector<VTParam*>& table);
