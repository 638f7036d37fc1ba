/*
 * Saves and loads the 24 chord slots of a parameter list as ".chords" XML files and checks both
 * directions. A case makes a temporary BankFolder and a DispatchRig, hands the folder's
 * ChordBankInfo to the list, then inspects the XML on disk or the slots and parameter values.
 * slotsText flattens the slots into one string, so two lists, or one list before and after a load,
 * compare in a single step. Later cases feed in malformed files, refused names and unwritable
 * folders, where the slots or the old file must stay as they were.
 */
#include "DispatchTestSupport.h"

#include "platform/XmlContentFile.h"

#include <gtest/gtest.h>

using vgk::test::dispatch::DispatchRig;

namespace
{
/** A temporary folder with the bank descriptor of one bank in it. */
struct BankFolder
{
    // createTempFile only picks an unused name, so the folder has to be made before a bank can be
    // saved into it.
    BankFolder() { folder.createDirectory(); }
    ~BankFolder() { folder.deleteRecursively(); }

    ChordBankInfo info (const juce::String& name = "Bank") const
    {
        ChordBankInfo i;
        i.folder = folder.getFullPathName();
        i.name = name;
        return i;
    }

    // Must give the same path that the list derives from info() with the same name, because the
    // tests read and plant files here directly.
    juce::File file (const juce::String& name = "Bank") const { return folder.getChildFile (name + ".chords"); }

    juce::File folder = juce::File::createTempFile ("vgk_chords");
};

std::array<int, 6> fretsOf (const juce::XmlElement& chord)
{
    // Index 0 is the first child in the file, which is string 6. Children after the sixth are
    // ignored, strings that are absent leave 0, and a missing Fret attribute gives 99 so that it
    // cannot pass for an expected fret.
    std::array<int, 6> frets {};
    int i = 0;
    for (auto* s : chord.getChildIterator())
        if (i < 6)
            frets[(size_t) i++] = s->getIntAttribute ("Fret", 99);
    return frets;
}

juce::String slotsText (const VQGParameterList& list)
{
    juce::String text;
    for (int i = 0; i < VQGParameterList::numChordSlots; ++i)
    {
        const auto& c = list.chordSlots[(size_t) i];
        text << c.root << "/" << c.type << "/" << c.voicingMode << ":";
        for (int f : c.frets)
            text << f << ",";
        text << " ";
    }
    return text;
}
} // namespace

TEST (ChordBankFile, CMajorSlotIsWrittenWithItsTableFrets)
{
    BankFolder bank;
    DispatchRig rig;
    ASSERT_TRUE (rig.list.saveChordBank (bank.info()));

    auto root = vgk::xmlfile::read (bank.file());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Chords");
    EXPECT_EQ (root->getNumChildElements(), 24);
    // There was no earlier file whose rating could be carried over.
    EXPECT_FALSE (root->hasAttribute ("Rating"));

    auto* first = root->getChildElement (0);
    EXPECT_EQ (first->getStringAttribute ("ID"), "1");
    EXPECT_EQ (first->getStringAttribute ("Root"), "C");
    EXPECT_EQ (first->getStringAttribute ("Type"), "Maj");
    // Pos counts from 1 while the slot's voicing mode counts from 0, so mode 0 is written as "1".
    EXPECT_EQ (first->getStringAttribute ("Pos"), "1");
    EXPECT_EQ (fretsOf (*first), (std::array<int, 6> { -1, 3, 2, 0, 1, 0 }));
    EXPECT_EQ (first->getChildElement (0)->getStringAttribute ("ID"), "6");

    // The framework's default text form: declaration and CRLF line ends.
    const auto text = bank.file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (text.contains ("\r\n"));
}

TEST (ChordBankFile, SaveAndLoadRoundTripIncludingAHandMadeShape)
{
    BankFolder bank;
    DispatchRig a;
    // Slot parameters lie in three runs indexed by slot from 0: root from 234, type from 259,
    // voicing mode from 284. Slot 2 is therefore 235, 260 and 285, and slot 4's mode is 287. Roots
    // count semitones from C, so 9 is A.
    a.list.parameterChanged (235, 9.0f);   // slot 2: A minor, second variant
    a.list.parameterChanged (260, 1.0f);
    a.list.parameterChanged (285, 1.0f);
    a.list.parameterChanged (236, 7.0f);   // slot 3: G7
    a.list.parameterChanged (261, 2.0f);
    a.list.parameterChanged (287, 3.0f);   // slot 4: a hand-made shape (mode 3)
    a.list.chordSlots[3].frets = { 8, 10, 10, 9, 8, 8 };
    ASSERT_TRUE (a.list.saveChordBank (a.list.chordBank = bank.info()));

    DispatchRig b;
    ASSERT_TRUE (b.list.loadChordBank (bank.info()));
    EXPECT_EQ (slotsText (b.list), slotsText (a.list));
    EXPECT_EQ (b.value (260), 1.0f);
    EXPECT_EQ (b.value (285), 1.0f);
    EXPECT_EQ (b.value (287), 3.0f);
    EXPECT_EQ (b.list.chordSlots[3].frets, (FretShape { 8, 10, 10, 9, 8, 8 }));
    EXPECT_EQ (b.list.chordSlots[3].voicingMode, 3);
    EXPECT_TRUE (b.list.chordBankUnchanged);
}

TEST (ChordBankFile, UserShapeThatIsATableVoicingLoadsAsThatChord)
{
    BankFolder bank;
    // The frets -1 0 2 2 1 0 are the open A minor chord, although the file says root C and type
    // User. Recognition by shape must win: root 9, type 1, mode 0, instead of the mode 3 that Pos
    // 4 would give.
    bank.file().replaceWithText (R"(<Chords Author="me" Category="Jazz" Key="A">
  <Chord ID="1" Root="C" Type="User" Pos="4">
    <String ID="6" Fret="-1"/><String ID="5" Fret="0"/><String ID="4" Fret="2"/>
    <String ID="3" Fret="2"/><String ID="2" Fret="1"/><String ID="1" Fret="0"/>
  </Chord></Chords>)");

    DispatchRig rig;
    // A transpose other than 0 is set first, so that the reset by the load can be seen.
    rig.list.parameterChanged (28, 3.0f);
    ASSERT_TRUE (rig.list.loadChordBank (bank.info()));

    EXPECT_EQ (rig.list.chordSlots[0].getName(), "Am");
    EXPECT_EQ (rig.list.chordSlots[0].voicingMode, 0);
    EXPECT_EQ (rig.value (259), 1.0f);
    EXPECT_EQ (rig.value (234), 9.0f);
    EXPECT_EQ (rig.value (28), 0.0f) << "loading a bank resets the transpose";
    EXPECT_EQ (rig.list.chordBank.author, "me");
    EXPECT_EQ (rig.list.chordBank.categoryIndex, 3);
    EXPECT_EQ (rig.list.chordBank.keyIndex, 9);
}

TEST (ChordBankFile, RatingOfTheReplacedFileIsKept)
{
    BankFolder bank;
    bank.file().replaceWithText ("<Chords Author=\"x\" Rating=\"4\"/>");
    DispatchRig rig;
    ASSERT_TRUE (rig.list.saveChordBank (bank.info()));

    auto root = vgk::xmlfile::read (bank.file());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("Rating"), "4");
    // Index 3 is the fourth attribute: the rating comes after three others, though the replaced
    // file held only an author before it.
    EXPECT_EQ (root->getAttributeName (3), "Rating");

    // A negative rating is not carried into the new file.
    bank.file().replaceWithText ("<Chords Rating=\"-2\"/>");
    ASSERT_TRUE (rig.list.saveChordBank (bank.info()));
    EXPECT_FALSE (vgk::xmlfile::read (bank.file())->hasAttribute ("Rating"));
}

TEST (ChordBankFile, HostileOrBrokenFilesChangeNoSlot)
{
    BankFolder bank;
    DispatchRig rig;
    const auto before = slotsText (rig.list);

    const char* const contents[] = {
        "",
        "not xml at all",
        "<Chords><Chord ID=\"1\" Root=\"D\"",                                  // truncated
        "<Chords><Chord ID=\"0\" Root=\"D\"/><Chord ID=\"25\" Root=\"E\"/>"
        "<Chord ID=\"-7\" Root=\"F\"/><Chord ID=\"99999999999\" Root=\"G\"/></Chords>", // no slot
    };

    for (auto* content : contents)
    {
        bank.file().replaceWithText (content);
        // The return value is left unchecked because the last entry is well-formed XML; what
        // counts is that no slot moves. Its IDs 0, 25 and -7 lie outside 1 to 24, and 99999999999
        // does not fit an int.
        rig.list.loadChordBank (bank.info());
        EXPECT_EQ (slotsText (rig.list), before) << content;
    }

    // Oversized files are refused unread.
    {
        // The stream opens an existing file at its end, hence the rewind and truncate. The
        // enclosing block closes it, so all bytes are on disk before the load.
        juce::FileOutputStream out (bank.file());
        out.setPosition (0);
        out.truncate();
        out << "<Chords>";
        // 16 characters times 4096 makes 65536 bytes per write, so the limit is passed in few
        // steps.
        juce::String filler = juce::String::repeatedString ("<!-- padding -->", 4096);
        while (out.getPosition() <= vgk::xmlfile::maximumContentFileBytes)
            out << filler;
        // This chord is valid: if the file were read after all, slot 1 would turn into a D and the
        // comparison would show it.
        out << "<Chord ID=\"1\" Root=\"D\"/></Chords>";
    }
    EXPECT_FALSE (rig.list.loadChordBank (bank.info()));
    EXPECT_EQ (slotsText (rig.list), before);

    // Names that are not plain file names read nothing.
    EXPECT_FALSE (rig.list.loadChordBank (bank.info ("../Bank")));
    EXPECT_EQ (slotsText (rig.list), before);
}

TEST (ChordBankFile, AbsurdFretsAreKeptOnTheNeck)
{
    BankFolder bank;
    // ID 2 is slot index 1, and strings 6 and 5 are frets[0] and frets[1]. Fret 1000 is limited to
    // 24 and -50 to -1, the unplayed string. String 9 does not exist, yet the load still succeeds.
    bank.file().replaceWithText (R"(<Chords><Chord ID="2" Root="C" Type="Maj" Pos="4">
    <String ID="6" Fret="1000"/><String ID="5" Fret="-50"/><String ID="9" Fret="3"/></Chord></Chords>)");
    DispatchRig rig;
    ASSERT_TRUE (rig.list.loadChordBank (bank.info()));
    EXPECT_EQ (rig.list.chordSlots[1].frets[0], 24);
    EXPECT_EQ (rig.list.chordSlots[1].frets[1], -1);
}

TEST (ChordBankFile, FailedSaveLeavesTheOldFileWhole)
{
    BankFolder bank;
    bank.file().replaceWithText ("<Chords Author=\"old\"/>");
    DispatchRig rig;

    bank.folder.setReadOnly (true);
    const bool saved = rig.list.saveChordBank (bank.info());
    // Made writable again before anything is checked, because BankFolder's destructor has to
    // delete the contents.
    bank.folder.setReadOnly (false);

    if (::geteuid() != 0) // root ignores folder permissions
    {
        EXPECT_FALSE (saved);
        EXPECT_EQ (bank.file().loadFileAsString(), "<Chords Author=\"old\"/>");
    }

    // A folder that is a file cannot hold a bank.
    auto info = bank.info();
    info.folder = bank.file().getFullPathName();
    EXPECT_FALSE (rig.list.saveChordBank (info));
}

TEST (ChordBankFile, StepsThroughTheFolderWrappingRound)
{
    BankFolder bank;
    DispatchRig rig;
    for (auto name : { "A", "B", "C" })
    {
        rig.list.chordBank = bank.info (name);
        ASSERT_TRUE (rig.list.saveChordBank (rig.list.chordBank));
    }

    // Stepping goes by name and starts from the current bank: next after C wraps to A, and
    // previous from A wraps back to C.
    rig.list.chordBank = bank.info ("C");
    ASSERT_TRUE (rig.list.loadNextChordBank());
    EXPECT_EQ (rig.list.chordBank.name, "A");
    ASSERT_TRUE (rig.list.loadPreviousChordBank());
    EXPECT_EQ (rig.list.chordBank.name, "C");
}
