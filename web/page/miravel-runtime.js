// The page's side of the game, run by the WebAssembly module before the game starts.
//
// - Storage: the browser's IndexedDB is mounted at /data (emscripten's IDBFS) and read in before
//   the game starts, so the player record and the settings are there at start-up. One tab plays
//   at a time (a second one waits), and what could not be read is never written over. The game
//   replaces its files atomically (a new file renamed over the old one); every such rename into
//   /data writes the folder back to IndexedDB at once, so a save is in the browser's storage a
//   moment later, and a closed tab loses nothing that was saved before that moment.
// - Sound: the browser decodes every file under /Resources/sounds with Web Audio at the mixer's
//   rate before the game starts; the game's decoder copies those samples (engine/backends/web).
//   The mix plays through a processing node of the audio graph.
// - window.miravel: the page's functions for people and programs (see web/README.md).
var miravelPage = (window.miravel = window.miravel || {});

(function () {
  var page = miravelPage;
  var kRate = 48000; // the engine's mixer rate
  var kStorage = '/data';
  var sounds = new Map();
  var audioContext = null;
  try {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (AC) audioContext = new AC({ sampleRate: kRate, latencyHint: 'interactive' });
  } catch (e) {
    console.warn('miravel: no Web Audio: ' + e);
  }
  if (audioContext && audioContext.sampleRate !== kRate) {
    // The mixer runs at its own rate; another rate would play every note off pitch.
    console.warn('miravel: the browser plays sound at ' + audioContext.sampleRate + ' Hz only');
    audioContext = null;
  }

  page.syncs = 0;           // completed writes of /data to IndexedDB
  page.syncErrors = 0;
  page.syncMs = [];         // how long each write-back took
  page.latency = [];        // touches timed to their note's first sample
  page.firstFrameAt = null; // performance.now() when the first frame was drawn
  page.soundsDecodedAt = null;
  var frameCosts = [];
  var readyResolve;
  page.ready = new Promise(function (resolve) { readyResolve = resolve; });

  // A lasting line under the game, for what the player must know.
  function notice(text) {
    var el = document.getElementById('notice');
    if (el) {
      el.textContent = text;
      el.style.display = 'block';
    }
  }

  function status(text) {
    var el = document.getElementById('status');
    if (el) {
      el.textContent = text;
      el.style.display = text ? 'block' : 'none';
    }
  }

  Module.canvas = document.getElementById('canvas');
  Module.noInitialRun = true;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.log(text); };

  // ---- storage ------------------------------------------------------------------------------
  var syncing = false;
  var syncAgain = false;
  var syncWaiters = [];
  var failuresInARow = 0;
  function persist() {
    // What could not be read is never written over: the game runs on, but a record it could not
    // load must not be replaced by a fresh one.
    if (!page.storageReadable) {
      var refused = syncWaiters;
      syncWaiters = [];
      refused.forEach(function (w) { w(false); });
      return;
    }
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    var began = performance.now();
    FS.syncfs(false, function (err) {
      syncing = false;
      if (page.syncMs.length >= 100) page.syncMs.shift();
      page.syncMs.push(performance.now() - began);
      if (err) {
        // A save that lands while a write-back runs can take a file from under it (the temporary
        // file is renamed away); the write-back is simply run again, and again after a moment if
        // nothing else asks for one.
        page.syncErrors++;
        failuresInARow++;
        if (!syncAgain && failuresInARow <= 20) {
          setTimeout(persist, failuresInARow < 5 ? 50 : 1000);
          return;
        }
        if (failuresInARow > 20) console.warn('miravel: the browser storage refuses writes: ' + err);
      } else {
        page.syncs++;
        failuresInARow = 0;
      }
      if (syncAgain) {
        syncAgain = false;
        persist();
        return;
      }
      var waiters = syncWaiters;
      syncWaiters = [];
      waiters.forEach(function (w) { w(!err); });
    });
  }
  page.flush = function () {
    return new Promise(function (resolve) {
      syncWaiters.push(resolve);
      persist();
    });
  };

  function mountStorage() {
    FS.mkdir(kStorage);
    FS.mount(IDBFS, {}, kStorage);
  }
  if (!Module.preRun) Module.preRun = [];
  Module.preRun.push(mountStorage);

  // Reads IndexedDB into /data; only once this tab holds the game (see oneTabAtATime), so it
  // sees everything another tab saved before it closed.
  function readStorage() {
    return new Promise(function (resolve) {
      FS.syncfs(true, function (err) {
        if (err) {
          console.warn('miravel: the browser storage could not be read: ' + err);
          notice('Saved games cannot be read in this browser now, so this session will not be ' +
                 'saved. Your saved game is left as it was.');
        }
        page.storageReadable = !err;
        resolve();
      });
    });
  }

  function watchSaves() {
    var rename = FS.rename;
    FS.rename = function (from, to) {
      var result = rename.apply(FS, arguments);
      if (String(to).indexOf(kStorage + '/') === 0) persist();
      return result;
    };
    // A tab going away writes whatever is still pending.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') persist();
    });
    window.addEventListener('pagehide', persist);
  }

  // What IndexedDB itself holds for a file in /data (not the in-memory copy): text or null.
  page.storedFile = function (name) {
    return new Promise(function (resolve, reject) {
      var open = indexedDB.open(kStorage);
      open.onerror = function () { reject(open.error); };
      open.onsuccess = function () {
        var db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          resolve(null);
          return;
        }
        var get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
          .get(kStorage + '/' + name);
        get.onerror = function () { db.close(); reject(get.error); };
        get.onsuccess = function () {
          db.close();
          var entry = get.result;
          resolve(entry && entry.contents ? new TextDecoder().decode(entry.contents) : null);
        };
      };
    });
  };

  // ---- sound --------------------------------------------------------------------------------
  function listFiles(dir, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) listFiles(path, out);
      else out.push(path);
    });
    return out;
  }

  function decodeSounds() {
    if (!audioContext) return Promise.resolve();
    var files;
    try {
      files = listFiles('/Resources/sounds', []);
    } catch (e) {
      return Promise.resolve();
    }
    return Promise.all(files.map(function (path) {
      var bytes = FS.readFile(path);
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      return new Promise(function (resolve) {
        audioContext.decodeAudioData(copy, function (buffer) {
          var channels = [buffer.getChannelData(0)];
          if (buffer.numberOfChannels > 1) channels.push(buffer.getChannelData(1));
          sounds.set(path, { frames: buffer.length, channels: channels });
          resolve();
        }, function () {
          resolve(); // the game logs the file as one it cannot play
        });
      });
    })).then(function () { page.soundsDecodedAt = performance.now(); });
  }
  Module.miravelSounds = sounds;

  // Touch to sound: a touch's time (the event's own time stamp) is kept until a sound starts in
  // the game's handler of that touch; the next block the graph asks for carries the note's first
  // sample, and the block's playback time says when it leaves the graph.
  var pendingTouch = null;
  var armed = null;
  function noteTouch(e) { pendingTouch = e.timeStamp; }
  window.addEventListener('touchstart', noteTouch, { capture: true, passive: true });
  window.addEventListener('mousedown', noteTouch, { capture: true, passive: true });

  function resumeAudio() {
    if (audioContext && audioContext.state === 'suspended' && !page.background) {
      audioContext.resume();
    }
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });

  var node = null;
  Module.miravelAudio = {
    open: function (frames) {
      if (!audioContext || !audioContext.createScriptProcessor) return 0;
      node = audioContext.createScriptProcessor(frames, 0, 2);
      node.onaudioprocess = function (e) {
        var ptr = Module._mv_web_audio_render(frames) >> 2;
        var left = e.outputBuffer.getChannelData(0);
        var right = e.outputBuffer.getChannelData(1);
        var first = -1;
        for (var i = 0; i < frames; ++i) {
          left[i] = HEAPF32[ptr + 2 * i];
          right[i] = HEAPF32[ptr + 2 * i + 1];
          if (first < 0 && armed && (left[i] !== 0 || right[i] !== 0)) first = i;
        }
        if (armed && first >= 0) {
          var now = performance.now();
          var m = armed;
          armed = null;
          m.rendered = now - m.touch;
          var stamp = audioContext.getOutputTimestamp ? audioContext.getOutputTimestamp() : null;
          if (stamp && stamp.performanceTime) {
            var at = stamp.performanceTime +
              (e.playbackTime + first / kRate - stamp.contextTime) * 1000;
            m.output = at - m.touch;
          }
          if (page.latency.length > 200) page.latency.shift();
          page.latency.push(m);
        }
      };
      node.connect(audioContext.destination);
      return 1;
    },
    close: function () {
      if (node) node.disconnect();
      node = null;
    },
    soundStarted: function () {
      if (pendingTouch === null) return;
      armed = { touch: pendingTouch, handled: performance.now() - pendingTouch };
      pendingTouch = null;
    },
    setBackground: function (background) {
      page.background = background;
      if (!audioContext) return;
      if (background) audioContext.suspend();
      else audioContext.resume();
    },
  };
  page.audioContext = audioContext;

  // ---- frames and start-up ------------------------------------------------------------------
  Module.miravelFirstFrame = function () {
    page.firstFrameAt = performance.now();
    status('');
    readyResolve(page.firstFrameAt);
  };
  var frameTimes = [];
  Module.miravelFrameCost = function (ms) {
    if (frameCosts.length >= 3600) {
      frameCosts.shift();
      frameTimes.shift();
    }
    frameCosts.push(ms);
    frameTimes.push(performance.now());
  };
  // The last `count` frames' costs (ms of tick and drawing on the page's thread).
  page.frameCosts = function (count) { return frameCosts.slice(-(count || frameCosts.length)); };
  // The times between the last `count` drawn frames (ms).
  page.frameIntervals = function (count) {
    var t = frameTimes.slice(-((count || frameTimes.length) + 1));
    var out = [];
    for (var i = 1; i < t.length; ++i) out.push(t[i] - t[i - 1]);
    return out;
  };
  Module.miravelFailed = function (message) {
    status('The game could not start: ' + message);
    page.failed = message;
  };

  // The page's WebGL context (for tests that take it away and give it back).
  page.webgl = function () { return Module.canvas.getContext('webgl'); };

  // ---- the player's own songs ---------------------------------------------------------------
  // A MIDI file picked with the songs page's import row, or dropped anywhere on the page, is
  // written into the game's memory under its own name (the title when the file has none) and
  // imported there; the game says on screen what came of it.
  function importFile(file) {
    if (!file) return;
    var reader = new FileReader();
    reader.onload = function () {
      var dir = '/tmp/import';
      try { FS.mkdir(dir); } catch (e) { /* there already */ }
      // Only the name's last part, without anything that could make it a path of its own.
      var name = String(file.name || 'song.mid').replace(/[\/\\\x00-\x1f]/g, '_').slice(-120);
      if (name === '.' || name === '..' || !name) name = 'song.mid';
      var path = dir + '/' + name;
      FS.writeFile(path, new Uint8Array(reader.result));
      try {
        Module.ccall('mv_web_import', null, ['string'], [path]);
      } finally {
        FS.unlink(path);
      }
    };
    reader.readAsArrayBuffer(file);
  }
  var picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = '.mid,.midi,.kar,audio/midi,audio/x-midi';
  picker.style.display = 'none';
  picker.addEventListener('change', function () {
    importFile(picker.files && picker.files[0]);
    picker.value = '';
  });
  document.addEventListener('DOMContentLoaded', function () { document.body.appendChild(picker); });
  if (document.body) document.body.appendChild(picker);
  // The row's tap arrives a moment before the next frame runs the game; the page still holds
  // the tap's user activation then, which a file picker needs.
  Module.miravelPickSong = function () { picker.click(); };
  page.importFile = importFile;
  window.addEventListener('dragover', function (e) { e.preventDefault(); });
  window.addEventListener('drop', function (e) {
    e.preventDefault();
    var files = e.dataTransfer && e.dataTransfer.files;
    if (files && files.length) importFile(files[0]);
  });

  page.drive = function (line) {
    return Module.ccall('mv_web_drive', 'string', ['string'], [String(line)]);
  };

  // Options from the address: ?seed=7&clock=1700000000 (see web/README.md).
  function argumentsFromAddress() {
    var args = [];
    var query = new URLSearchParams(window.location.search);
    ['seed', 'clock'].forEach(function (name) {
      var value = query.get(name);
      if (value !== null && /^-?[0-9]+$/.test(value)) args.push('--' + name, value);
    });
    return args;
  }

  // One tab at a time: each tab keeps its own copy of the record in memory and writes it back
  // whole, so a second tab would write its older copy over the first one's progress. The first
  // tab holds a lock for as long as it is open; a later tab waits and says why, and starts once
  // the other is closed. Where the browser has no locks (a page not served from a secure
  // address), tabs ask each other over a broadcast channel instead.
  function oneTabAtATime(start) {
    if (navigator.locks && navigator.locks.request) {
      var waiting = setTimeout(function () {
        page.waitingForOtherTab = true;
        status('Miravel is open in another tab. Close it to play here.');
      }, 200);
      navigator.locks.request('miravel-game', function () {
        clearTimeout(waiting);
        page.waitingForOtherTab = false;
        start();
        return new Promise(function () {}); // held until the tab goes away
      });
      return;
    }
    if (!window.BroadcastChannel) {
      start();
      return;
    }
    var channel = new BroadcastChannel('miravel-game');
    var playing = false;
    var answered = false;
    channel.onmessage = function (e) {
      if (e.data === 'anyone?' && playing) channel.postMessage('playing');
      if (e.data === 'playing') answered = true;
    };
    channel.postMessage('anyone?');
    setTimeout(function () {
      if (answered) {
        page.waitingForOtherTab = true;
        status('Miravel is open in another tab. Close it and reload this page to play here.');
        return;
      }
      playing = true;
      start();
    }, 250);
  }

  Module.onRuntimeInitialized = function () {
    oneTabAtATime(function () {
      watchSaves();
      status('Loading sounds…');
      Promise.all([readStorage(), decodeSounds()]).then(function () {
        status('');
        Module.callMain(argumentsFromAddress());
      });
    });
  };
})();
