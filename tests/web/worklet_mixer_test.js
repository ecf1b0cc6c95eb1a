// The audio worklet's mixer (web/page/miravel-audio-worklet.js) against the game's own mixer:
// mixer_reference plays a table of cases through engine/audio/Mixer and writes down the messages
// the page would send the worklet; here the worklet's mixer gets those messages before the same
// blocks and must mix the same samples. Run: node worklet_mixer_test.js PATH_TO_mixer_reference
'use strict';

const { execFileSync } = require('child_process');
const path = require('path');
const { MiravelMixer } = require(path.join(__dirname, '..', '..', 'web', 'page',
                                           'miravel-audio-worklet.js'));

const reference = JSON.parse(execFileSync(process.argv[2], { maxBuffer: 1 << 28 }).toString());
const block = reference.block;
let failures = 0;

for (const c of reference.cases) {
  const mixer = new MiravelMixer(c.voiceCap);
  for (const [note, n] of Object.entries(c.notes)) {
    mixer.command({ t: 'note', note: Number(note), channels: n.channels,
                    pcm: Int16Array.from(n.pcm) });
  }
  const left = new Float32Array(block), right = new Float32Array(block);
  const started = new Set(), ended = [];
  let worst = 0, where = -1;
  c.blocks.forEach((messages, b) => {
    for (const m of messages) {
      if (m.t === 'start') started.add(m.id);
      if (!mixer.command(m)) throw new Error(c.name + ': the worklet does not know ' + m.t);
    }
    mixer.render(left, right, block);
    ended.push(...mixer.ended);
    mixer.ended = [];
    for (let i = 0; i < block; ++i) {
      const at = (b * block + i) * 2;
      for (const [got, want] of [[left[i], c.output[at]], [right[i], c.output[at + 1]]]) {
        const off = Math.abs(got - want);
        if (!(off <= worst)) {
          worst = off;
          where = at;
        }
      }
    }
  });
  // The soft clip's tanh is the one rounding the two languages do differently.
  const ok = worst < 2e-6;
  const twice = ended.filter((id, i) => ended.indexOf(id) !== i);
  const strangers = ended.filter((id) => !started.has(id));
  console.log((ok ? 'ok   ' : 'FAIL ') + c.name + ' (largest difference ' + worst.toExponential(2) +
              (ok ? '' : ' at sample ' + where) + ')');
  if (!ok) failures++;
  if (twice.length || strangers.length) {
    console.log('FAIL ' + c.name + ': voices reported ended twice ' + JSON.stringify(twice) +
                ' or never started ' + JSON.stringify(strangers));
    failures++;
  }
}
process.exit(failures ? 1 : 0);
