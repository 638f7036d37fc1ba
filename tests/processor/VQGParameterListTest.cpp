/*
 * Pins down what a VQGParameterList takes from stored settings, what it writes back, and how its
 * 332 parameter rows are numbered, limited and turned into text. Options are already in place once
 * the list is constructed, so a test prepares its ScopedDocumentsFolder and settings first and
 * builds the list after. The parameter tests then address rows by index, through setters that
 * clamp and a text form that has to survive a round trip.
 */
#include "instrument/VQGParameterList.h"
#include "parameters/VTPropertyV3.h"

#include "ScopedDocumentsFolder.h"

#include <gtest/gtest.h>

using vgk::test::ScopedDocumentsFolder;

namespace
{
juce::StringPairArray keys (std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    juce::StringPairArray result;
    for (auto& [k, v] : pairs)
        result.set (k, v);
    return result;
}
} // namespace

TEST (VQGParameterList, OptionsFallBackToDefaultsWithoutSettings)
{
    // With false there is no settings file, which differs from a file without the key:
    // riffExportMode is -1 here but 1 in the "neither key" case below.
    ScopedDocumentsFolder documents (false);
    VQGParameterList list;

    EXPECT_TRUE (list.dlgAlwaysOnTop);
    EXPECT_EQ (list.kbSkin, 1);
    EXPECT_EQ (list.scalingFactor, 2);
    EXPECT_EQ (list.riffExportMode, -1); // no settings file at all
    EXPECT_EQ (list.riffPianoHeight, 308);
    EXPECT_EQ (list.riffRightPanelIndex, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (list.midiGuitarChannels[(size_t) i].load(), 5 - i);
    EXPECT_TRUE (list.stringAssignmentExport);
    EXPECT_TRUE (list.userName.isEmpty());
}

TEST (VQGParameterList, OptionsFromSettings)
{
    struct Case
    {
        // An initializer_list does not own its elements. The pairs live as long as the cases array
        // they are initialised in, so a Case copied out of this test would point at dead storage.
        std::initializer_list<std::pair<const char*, const char*>> stored;
        std::function<void (const VQGParameterList&)> check;
        const char* what;
    };

    // Bad input is not treated alike: riffPianoHeight 100 falls back to 308, riffRightPanelIndex 7
    // is clamped to 2, and an unknown export mode gives -1. Guitar channels are stored as 1 to 16
    // and held one lower, so "16" gives 15, while "0" and "17" leave index 3 at its default of 5 -
    // 3 = 2.
    const Case cases[] = {
        { { { "riffPianoHeight", "100" } }, [] (auto& l) { EXPECT_EQ (l.riffPianoHeight, 308); }, "below range gives the default, not the bound" },
        { { { "riffPianoHeight", "500" } }, [] (auto& l) { EXPECT_EQ (l.riffPianoHeight, 500); }, "in range is kept" },
        { { { "riffCCHeight", "5000" } }, [] (auto& l) { EXPECT_EQ (l.riffCCHeight, 160); }, "above range" },
        { { { "riffRightPanelIndex", "7" } }, [] (auto& l) { EXPECT_EQ (l.riffRightPanelIndex, 2); }, "clamped" },
        { { { "KBSkin", "Purple Keys" } }, [] (auto& l) { EXPECT_EQ (l.kbSkin, 1); }, "unknown skin" },
        { { { "KBSkin", "Dark Keys" } }, [] (auto& l) { EXPECT_EQ (l.kbSkin, 2); }, "known skin" },
        { { { "ScalingFactor", "90" } }, [] (auto& l) { EXPECT_EQ (l.scalingFactor, 2); }, "unknown scale" },
        { { { "ScalingFactor", "150" } }, [] (auto& l) { EXPECT_EQ (l.scalingFactor, 4); }, "known scale" },
        { { { "midiGuitarChannel3", "17" } }, [] (auto& l) { EXPECT_EQ (l.midiGuitarChannels[3].load(), 2); }, "channel 17" },
        { { { "midiGuitarChannel3", "0" } }, [] (auto& l) { EXPECT_EQ (l.midiGuitarChannels[3].load(), 2); }, "channel 0" },
        { { { "midiGuitarChannel3", "16" } }, [] (auto& l) { EXPECT_EQ (l.midiGuitarChannels[3].load(), 15); }, "channel 16" },
        { { { "riffDoesExportStrF", "false" } }, [] (auto& l) { EXPECT_EQ (l.riffExportMode, 0); }, "older key decides" },
        { { }, [] (auto& l) { EXPECT_EQ (l.riffExportMode, 1); }, "neither key" },
        { { { "riffExportMode", "Channel" } }, [] (auto& l) { EXPECT_EQ (l.riffExportMode, 2); }, "mode name" },
        { { { "riffExportMode", "channel" } }, [] (auto& l) { EXPECT_EQ (l.riffExportMode, -1); }, "names compare exactly" },
        { { { "riffAutoBackToStart", "false" } }, [] (auto& l) { EXPECT_EQ (l.riffStayAtStop, 1); }, "stay at stop" },
        { { { "riffAutoBackToStart", "true" } }, [] (auto& l) { EXPECT_EQ (l.riffStayAtStop, 0); }, "back to start" },
        { { { "riffNoteDisp", "__RiffVel" } }, [] (auto& l) { EXPECT_EQ (l.riffNoteDisp, 3); }, "note display" },
        { { { "midiExportMode", "channel" } }, [] (auto& l) { EXPECT_TRUE (l.midiExportChannelMode); EXPECT_FALSE (l.stringAssignmentExport); }, "channel export" },
        { { { "AnimationEnabled", "false" }, { "TooltipEnabled", "true" } }, [] (auto& l) { EXPECT_TRUE (l.animationDisabled); EXPECT_FALSE (l.tooltipsDisabled); }, "inverted flags" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new folder each round keeps one case's keys out of the next. It is declared before the
        // list so that the list is destroyed first, while the folder is still there.
        ScopedDocumentsFolder documents;
        documents.writeSettings ("info", keys (c.stored));
        VQGParameterList list;
        c.check (list);
    }
}

TEST (VQGParameterList, UserNameAndRiffOptionsRoundTrip)
{
    ScopedDocumentsFolder documents;
    documents.writeSettings ("info", {});
    documents.writeSettings ("user", keys ({ { "UserID", "Ana" } }));

    {
        VQGParameterList list;
        EXPECT_EQ (list.userName, "Ana");
        list.riffPianoHeight = 640;
        list.riffFullsize = true;
    }

    // Reading the stored text directly checks the saved form by itself; the second list below only
    // shows that writing and reading agree.
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "riffPianoHeight").toString(), "640");
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "riffFullsize").toString(), "true");

    VQGParameterList again;
    EXPECT_EQ (again.riffPianoHeight, 640);
    EXPECT_TRUE (again.riffFullsize);
}

TEST (VQGParameterList, NamesIndicesAndFactoryAssignments)
{
    ScopedDocumentsFolder documents;
    VQGParameterList list;

    ASSERT_EQ (list.getParameterCount(), 332);
    EXPECT_EQ (list.nameToIndex.size(), 332u);
    EXPECT_EQ (list.indexOfName ("FX-Delay-HighcutEnabled3"), 169);
    // The -1 for an unknown name can go straight into getParameter, which answers nullptr for it,
    // as it does for the first index past the end.
    EXPECT_EQ (list.indexOfName ("no such"), -1);
    EXPECT_EQ (list.getParameter (332), nullptr);
    EXPECT_EQ (list.getParameter (-1), nullptr);
    EXPECT_EQ (list.getParameter (17)->owner, &list);

    // Slots sit 4 above the controller number: controller 7 is slot 11 and controller 64 is slot
    // 68. A slot with nothing assigned gives -1.
    EXPECT_EQ (list.getControllerAssignment (3), 15);  // pitch bend
    EXPECT_EQ (list.getControllerAssignment (11), 2);  // controller 7
    EXPECT_EQ (list.getControllerAssignment (68), 210); // controller 64, the hold pedal
    EXPECT_EQ (list.getControllerAssignment (4), -1);
}

TEST (VQGParameterList, DefaultsAndValuesAsTheStateDocumentSeesThem)
{
    ScopedDocumentsFolder documents;
    VQGParameterList list;

    // Before the defaults are applied every value is 0.
    EXPECT_FLOAT_EQ (list.getParameterValue (0), 0.0f);
    list.applyAllParameters();

    EXPECT_FLOAT_EQ (list.getParameterValue (0), 1.0f);
    EXPECT_FLOAT_EQ (list.getParameterValue (19), 29.0f);
    EXPECT_FLOAT_EQ (list.getParameterValue (69), 1000.0f);
    // Off is 0 for one kind of switch and -1 for the other, so a plain test for zero does not tell
    // on from off for both.
    EXPECT_FLOAT_EQ (list.getParameterValue (12), 1.0f);   // instrument switch, on
    EXPECT_FLOAT_EQ (list.getParameterValue (6), 0.0f);    // instrument switch, off
    EXPECT_FLOAT_EQ (list.getParameterValue (47), -1.0f);  // effect switch, off
    EXPECT_FLOAT_EQ (list.getParameterValue (233), 0.0f);
    EXPECT_FLOAT_EQ (list.getParameterValue (400), 0.0f);

    // Values from outside are clamped to the row's range.
    list.setParameterNotifying (322, 1000.0f, true, false);
    EXPECT_FLOAT_EQ (list.getParameterValue (322), 256.0f);
    list.setParameterFromSource (3, -500.0f, nullptr);
    EXPECT_FLOAT_EQ (list.getParameterValue (3), -100.0f);
    list.setParameterFromSource (233, 5.0f, nullptr);
    EXPECT_FLOAT_EQ (list.getParameterValue (233), 0.0f);
}

TEST (VQGParameterList, StateValueTexts)
{
    ScopedDocumentsFolder documents;
    VQGParameterList list;

    // A null text leaves the attribute out altogether, which the last check needs: a missing Value
    // reads as 0.
    auto parse = [&] (const char* text, int index)
    {
        juce::XmlElement e ("Parameter");
        if (text != nullptr)
            e.setAttribute ("Value", text);
        return list.parseStateValue (e, index);
    };

    EXPECT_EQ (list.formatStateValue (202, 3.0f), "AB");
    EXPECT_EQ (list.formatStateValue (202, 9.0f), "AB");
    EXPECT_EQ (list.formatStateValue (202, -2.0f), "Mono");
    EXPECT_FLOAT_EQ (parse ("AB", 202), 3.0f);
    EXPECT_FLOAT_EQ (parse ("Stereo", 202), 0.0f);
    // Digits are not positions in the list of names: "0" reads as 2 and "1" as 0, while 3 is
    // reached by its name, "AB".
    EXPECT_FLOAT_EQ (parse ("0", 202), 2.0f);
    EXPECT_FLOAT_EQ (parse ("1", 202), 0.0f);
    EXPECT_FLOAT_EQ (parse ("7", 202), 0.0f);

    // EXPECT_EQ asks for the identical float, so the text must carry enough digits; two fixed
    // decimals would turn 1.0e-7 into 0. The String behind toRawUTF8 is a temporary that lives
    // until the whole expression ends, so parse can still read it.
    for (float v : { 0.0f, 1.0f, -59.9f, 0.3f, 1234.5678f, 1.0e-7f, 19999.99f })
        EXPECT_EQ (parse (list.formatStateValue (5, v).toRawUTF8(), 5), v) << v;

    EXPECT_FLOAT_EQ (parse (nullptr, 5), 0.0f);
}
