#pragma once

#include "control/GeneratorTestSupport.h"
#include "control/VTStrummer.h"
#include "engine/VGLocalPluginController.h"
#include "instrument/VQGParameterList.h"
#include "tab/VTTabPlayer.h"
#include "tools/snapshot/subjects/TabSongBuilder.h"
#include "vocabulary/SharedRandom.h"

#include <vector>

namespace vgk::test::tab
{

using vgk::tabsong::TabSongBuilder;
using generators::SeenEvent;
using generators::SeenMessage;

/** The tab player on the generator test rig: an engine whose control module records every
    key and event with its sample, rendered one sample at a time, a real parameter list
    (its dispatch starts and stops the player) and a strummer. A quarter note lasts 100
    samples. */
struct TabPlayerRig
{
    static constexpr double quarterSamples = 100.0;

    generators::GeneratorRig rig;
    VQGParameterList list { nullptr, &rig.engine, nullptr };
    VTStrummer strummer { &rig.engine };
    VGLocalPluginController controller { nullptr, &rig.engine };
    VTTabPlayer player { links() };

    TabPlayerRig()
    {
        list.applyAllParameters();   // the table's defaults, as the processor starts
        list.prepared = 1;
        list.tabPlayer = &player;
        list.beatsPerSample = 1.0 / quarterSamples;
        list.tabBeatsPerSample = list.beatsPerSample;
        list.beatsPerMillisecond = 0.002;
        controller.setTabTransport (&player);
        sharedRandomGenerator().reset();
    }

    ~TabPlayerRig()
    {
        rig.engine.removeAllGenerators();
        controller.setTabTransport (nullptr);
        list.tabPlayer = nullptr;
    }

    TabPlayerLinks links()
    {
        TabPlayerLinks l;
        l.engine = &rig.engine;
        l.controller = &controller;
        l.parameters = &list;
        l.strummer = &strummer;
        l.hasSongFlag = &list.tabHasSong;
        l.songTempo = &list.tabSongTempo;
        return l;
    }

    bool install (TabSongBuilder& builder) { return player.installSong (builder.finishAsLoad()); }

    /** Slower playback: a quarter note lasts `samples`. */
    void setQuarterSamples (double samples)
    {
        list.beatsPerSample = 1.0 / samples;
        list.tabBeatsPerSample = list.beatsPerSample;
    }

    void set (int index, float value) { list.setParameterNotifying (index, value, true, false); }
    float value (int index) { return list.getParameterValue (index); }

    /** Switches playback on as the user does (parameter 318); the next sample starts it. */
    void play() { set (318, 1.0f); }
    void run (long samples) { rig.renderSamples (samples); }
    void pump() { controller.pumpEvents(); }

    /** Guitar events of one type the player sent, in order. */
    std::vector<SeenEvent> events (int type) const
    {
        std::vector<SeenEvent> out;
        for (const auto& e : rig.recorder.events)
            if (e.event.type == type)
                out.push_back (e);
        return out;
    }

    /** Note messages with that status (0x90 / 0x80) and key (-1: any), in order. */
    std::vector<SeenMessage> keys (int status, int key = -1) const
    {
        std::vector<SeenMessage> out;
        for (const auto& m : rig.recorder.messages)
            if ((m.status & 0xF0) == status && (key < 0 || m.data1 == key))
                out.push_back (m);
        return out;
    }

    std::vector<int> startedFrets() const
    {
        std::vector<int> frets;
        for (const auto& e : events (GuitarEvent::noteStart))
            frets.push_back (e.event.fret);
        return frets;
    }

    void clearRecords()
    {
        rig.recorder.events.clear();
        rig.recorder.messages.clear();
    }
};

} // namespace vgk::test::tab
