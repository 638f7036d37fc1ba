// Writes the Guitar Pro 3/4/5 test songs with TuxGuitar's own GP writers (not part of the build).
// Run through make-fixtures.sh; the songs and what each should read as are in EXPECTED.md.
import java.io.FileOutputStream;
import java.io.OutputStream;

import org.herac.tuxguitar.io.base.TGSongWriterHandle;
import org.herac.tuxguitar.io.gtp.GP3OutputStream;
import org.herac.tuxguitar.io.gtp.GP4OutputStream;
import org.herac.tuxguitar.io.gtp.GP5OutputStream;
import org.herac.tuxguitar.io.gtp.GTPOutputStream;
import org.herac.tuxguitar.io.gtp.GTPSettings;
import org.herac.tuxguitar.song.factory.TGFactory;
import org.herac.tuxguitar.song.models.*;

public class TuxFixtures
{
    static final TGFactory f = new TGFactory();
    static final long QUARTER = 960;

    static TGSong newSong (String title)
    {
        TGSong song = f.newSong();
        song.setName (title);
        song.setArtist ("fixture");
        return song;
    }

    static TGMeasureHeader addHeader (TGSong song, int num, int den, int tempo)
    {
        TGMeasureHeader h = f.newHeader();
        h.setNumber (song.countMeasureHeaders() + 1);
        long start = QUARTER;
        if (song.countMeasureHeaders() > 0)
        {
            TGMeasureHeader prev = song.getMeasureHeader (song.countMeasureHeaders() - 1);
            start = prev.getStart() + prev.getLength();
        }
        h.setStart (start);
        h.getTimeSignature().setNumerator (num);
        h.getTimeSignature().getDenominator().setValue (den);
        h.getTempo().setValue (tempo);
        h.setSong (song);
        song.addMeasureHeader (h);
        return h;
    }

    static TGTrack addTrack (TGSong song, String name, int[] tuning, int capo)
    {
        TGChannel ch = f.newChannel();
        ch.setChannelId (song.countChannels() + 1);
        ch.setProgram ((short) (tuning.length == 4 ? 33 : 25));
        ch.setVolume ((short) 127);
        ch.setName (name);
        song.addChannel (ch);

        TGTrack t = f.newTrack();
        t.setNumber (song.countTracks() + 1);
        t.setName (name);
        t.setChannelId (ch.getChannelId());
        t.setOffset (capo);
        java.util.List<TGString> strings = new java.util.ArrayList<>();
        for (int i = 0; i < tuning.length; ++i)
        {
            TGString s = f.newString();
            s.setNumber (i + 1);
            s.setValue (tuning[i]);
            strings.add (s);
        }
        t.setStrings (strings);
        t.setSong (song);
        for (int i = 0; i < song.countMeasureHeaders(); ++i)
        {
            TGMeasure m = f.newMeasure (song.getMeasureHeader (i));
            m.setTrack (t);
            t.addMeasure (m);
        }
        song.addTrack (t);
        return t;
    }

    /** Appends a beat to measure m of track t after its last beat of voice v; notes are
        {string, fret} pairs, a negative fret ties the note on that string. */
    static TGBeat beat (TGTrack t, int m, int v, int value, int tuplet, int[][] notes)
    {
        return beat (t, m, v, value, tuplet, false, notes);
    }

    static TGBeat beat (TGTrack t, int m, int v, int value, int tuplet, boolean dotted, int[][] notes)
    {
        TGMeasure measure = t.getMeasure (m);
        long start = measure.getStart();
        for (TGBeat b : measure.getBeats())
        {
            TGVoice ov = b.getVoice (v);
            if (! ov.isEmpty())
                start = Math.max (start, b.getStart() + ov.getDuration().getTime());
        }
        TGBeat b = null;
        for (TGBeat existing : measure.getBeats())
            if (existing.getStart() == start)
                b = existing;
        if (b == null)
        {
            b = f.newBeat();
            b.setStart (start);
            measure.addBeat (b);
            measure.getBeats().sort (java.util.Comparator.comparingLong (TGBeat::getStart));
        }
        TGVoice voice = b.getVoice (v);
        voice.getDuration().setValue (value);
        voice.getDuration().setDotted (dotted);
        if (tuplet == 3)
        {
            voice.getDuration().getDivision().setEnters (3);
            voice.getDuration().getDivision().setTimes (2);
        }
        voice.setEmpty (false);
        for (int[] n : notes)
        {
            TGNote note = f.newNote();
            note.setString (n[0]);
            note.setValue (Math.abs (n[1]));
            note.setTiedNote (n[1] < 0);
            note.setVelocity (95);
            voice.addNote (note);
        }
        return b;
    }

    static TGSong featureSong()
    {
        TGSong song = newSong ("Features");
        TGMeasureHeader m1 = addHeader (song, 4, 4, 100);
        m1.setRepeatOpen (true);
        TGMeasureHeader m2 = addHeader (song, 4, 4, 100);
        m2.setRepeatClose (1);            // one repeat: the section plays twice
        addHeader (song, 7, 8, 140);
        addHeader (song, 4, 4, 90);
        TGTrack t = addTrack (song, "Guitar", new int[] { 64, 59, 55, 50, 45, 40 }, 0);

        TGBeat c = beat (t, 0, 0, 4, 0, new int[][] { { 5, 3 }, { 4, 2 }, { 3, 0 }, { 2, 1 }, { 1, 0 } });
        TGChord chord = f.newChord (6);
        chord.setName ("C");
        chord.setFirstFret (1);
        int[] shape = { 0, 1, 0, 2, 3, -1 };
        for (int s = 0; s < 6; ++s)
            chord.addFretValue (s, shape[s]);
        c.setChord (chord);
        TGBeat vib = beat (t, 0, 0, 4, 0, new int[][] { { 3, 2 } });
        vib.getVoice (0).getNote (0).getEffect().setVibrato (true);
        beat (t, 0, 0, 4, 0, new int[][] { { 2, 1 } });
        beat (t, 0, 0, 4, 0, new int[][] { { 1, 0 } });

        int[] triplet = { 0, 1, 3, 1, 0, 3 };
        for (int fret : triplet)
            beat (t, 1, 0, 8, 3, new int[][] { { 1, fret } });
        beat (t, 1, 0, 2, 0, new int[][] { { 2, 3 } });

        for (int i = 0; i < 6; ++i)
            beat (t, 2, 0, 8, 0, new int[][] { { 1, i } });
        beat (t, 2, 0, 8, 0, new int[][] { { 3, 5 } });

        beat (t, 3, 0, 4, 0, new int[][] { { 3, -5 } });
        beat (t, 3, 0, 4, 0, new int[][] { { 4, 7 } });
        beat (t, 3, 0, 2, 0, new int[][] { { 6, 3 } });
        return song;
    }

    static TGSong voicesSong()
    {
        TGSong song = newSong ("Voices");
        addHeader (song, 4, 4, 120);
        TGTrack t = addTrack (song, "Guitar", new int[] { 64, 59, 55, 50, 45, 40 }, 0);
        beat (t, 0, 0, 2, 0, new int[][] { { 1, 0 } });
        beat (t, 0, 0, 2, 0, new int[][] { { 1, 3 } });
        for (int fret : new int[] { 0, 2, 3, 2 })
            beat (t, 0, 1, 4, 0, new int[][] { { 5, fret } });
        return song;
    }

    /** Two bars whose second voice starts notes where the first has none: the first voice's
        timing must not change. */
    static TGSong twoBarVoicesSong()
    {
        TGSong song = newSong ("Voices 2");
        addHeader (song, 4, 4, 120);
        addHeader (song, 4, 4, 120);
        TGTrack t = addTrack (song, "Guitar", new int[] { 64, 59, 55, 50, 45, 40 }, 0);
        beat (t, 0, 0, 2, 0, new int[][] { { 1, 0 } });
        beat (t, 0, 0, 2, 0, new int[][] { { 1, 3 } });
        for (int fret : new int[] { 0, 2, 3, 2 })
            beat (t, 0, 1, 4, 0, new int[][] { { 5, fret } });
        beat (t, 1, 0, 4, 0, new int[][] { { 2, 1 } });
        beat (t, 1, 0, 4, 0, new int[][] { { 2, 3 } });
        beat (t, 1, 0, 2, 0, new int[][] { { 2, 5 } });
        beat (t, 1, 1, 4, 0, true, new int[][] { { 4, 2 } });
        beat (t, 1, 1, 8, 0, new int[][] { { 4, 4 } });
        beat (t, 1, 1, 2, 0, new int[][] { { 4, 5 } });
        return song;
    }

    static TGSong tracksSong()
    {
        TGSong song = newSong ("Tracks");
        addHeader (song, 4, 4, 120);
        addHeader (song, 4, 4, 120);
        TGTrack bass = addTrack (song, "Bass", new int[] { 43, 38, 33, 28 }, 0);
        TGTrack capo = addTrack (song, "Capo", new int[] { 64, 59, 55, 50, 45, 40 }, 2);
        TGTrack dropD = addTrack (song, "Drop D", new int[] { 64, 59, 55, 50, 45, 38 }, 0);
        for (int m = 0; m < 2; ++m)
        {
            for (int[] n : new int[][] { { 4, 0 }, { 3, 2 }, { 2, 2 }, { 1, 0 } })
                beat (bass, m, 0, 4, 0, new int[][] { n });
            TGBeat strum = beat (capo, m, 0, 1, 0, new int[][] { { 3, 0 }, { 2, 0 }, { 1, 0 } });
            strum.getStroke().setDirection (TGStroke.STROKE_DOWN);
            strum.getStroke().setValue (16);
            beat (dropD, m, 0, 2, 0, new int[][] { { 6, 0 } });
            beat (dropD, m, 0, 2, 0, new int[][] { { 6, 5 }, { 5, 5 } });
        }
        return song;
    }

    /** More metres and tempos, a section played three times, dotted notes, quarter triplets,
        a strum and a tie across a bar line on a drop-D track under a capo, and a five-string bass. */
    static TGSong extrasSong()
    {
        TGSong song = newSong ("Extras");
        TGMeasureHeader m1 = addHeader (song, 3, 4, 80);
        m1.setRepeatOpen (true);
        TGMeasureHeader m2 = addHeader (song, 3, 4, 80);
        m2.setRepeatClose (2);            // two repeats: the section plays three times
        addHeader (song, 5, 8, 160);
        addHeader (song, 6, 8, 60);
        TGTrack g = addTrack (song, "Drop D capo 3", new int[] { 64, 59, 55, 50, 45, 38 }, 3);
        TGTrack b = addTrack (song, "Bass 5", new int[] { 43, 38, 33, 28, 23 }, 0);

        beat (g, 0, 0, 4, 0, true, new int[][] { { 6, 0 } });
        beat (g, 0, 0, 8, 0, new int[][] { { 4, 2 } });
        TGBeat strum = beat (g, 0, 0, 4, 0, new int[][] { { 3, 2 }, { 2, 3 }, { 1, 2 } });
        strum.getStroke().setDirection (TGStroke.STROKE_DOWN);
        strum.getStroke().setValue (16);
        for (int fret : new int[] { 0, 2, 4 })
            beat (g, 1, 0, 4, 3, new int[][] { { 3, fret } });
        beat (g, 1, 0, 4, 0, new int[][] { { 6, 5 } });
        for (int fret : new int[] { 0, 1, 3, 5 })
            beat (g, 2, 0, 8, 0, new int[][] { { 1, fret } });
        beat (g, 2, 0, 8, 0, new int[][] { { 5, 3 } });
        beat (g, 3, 0, 4, 0, true, new int[][] { { 5, -3 } });
        for (int fret : new int[] { 0, 2, 3 })
            beat (g, 3, 0, 8, 0, new int[][] { { 6, fret } });

        for (int m = 0; m < 2; ++m)
            for (int s : new int[] { 5, 4, 3 })
                beat (b, m, 0, 4, 0, new int[][] { { s, 0 } });
        beat (b, 2, 0, 4, 0, new int[][] { { 2, 0 } });
        beat (b, 2, 0, 4, 0, new int[][] { { 1, 0 } });
        beat (b, 2, 0, 8, 0, new int[][] { { 1, 2 } });
        beat (b, 3, 0, 2, 0, true, new int[][] { { 5, 3 } });
        return song;
    }

    /** A tapped harmonic followed by plain notes: the beats after the harmonic must keep their
        flags. */
    static TGSong harmonicSong()
    {
        TGSong song = newSong ("Harmonics");
        addHeader (song, 4, 4, 120);
        addHeader (song, 4, 4, 120);
        TGTrack t = addTrack (song, "Guitar", new int[] { 64, 59, 55, 50, 45, 40 }, 0);
        TGBeat tapped = beat (t, 0, 0, 4, 0, new int[][] { { 3, 5 } });
        org.herac.tuxguitar.song.models.effects.TGEffectHarmonic h = f.newEffectHarmonic();
        h.setType (org.herac.tuxguitar.song.models.effects.TGEffectHarmonic.TYPE_TAPPED);
        h.setData (12);
        tapped.getVoice (0).getNote (0).getEffect().setHarmonic (h);
        beat (t, 0, 0, 4, 0, new int[][] { { 2, 3 } });
        beat (t, 0, 0, 2, 0, new int[][] { { 1, 0 }, { 6, 3 } });
        beat (t, 1, 0, 1, 0, new int[][] { { 4, 2 } });
        return song;
    }

    /** Drop C: every string two semitones down and the sixth four, deeper than the
        instrument's tuners reach on their own. */
    static TGSong dropCSong()
    {
        TGSong song = newSong ("Drop C");
        addHeader (song, 4, 4, 120);
        TGTrack t = addTrack (song, "Drop C", new int[] { 62, 57, 53, 48, 43, 36 }, 0);
        beat (t, 0, 0, 4, 0, new int[][] { { 6, 0 } });
        beat (t, 0, 0, 4, 0, new int[][] { { 5, 2 } });
        beat (t, 0, 0, 4, 0, new int[][] { { 1, 0 } });
        beat (t, 0, 0, 4, 0, new int[][] { { 6, 5 }, { 3, 7 } });
        return song;
    }

    /** Eight eighths in triplet feel at 150, then a plain bar: the pairs swing as a quarter
        and an eighth of a triplet. */
    static TGSong swingSong()
    {
        TGSong song = newSong ("Swing");
        TGMeasureHeader m1 = addHeader (song, 4, 4, 150);
        m1.setTripletFeel (TGMeasureHeader.TRIPLET_FEEL_EIGHTH);
        addHeader (song, 4, 4, 150);
        TGTrack t = addTrack (song, "Guitar", new int[] { 64, 59, 55, 50, 45, 40 }, 0);
        for (int fret : new int[] { 0, 1, 3, 5, 3, 1, 0, 1 })
            beat (t, 0, 0, 8, 0, new int[][] { { 1, fret } });
        beat (t, 1, 0, 1, 0, new int[][] { { 2, 1 } });
        return song;
    }

    static void write (GTPOutputStream writer, TGSong song, String path) throws Exception
    {
        try (OutputStream out = new FileOutputStream (path))
        {
            TGSongWriterHandle handle = new TGSongWriterHandle();
            handle.setFactory (f);
            handle.setSong (song);
            handle.setOutputStream (out);
            writer.write (handle);
        }
        System.out.println (path);
    }

    /** The song as TuxGuitar's MIDI export writes it: a first track of set-up controllers,
        tempos and metres, then one track per song track, repeats played out. */
    static void writeMidi (TGSong song, String path) throws Exception
    {
        try (OutputStream out = new FileOutputStream (path))
        {
            TGSongWriterHandle handle = new TGSongWriterHandle();
            handle.setFactory (f);
            handle.setContext (new org.herac.tuxguitar.io.base.TGSongStreamContext());
            handle.setSong (song);
            handle.setOutputStream (out);
            new org.herac.tuxguitar.io.midi.MidiSongWriter().write (handle);
        }
        System.out.println (path);
    }

    /** TuxGuitar's own reading of a file, note by note (string 1 = highest, times in
        TuxGuitar ticks of 960 per quarter from the bar start). */
    static void dump (String path) throws Exception
    {
        org.herac.tuxguitar.io.gtp.GTPInputStream reader =
            path.endsWith (".gp3") ? new org.herac.tuxguitar.io.gtp.GP3InputStream (new GTPSettings())
          : path.endsWith (".gp4") ? new org.herac.tuxguitar.io.gtp.GP4InputStream (new GTPSettings())
          : new org.herac.tuxguitar.io.gtp.GP5InputStream (new GTPSettings());
        org.herac.tuxguitar.io.base.TGSongReaderHandle handle = new org.herac.tuxguitar.io.base.TGSongReaderHandle();
        handle.setFactory (f);
        handle.setInputStream (new java.io.BufferedInputStream (new java.io.FileInputStream (path)));
        reader.read (handle);
        TGSong song = handle.getSong();
        System.out.println ("# " + path);
        for (int i = 0; i < song.countMeasureHeaders(); ++i)
        {
            TGMeasureHeader h = song.getMeasureHeader (i);
            System.out.println ("bar " + (i + 1) + " " + h.getTimeSignature().getNumerator() + "/"
                                + h.getTimeSignature().getDenominator().getValue() + " tempo " + h.getTempo().getValue()
                                + (h.getTripletFeel() != TGMeasureHeader.TRIPLET_FEEL_NONE ? " triplet-feel " + h.getTripletFeel() : "")
                                + (h.isRepeatOpen() ? " repeat-start" : "") + (h.getRepeatClose() > 0 ? " repeats " + h.getRepeatClose() : ""));
        }
        for (int t = 0; t < song.countTracks(); ++t)
        {
            TGTrack track = song.getTrack (t);
            StringBuilder tuning = new StringBuilder();
            for (TGString s : track.getStrings())
                tuning.append (' ').append (s.getValue());
            System.out.println ("track \"" + track.getName() + "\" tuning" + tuning + " capo " + track.getOffset());
            for (int m = 0; m < track.countMeasures(); ++m)
                for (TGBeat b : track.getMeasure (m).getBeats())
                    for (int v = 0; v < b.countVoices(); ++v)
                    {
                        TGVoice voice = b.getVoice (v);
                        if (voice.isEmpty() || voice.countNotes() == 0)
                            continue;
                        StringBuilder line = new StringBuilder ("  bar " + (m + 1) + " voice " + v + " start "
                            + (b.getStart() - track.getMeasure (m).getStart()) + " len " + voice.getDuration().getTime());
                        if (b.isChordBeat())
                            line.append (" chord \"" + b.getChord().getName() + "\"");
                        if (b.getStroke().getDirection() != TGStroke.STROKE_NONE)
                            line.append (" stroke " + b.getStroke().getDirection() + "/" + b.getStroke().getValue());
                        for (TGNote n : voice.getNotes())
                            line.append (" s" + n.getString() + "f" + n.getValue() + (n.isTiedNote() ? " tie" : "")
                                         + (n.getEffect().isVibrato() ? " vibrato" : "")
                                         + (n.getEffect().isHarmonic() ? " harmonic " + n.getEffect().getHarmonic().getType() : ""));
                        System.out.println (line);
                    }
        }
    }

    public static void main (String[] args) throws Exception
    {
        if (args.length > 1 && args[0].equals ("--dump"))
        {
            for (int i = 1; i < args.length; ++i)
                dump (args[i]);
            return;
        }
        String dir = args[0];
        TGSong[] songs = { featureSong(), tracksSong() };
        String[] names = { "tg-features", "tg-tracks" };
        for (int i = 0; i < songs.length; ++i)
        {
            write (new GP3OutputStream (new GTPSettings()), songs[i], dir + "/" + names[i] + ".gp3");
            write (new GP4OutputStream (new GTPSettings()), songs[i], dir + "/" + names[i] + ".gp4");
            write (new GP5OutputStream (new GTPSettings()), songs[i], dir + "/" + names[i] + ".gp5");
        }
        write (new GP5OutputStream (new GTPSettings()), voicesSong(), dir + "/tg-voices.gp5");
        write (new GP5OutputStream (new GTPSettings()), twoBarVoicesSong(), dir + "/tg-voices2.gp5");
        TGSong extras = extrasSong();
        write (new GP3OutputStream (new GTPSettings()), extras, dir + "/tg-extras.gp3");
        write (new GP4OutputStream (new GTPSettings()), extras, dir + "/tg-extras.gp4");
        write (new GP5OutputStream (new GTPSettings()), extras, dir + "/tg-extras.gp5");
        writeMidi (extras, dir + "/tg-extras.mid");
        TGSong harmonics = harmonicSong();
        write (new GP3OutputStream (new GTPSettings()), harmonics, dir + "/tg-harmonics.gp3");
        write (new GP4OutputStream (new GTPSettings()), harmonics, dir + "/tg-harmonics.gp4");
        write (new GP5OutputStream (new GTPSettings()), harmonics, dir + "/tg-harmonics.gp5");
        TGSong dropC = dropCSong();
        write (new GP4OutputStream (new GTPSettings()), dropC, dir + "/tg-dropc.gp4");
        write (new GP5OutputStream (new GTPSettings()), dropC, dir + "/tg-dropc.gp5");
        write (new GP5OutputStream (new GTPSettings()), swingSong(), dir + "/tg-swing.gp5");
    }
}
