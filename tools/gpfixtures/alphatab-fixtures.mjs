// Writes the Guitar Pro 7 (.gp) test songs with alphaTab's GP7 exporter (not part of the
// build), then reads every fixture back with alphaTab's own importers and prints what it
// holds, note by note, for comparison with EXPECTED.md.
// usage: node alphatab-fixtures.mjs OUTDIR [FILE...]   (run from a folder where
// `npm install @coderline/alphatab` was done)
import * as alphaTab from '@coderline/alphatab';
import fs from 'node:fs';
import path from 'node:path';

const features = `
\\title "Features" \\tempo 100 .
\\track "Guitar"
\\staff {tabs}
\\tuning e4 b3 g3 d3 a2 e2
\\chord "C" 0 1 0 2 3 x
\\ro (3.5 2.4 0.3 1.2 0.1).4 {ch "C"} 2.3{v}.4 1.2.4 0.1.4 |
\\rc 2 0.1.8 {tu 3} 1.1.8 {tu 3} 3.1.8 {tu 3} 1.1.8 {tu 3} 0.1.8 {tu 3} 3.1.8 {tu 3} 3.2.2 |
\\ts 7 8 \\tempo 140 0.1.8 1.1.8 2.1.8 3.1.8 4.1.8 5.1.8 5.3.8 |
\\ts 4 4 \\tempo 90 -.3.4 7.4.4 3.6.2
`;

const tracks = `
\\title "Tracks" \\tempo 120 .
\\track "Bass"
\\staff {tabs}
\\tuning g2 d2 a1 e1
0.4.4 2.3.4 2.2.4 0.1.4 | 0.4.4 2.3.4 2.2.4 0.1.4
\\track "Capo"
\\staff {tabs}
\\tuning e4 b3 g3 d3 a2 e2
\\capo 2
(0.3 0.2 0.1).1 {bd} | (0.3 0.2 0.1).1 {bd}
\\track "Drop D"
\\staff {tabs}
\\tuning e4 b3 g3 d3 a2 d2
0.6.2 (5.6 5.5).2 | 0.6.2 (5.6 5.5).2
`;

const voices = `
\\title "Voices" \\tempo 120 .
\\track "Guitar"
\\staff {tabs}
\\voice 0.1.2 3.1.2
\\voice 0.5.4 2.5.4 3.5.4 2.5.4
`;

const extras = `
\\title "Extras" \\tempo 80 .
\\track "Drop D capo 3"
\\staff {tabs}
\\tuning e4 b3 g3 d3 a2 d2
\\capo 3
\\ts 3 4 \\ro 0.6.4 {d} 2.4.8 (2.3 3.2 2.1).4 {bd} |
\\rc 3 0.3.4 {tu 3} 2.3.4 {tu 3} 4.3.4 {tu 3} 5.6.4 |
\\ts 5 8 \\tempo 160 0.1.8 1.1.8 3.1.8 5.1.8 3.5.8 |
\\ts 6 8 \\tempo 60 -.5.4 {d} 0.6.8 2.6.8 3.6.8
`;

// A tempo change on the third beat of the second bar: it holds from that beat on.
const midBarTempo = `
\\title "Mid-bar tempo" \\tempo 120 .
\\track "Guitar"
\\staff {tabs}
0.1.4 1.1.4 2.1.4 3.1.4 |
0.2.4 1.2.4 2.2.4 {tempo 80} 3.2.4 |
0.3.4 2.3.4 0.3.2
`;

function dump (file)
{
    const settings = new alphaTab.Settings();
    const score = alphaTab.importer.ScoreLoader.loadScoreFromBytes (new Uint8Array (fs.readFileSync (file)), settings);
    const lines = [ `# ${path.basename (file)}: "${score.title}" tempo ${score.tempo}` ];
    score.masterBars.forEach ((mb, i) =>
    {
        const tempo = mb.tempoAutomations.map (a => a.ratioPosition ? `${a.value}@${a.ratioPosition}` : `${a.value}`).join (',');
        lines.push (`bar ${i + 1} ${mb.timeSignatureNumerator}/${mb.timeSignatureDenominator}`
                    + (mb.isRepeatStart ? ' repeat-start' : '') + (mb.repeatCount > 0 ? ` plays ${mb.repeatCount}` : '')
                    + (tempo ? ` tempo ${tempo}` : ''));
    });
    for (const track of score.tracks)
    {
        const staff = track.staves[0];
        lines.push (`track "${track.name}" tuning ${staff.tuning.join (' ')} capo ${staff.capo}`);
        for (const bar of staff.bars)
            for (const voice of bar.voices)
                for (const beat of voice.beats)
                {
                    if (beat.isEmpty) continue;
                    const notes = beat.notes.map (n => `s${n.string}f${n.fret}` + (n.isTieDestination ? ' tie' : '')
                                                        + (n.vibrato ? ' vibrato' : ''));
                    lines.push (`  bar ${bar.index + 1} voice ${voice.index} start ${beat.playbackStart} len ${beat.playbackDuration}`
                                + (beat.chordId ? ` chord "${beat.chord.name}"` : '')
                                + (beat.brushType ? ` brush ${beat.brushType}` : '')
                                + (beat.vibrato ? ' beat-vibrato' : '')
                                + (notes.length ? ' ' + notes.join (' ') : ' rest'));
                }
    }
    return lines.join ('\n');
}

const out = process.argv[2];
const extra = process.argv.slice (3);
if (extra.length === 0)
{
    fs.mkdirSync (out, { recursive: true });
    for (const [name, tex] of [ [ 'at-features.gp', features ], [ 'at-tracks.gp', tracks ], [ 'at-voices.gp', voices ], [ 'at-extras.gp', extras ], [ 'at-tempo.gp', midBarTempo ] ])
    {
        const score = alphaTab.importer.ScoreLoader.loadAlphaTex (tex);
        const bytes = new alphaTab.exporter.Gp7Exporter().export (score, null);
        fs.writeFileSync (path.join (out, name), bytes);
        console.log (`${path.join (out, name)} (${bytes.length} bytes)`);
    }
}
for (const file of extra)
    console.log (dump (file));
