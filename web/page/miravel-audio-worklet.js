// The game's mixer on the browser's audio thread: an AudioWorkletProcessor that mixes the notes
// itself, 128 frames at a time, so nothing the page does (a long frame, a layout, a garbage
// collection) can make the sound late or make it stutter.
//
// A page served without cross-origin isolation has no shared memory, so the game's own mixer (in
// the page's WebAssembly) cannot be read from here. Instead this file mixes by the same rules as
// engine/audio/Mixer.cpp (voice cap, spare slots for fading voices, the oldest voice giving way,
// linear interpolation, pan, gain, group gains, headroom and the soft clip); the test
// web_worklet_mixer holds the two to the same output. The page hands each decoded note over once
// (its 16-bit samples, transferred, not copied), and each tap is one small message that starts
// its voice in the next quantum.
//
// Messages from the page: {t:'note', note, channels, pcm: Int16Array} | {t:'forget', note} |
// {t:'start', id, note, pitch, pan, gain, loop, group, mark?} | {t:'stop', id} |
// {t:'stopGroup', group} | {t:'stopAll'} | {t:'gain', id, gain} | {t:'groupGain', group, gain}.
// To the page: {t:'ended', ids: [...]} and, for a start that carried a mark, {t:'produced',
// mark, at: Date.now() when its first sample was mixed, frame: that sample's frame}.
'use strict';

var kHeadroom = 0.5;
var kSoftClipKnee = 0.75;
var kReleaseFrames = 128;
var kReleaseSlots = 8;
var kGroups = 2;

function softClip(x) {
  var a = Math.abs(x);
  if (a <= kSoftClipKnee) return x;
  var room = 1 - kSoftClipKnee;
  var bent = kSoftClipKnee + room * Math.tanh((a - kSoftClipKnee) / room);
  return x < 0 ? -bent : bent;
}

function MiravelMixer(voiceCap) {
  this.voiceCap = Math.max(1, voiceCap || 32);
  this.notes = new Map();
  this.voices = [];
  for (var i = 0; i < this.voiceCap + kReleaseSlots; ++i) this.voices.push({ active: false });
  this.groupGain = new Float32Array(kGroups).fill(1);
  this.counter = 0;
  this.ended = [];    // ids of voices that ended, for the page
  this.produced = []; // [mark, frame offset in the block] of marked voices that sounded
}

MiravelMixer.prototype.finish = function (v) {
  v.active = false;
  v.note = null;
  this.ended.push(v.id);
};

MiravelMixer.prototype.release = function (v) {
  if (v.active && v.fadeLeft === 0) v.fadeLeft = kReleaseFrames;
};

MiravelMixer.prototype.start = function (m) {
  var note = this.notes.get(m.note);
  if (!note || note.frames === 0) {
    this.ended.push(m.id); // nothing to play: the page lets go of it at once
    return;
  }
  var oldest = null, slot = null, nearlyDone = null, sounding = 0;
  for (var i = 0; i < this.voices.length; ++i) {
    var v = this.voices[i];
    if (!v.active) {
      if (!slot) slot = v;
    } else if (v.fadeLeft === 0) {
      ++sounding;
      if (!oldest || v.age < oldest.age) oldest = v;
    } else if (!nearlyDone || v.fadeLeft < nearlyDone.fadeLeft) {
      nearlyDone = v;
    }
  }
  if (sounding >= this.voiceCap && oldest) this.release(oldest);
  if (!slot) {
    slot = nearlyDone || oldest;
    this.finish(slot);
  }
  // Math.fround: the game's mixer holds these as 32-bit floats.
  var pan = Math.fround(m.pan);
  slot.active = true;
  slot.id = m.id;
  slot.note = note;
  slot.position = 0;
  slot.pitch = Math.fround(m.pitch);
  slot.left = Math.fround(Math.min(1, Math.fround(1 - pan)));
  slot.right = Math.fround(Math.min(1, Math.fround(1 + pan)));
  slot.gain = Math.fround(m.gain);
  slot.loop = !!m.loop;
  slot.group = Math.min(kGroups - 1, Math.max(0, m.group | 0));
  slot.age = ++this.counter;
  slot.fadeLeft = 0;
  slot.mark = m.mark === undefined ? null : m.mark;
};

// One message from the page; returns false for one it does not know.
MiravelMixer.prototype.command = function (m) {
  var i, v;
  switch (m.t) {
    case 'note':
      this.notes.set(m.note, { channels: m.channels === 2 ? 2 : 1, pcm: m.pcm,
                               frames: Math.floor(m.pcm.length / (m.channels === 2 ? 2 : 1)) });
      return true;
    case 'forget':
      this.notes.delete(m.note); // voices still playing it keep their own reference
      return true;
    case 'start':
      this.start(m);
      return true;
    case 'stop':
    case 'gain':
      for (i = 0; i < this.voices.length; ++i) {
        v = this.voices[i];
        if (v.active && v.id === m.id) {
          if (m.t === 'stop') this.release(v);
          else v.gain = Math.fround(m.gain);
        }
      }
      return true;
    case 'stopGroup':
    case 'stopAll':
      for (i = 0; i < this.voices.length; ++i) {
        v = this.voices[i];
        if (v.active && (m.t === 'stopAll' || v.group === m.group)) this.release(v);
      }
      return true;
    case 'groupGain':
      if (m.group >= 0 && m.group < kGroups) this.groupGain[m.group] = m.gain;
      return true;
  }
  return false;
};

// Mixes `frames` frames into two channels (overwritten).
MiravelMixer.prototype.render = function (left, right, frames) {
  left.fill(0, 0, frames);
  right.fill(0, 0, frames);
  var kScale = 1 / 32768;
  for (var n = 0; n < this.voices.length; ++n) {
    var v = this.voices[n];
    if (!v.active) continue;
    var note = v.note, pcm = note.pcm, length = note.frames, stereo = note.channels === 2;
    var g = Math.fround(Math.fround(Math.fround(Math.fround(v.gain * this.groupGain[v.group]) *
                                                kHeadroom) * kScale));
    var gl = Math.fround(g * v.left), gr = Math.fround(g * v.right);
    var pos = v.position, ended = false, first = -1;
    for (var i = 0; i < frames; ++i) {
      var i0 = Math.floor(pos), i1 = i0 + 1;
      var t = Math.fround(pos - i0);
      var haveNext = i1 < length;
      if (!haveNext && v.loop) {
        i1 = 0;
        haveNext = true;
      }
      var l, r;
      if (stereo) {
        var l0 = pcm[i0 * 2], r0 = pcm[i0 * 2 + 1];
        var l1 = haveNext ? pcm[i1 * 2] : 0, r1 = haveNext ? pcm[i1 * 2 + 1] : 0;
        l = Math.fround(l0 + Math.fround(Math.fround(l1 - l0) * t));
        r = Math.fround(r0 + Math.fround(Math.fround(r1 - r0) * t));
      } else {
        var s0 = pcm[i0], s1 = haveNext ? pcm[i1] : 0;
        l = r = Math.fround(s0 + Math.fround(Math.fround(s1 - s0) * t));
      }
      var releasing = v.fadeLeft > 0;
      var fade = releasing ? Math.fround(v.fadeLeft-- / kReleaseFrames) : 1;
      var outL = Math.fround(Math.fround(l * gl) * fade);
      var outR = Math.fround(Math.fround(r * gr) * fade);
      if (first < 0 && (outL !== 0 || outR !== 0)) first = i;
      left[i] += outL;
      right[i] += outR;
      pos += v.pitch;
      if (pos >= length) {
        if (!v.loop) {
          ended = true;
          break;
        }
        pos = pos % length;
      }
      if (releasing && v.fadeLeft === 0) {
        ended = true;
        break;
      }
    }
    if (v.mark !== null && first >= 0) {
      this.produced.push([v.mark, first]);
      v.mark = null;
    }
    if (ended) this.finish(v);
    else v.position = pos;
  }
  for (var k = 0; k < frames; ++k) {
    left[k] = softClip(left[k]);
    right[k] = softClip(right[k]);
  }
};

if (typeof registerProcessor === 'function') {
  class MiravelProcessor extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.mixer = new MiravelMixer(options && options.processorOptions &&
                                    options.processorOptions.voiceCap);
      var mixer = this.mixer;
      this.port.onmessage = function (e) {
        var list = Array.isArray(e.data) ? e.data : [e.data];
        for (var i = 0; i < list.length; ++i) mixer.command(list[i]);
      };
    }

    process(inputs, outputs) {
      var out = outputs[0];
      var left = out[0];
      var right = out.length > 1 ? out[1] : new Float32Array(left.length);
      var m = this.mixer;
      m.render(left, right, left.length);
      if (m.produced.length) {
        var at = Date.now();
        for (var i = 0; i < m.produced.length; ++i) {
          this.port.postMessage({ t: 'produced', mark: m.produced[i][0], at: at,
                                  frame: currentFrame + m.produced[i][1] });
        }
        m.produced.length = 0;
      }
      if (m.ended.length) {
        this.port.postMessage({ t: 'ended', ids: m.ended });
        m.ended = [];
      }
      return true;
    }
  }
  registerProcessor('miravel-mixer', MiravelProcessor);
} else if (typeof module === 'object' && module.exports) {
  module.exports = { MiravelMixer: MiravelMixer, softClip: softClip };
}
