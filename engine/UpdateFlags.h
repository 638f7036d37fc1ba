#pragma once

/** The plug-in controller's update flags by name (`VTPluginController::requestUpdate`): what
    the editor refreshes on the message thread when one is raised. Any thread raises them; the
    numbers are also the order in which one poll delivers them. The names stand beside the
    parameter numbers (processor/ParameterIds.h); they live here because the engine raises one
    and the controller that carries them is the engine's.
*/
namespace updates
{
constexpr int hostTempo = 0;          ///< tempo displays of the strummer, Riffer and effects pages
constexpr int keyboardSkin = 1;       ///< the on-screen keyboard reloads its images
constexpr int strokeDown = 2;         ///< the pick animates a down stroke
constexpr int strokeUp = 3;           ///< the pick animates an up stroke
constexpr int pickFollowsNote = 4;    ///< the pick moves to the string played last
constexpr int patternGrid = 5;        ///< the strum pattern grid repaints
constexpr int riffChanged = 7;        ///< the Riffer page reads its riff again
constexpr int playControls = 8;       ///< the main page's play switches follow their parameters
constexpr int tabPlayPosition = 9;    ///< the Tab page follows the playing position
constexpr int tabLoaded = 10;         ///< the Tab page shows a newly loaded tab
constexpr int dialogsOnTop = 11;      ///< the settings and sample-editor windows' always-on-top
constexpr int tooltips = 12;          ///< tooltips on or off
constexpr int sampleZone = 13;        ///< the sample editor shows the zone played last
constexpr int soundingStrings = 14;   ///< the fretboard shows which strings sound
constexpr int articulations = 15;     ///< articulation buttons and key colours
constexpr int instrumentBody = 16;    ///< the guitar body repaints
constexpr int stringMarkers = 17;     ///< the fretboard's capo and string markers
constexpr int keyColours = 18;        ///< the keyboard's colour mode (strum mode, key window)
constexpr int patternInfo = 19;       ///< the strummer's pattern name and slot
constexpr int partChanged = 20;       ///< another part or library: windows refresh
constexpr int riffRepaint = 21;       ///< the Riffer page repaints

constexpr int count = 22;             ///< 0..21; 6 is raised by nobody and refreshes nothing
} // namespace updates
