// Snapshot subjects of the strummer page: chord slots on either page, detect mode, the
// pattern grid playing a pattern of several velocities, and the chord map hovered.

#include "tools/snapshot/SnapshotSubject.h"

#include "control/VTSequencer.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "processor/Vgk2AudioProcessor.h"

namespace vgk::snapshot::strummer
{
namespace
{
/** The editor on the strummer page after the given parameters were set. */
std::unique_ptr<juce::Component> openStrumPage (SnapshotContext& context, std::initializer_list<std::pair<int, float>> values)
{
    auto& processor = context.getProcessor();
    processor.getSequencer().stop();
    for (const auto& [index, value] : std::initializer_list<std::pair<int, float>> { { 14, 0.0f }, { 17, 1.0f }, { 27, 0.0f }, { 312, 0.0f } })
        processor.setParameterNotifying (index, value, true);
    for (const auto& [index, value] : values)
        processor.setParameterNotifying (index, value, true);

    auto& list = processor.getParameterList();
    list.editorPageName = "strum";
    std::unique_ptr<juce::Component> editor (processor.createEditorIfNeeded());
    list.editorPageName = "main";
    SnapshotContext::pumpMessages (60);
    return editor;
}

VGStrumPanelV2* strumPageOf (juce::Component& editor)
{
    auto* e = dynamic_cast<Vgk2AudioProcessorEditor*> (&editor);
    return e != nullptr ? e->getStrumPage() : nullptr;
}

/** A pattern of strokes, mutes and single strings at several velocities, playing step 4. */
std::unique_ptr<juce::Component> openPlayingGrid (SnapshotContext& context)
{
    auto& processor = context.getProcessor();
    auto& sequencer = processor.getSequencer();
    if (auto* pattern = sequencer.getEditedPattern())
    {
        pattern->notes = { { 72, 120, 0, 1 }, { 76, 40, 2, 2 }, { 74, 90, 4, 5 }, { 77, 100, 6, 6 },
                           { 62, 127, 8, 11 }, { 64, 70, 8, 9 }, { 67, 30, 10, 13 }, { 83, 60, 12, 12 },
                           { 71, 10, 14, 15 }, { 78, 110, 14, 14 } };
        sequencer.commitPattern();
    }
    auto editor = openStrumPage (context, { { 29, 1.0f } });
    // No audio runs in the tool: the sequencer is stepped here, as the audio thread would.
    static const double step = 0.0;
    sequencer.start (1.0, 1.0, &step, 0.0, true, false);
    for (int i = 0; i < 5; ++i)
        sequencer.onTick();
    if (auto* page = strumPageOf (*editor))
        page->repaintGrid();
    return editor;
}

/** The chord map with the pointer over string 3, fret 5. */
std::unique_ptr<juce::Component> openHoveredMap (SnapshotContext& context)
{
    auto editor = openStrumPage (context, { { 311, 2.0f } });
    if (auto* page = strumPageOf (*editor))
    {
        auto& map = *page->getChordMap();
        const juce::Point<float> at (5 * 20.0f + 12.0f, 12.0f * (5 - 2) + 13.0f);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &map, &map, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 0, false);
        map.mouseMove (e);
    }
    return editor;
}

const SubjectRegistration selectPage1 ("strummer/select-1", 1280, 640,
    [] (SnapshotContext& context) { return openStrumPage (context, {}); },
    "the strummer page in select mode, chord slots 1 to 12, strum mode on");

const SubjectRegistration selectPage2 ("strummer/select-2", 1280, 640,
    [] (SnapshotContext& context) { return openStrumPage (context, { { 312, 1.0f }, { 311, 13.0f } }); },
    "chord slots 13 to 24 with slot 14 selected");

const SubjectRegistration detectMode ("strummer/detect", 1280, 640,
    [] (SnapshotContext& context) { return openStrumPage (context, { { 27, 1.0f } }); },
    "detect mode: the detected chord's root, type, bass, treble and position; no slots");

const SubjectRegistration playingGrid ("strummer/grid-playing", 1280, 640, openPlayingGrid,
    "the pattern grid with notes of several velocities while step 5 sounds (white)");

const SubjectRegistration hoveredMap ("strummer/chord-map-hover", 1280, 640, openHoveredMap,
    "the chord map of slot 3 with the pointer over string 3, fret 5");
} // namespace
} // namespace vgk::snapshot::strummer
