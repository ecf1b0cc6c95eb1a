// The page's side of the game, run by the WebAssembly module before the game starts.
//
// - Storage: the browser's IndexedDB is mounted at /data (emscripten's IDBFS) and read in before
//   the game starts, so the player record and the settings are there at start-up. One tab plays
//   at a time (a second one waits), and what could not be read is never written over. The game
//   replaces its files atomically (a new file renamed over the old one); every such rename into
//   /data writes the folder back to IndexedDB at once, so a save is in the browser's storage a
//   moment later, and a closed tab loses nothing that was saved before that moment.
// - Start-up: a loading screen with the bytes of miravel.wasm and miravel.data fetched so far;
//   the game starts (and draws its first frame) as soon as those and the saved game are read.
// - Sound: the browser decodes every file under /Resources/sounds with Web Audio at the mixer's
//   rate while the game already runs, the selected song's notes first; the game's decoder copies
//   those samples (engine/backends/web). The mix is made on the audio thread by an audio worklet
//   (miravel-audio-worklet.js); a browser without worklets plays it through a script processor.
// - On phones: full screen from the first tap, and the screen kept awake while a board runs.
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
    if (window.miravelShowStatus) window.miravelShowStatus(text);
  }
  function text(key, values) {
    return window.miravelText ? window.miravelText(key, values) : key;
  }
  var query = new URLSearchParams(window.location.search);

  // ---- the loading screen -------------------------------------------------------------------
  // Bytes of the game's two downloads: the WebAssembly (fetched here, compiled as it streams in)
  // and the resources (emscripten's file packager reports its own progress).
  var downloads = { wasm: { loaded: 0, total: 0 }, data: { loaded: 0, total: 0 } };
  page.downloads = downloads;
  page.downloadProgress = [];  // [loaded, total] each time the bar moved, for the test
  function showProgress() {
    var loaded = downloads.wasm.loaded + downloads.data.loaded;
    var total = downloads.wasm.total + downloads.data.total;
    // Both sizes known (each download's first answer carries its size), else nothing to measure.
    var known = downloads.wasm.total > 0 && downloads.data.total > 0;
    var fraction = known ? Math.min(1, loaded / total) : 0;
    var fill = document.getElementById('bar-fill');
    if (fill) fill.style.width = (100 * fraction).toFixed(1) + '%';
    var label = document.getElementById('loading-text');
    if (label && known) {
      label.textContent = fraction >= 1 ? text('starting') : text('downloaded', {
        done: (loaded / 1048576).toFixed(1), total: (total / 1048576).toFixed(1) });
    }
    if (known) page.downloadProgress.push([loaded, total]);
  }
  Module.setStatus = function (line) {
    // "Downloading data... (loaded/total)" from the file packager.
    var m = /\((\d+)\/(\d+)\)/.exec(String(line));
    if (m) {
      downloads.data.loaded = Number(m[1]);
      downloads.data.total = Number(m[2]);
      showProgress();
    }
  };
  Module.instantiateWasm = function (imports, receive) {
    fetch('miravel.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      downloads.wasm.total = Number(response.headers.get('Content-Length')) || 0;
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              controller.close();
              return;
            }
            downloads.wasm.loaded += chunk.value.byteLength;
            if (downloads.wasm.total < downloads.wasm.loaded) {
              downloads.wasm.total = downloads.wasm.loaded;
            }
            showProgress();
            controller.enqueue(chunk.value);
          });
        }
      });
      var streamed = new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming ?
        WebAssembly.instantiateStreaming(streamed, imports) :
        streamed.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    }).then(function (result) {
      receive(result.instance, result.module);
    }).catch(function (e) {
      console.warn('miravel: the game could not be downloaded: ' + e);
      page.failed = String(e);
      status(text('downloadFailed'));
    });
    return {};
  };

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
          notice(text('noStorage'));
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

  // The browser decodes the sound files a few at a time, in the order the game will need them:
  // the selected song's notes first (see firstNeeded), then the rest. A file the game asks for
  // before it is decoded waits in the game's sample cache, which copies it in the moment it is
  // (mv_web_sounds_decoded).
  var decodeQueue = [];
  var gameStarted = false;
  var decoding = new Set();
  var kDecodingAtOnce = 4;
  var decodeOrder = [];
  page.decodeOrder = decodeOrder;  // the files in the order their decoding began
  Module.miravelSounds = sounds;
  Module.miravelSoundPending = function (path) {
    return decoding.has(path) || decodeQueue.indexOf(path) >= 0 ? 1 : 0;
  };
  var allDecoded;
  var allDecodedResolve;
  allDecoded = new Promise(function (resolve) { allDecodedResolve = resolve; });
  function decodeNext() {
    while (decoding.size < kDecodingAtOnce && decodeQueue.length) {
      (function (path) {
        decoding.add(path);
        decodeOrder.push(path);
        var bytes = FS.readFile(path);
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        var done = function () {
          decoding.delete(path);
          if (gameStarted) Module._mv_web_sounds_decoded();
          decodeNext();
        };
        audioContext.decodeAudioData(copy, function (buffer) {
          var channels = [buffer.getChannelData(0)];
          if (buffer.numberOfChannels > 1) channels.push(buffer.getChannelData(1));
          sounds.set(path, { frames: buffer.length, channels: channels });
          done();
        }, done);  // a file it cannot decode: the game logs it as one it cannot play
      })(decodeQueue.shift());
    }
    if (!decoding.size && !decodeQueue.length && page.soundsDecodedAt === null) {
      page.soundsDecodedAt = performance.now();
      allDecodedResolve();
    }
  }
  function queueSounds() {
    if (!audioContext) {
      allDecodedResolve();
      return;
    }
    try {
      decodeQueue = listFiles('/Resources/sounds', []);
    } catch (e) {
      decodeQueue = [];
    }
    // The taps' and misses' effects before the other notes; the song comes first (firstNeeded).
    var effects = ['touch.m4a', 'error.m4a', 'error_piano.m4a', 'error_typewriter.m4a'];
    decodeQueue.sort(function (a, b) {
      var ea = effects.indexOf(a.split('/').pop()) >= 0, eb = effects.indexOf(b.split('/').pop()) >= 0;
      return ea === eb ? 0 : ea ? -1 : 1;
    });
  }
  // Puts the notes of the song the main page has selected at the head of the queue, in the
  // song's order (the game knows the song once it runs).
  function firstNeeded() {
    try {
      var state = JSON.parse(page.drive('state'));
      var song = state.ok && state.musicId ? JSON.parse(page.drive('song ' + state.musicId)) : null;
      if (!song || !song.ok) return;
      var wanted = [];
      song.steps.forEach(function (step) {
        step.forEach(function (name) {
          var path = '/Resources/sounds/Piano_mp3/' + name + '.ogg';
          if (wanted.indexOf(path) < 0 && decodeQueue.indexOf(path) >= 0) wanted.push(path);
        });
      });
      decodeQueue = wanted.concat(decodeQueue.filter(function (p) { return wanted.indexOf(p) < 0; }));
      page.firstNeeded = wanted;
    } catch (e) {
      console.warn('miravel: the selected song is not known yet: ' + e);
    }
  }

  // Touch to sound: a touch's time (the event's own time stamp) is kept until a sound starts in
  // the game's handler of that touch; that note's first sample is timed where it is mixed (the
  // worklet on the audio thread, or the script processor on the page's).
  var pendingTouch = null;
  var armed = null;
  function noteTouch(e) { pendingTouch = e.timeStamp; }
  window.addEventListener('touchstart', noteTouch, { capture: true, passive: true });
  window.addEventListener('mousedown', noteTouch, { capture: true, passive: true });
  function keepLatency(m) {
    if (page.latency.length > 200) page.latency.shift();
    page.latency.push(m);
  }
  // The moment a frame of the audio context leaves the graph, in performance.now() time.
  function outputTime(contextSeconds) {
    var stamp = audioContext.getOutputTimestamp ? audioContext.getOutputTimestamp() : null;
    if (!stamp || !stamp.performanceTime) return null;
    return stamp.performanceTime + (contextSeconds - stamp.contextTime) * 1000;
  }

  function resumeAudio() {
    if (audioContext && audioContext.state === 'suspended' && !page.background) {
      audioContext.resume();
    }
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });

  // The worklet is loaded while the game downloads; `?audio=script` keeps to the script
  // processor (to compare the two).
  var workletNode = null;
  var workletReady = Promise.resolve(false);
  if (audioContext && audioContext.audioWorklet && query.get('audio') !== 'script') {
    var loaded = audioContext.audioWorklet.addModule('miravel-audio-worklet.js').then(function () {
      return true;
    }, function (e) {
      console.warn('miravel: no audio worklet, the script processor plays: ' + e);
      return false;
    });
    // The game never waits long for it: a worklet that has not loaded by then is not used.
    var patience = new Promise(function (resolve) {
      setTimeout(function () { resolve(false); }, 5000);
    });
    workletReady = Promise.race([loaded, patience]);
  }
  var workletLoaded = false;
  workletReady.then(function (ok) { workletLoaded = ok; });

  var marks = new Map();
  var nextMark = 1;
  var scriptNode = null;
  function openWorklet() {
    workletNode = new AudioWorkletNode(audioContext, 'miravel-mixer', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
      processorOptions: { voiceCap: 32 }
    });
    workletNode.port.onmessage = function (e) {
      var m = e.data;
      if (m.t === 'ended') {
        for (var i = 0; i < m.ids.length; ++i) Module._mv_web_audio_ended(m.ids[i]);
      } else if (m.t === 'produced') {
        var timing = marks.get(m.mark);
        if (!timing) return;
        marks.delete(m.mark);
        // Date.now() is the one clock the audio thread shares with the page.
        timing.rendered = m.at - performance.timeOrigin - timing.touch;
        timing.reported = performance.now() - timing.touch;
        var at = outputTime(m.frame / kRate);
        if (at !== null) timing.output = at - timing.touch;
        keepLatency(timing);
      }
    };
    workletNode.connect(audioContext.destination);
  }
  function openScriptProcessor(frames) {
    scriptNode = audioContext.createScriptProcessor(frames, 0, 2);
    scriptNode.onaudioprocess = function (e) {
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
        var m = armed;
        armed = null;
        m.rendered = performance.now() - m.touch;
        var at = outputTime(e.playbackTime + first / kRate);
        if (at !== null) m.output = at - m.touch;
        keepLatency(m);
      }
    };
    scriptNode.connect(audioContext.destination);
  }

  Module.miravelAudio = {
    context: audioContext,
    // 2: the worklet mixes, 1: the script processor asks the game's mixer, 0: no sound.
    open: function (frames) {
      if (!audioContext) return 0;
      if (workletLoaded && window.AudioWorkletNode) {
        try {
          openWorklet();
          page.audioOutput = 'worklet';
          return 2;
        } catch (e) {
          console.warn('miravel: the audio worklet did not start: ' + e);
          workletNode = null;
        }
      }
      if (!audioContext.createScriptProcessor) return 0;
      openScriptProcessor(frames);
      page.audioOutput = 'script processor';
      return 1;
    },
    close: function () {
      if (workletNode) workletNode.disconnect();
      if (scriptNode) scriptNode.disconnect();
      workletNode = scriptNode = null;
      page.audioOutput = null;
    },
    // A note's samples, handed to the worklet once (transferred, not copied).
    note: function (note, channels, pcm) {
      workletNode.port.postMessage({ t: 'note', note: note, channels: channels, pcm: pcm },
                                   [pcm.buffer]);
    },
    start: function (message) {
      if (armed) {
        message.mark = nextMark++;
        marks.set(message.mark, armed);
        armed = null;
        if (marks.size > 64) marks.delete(marks.keys().next().value);
      }
      workletNode.port.postMessage(message);
    },
    post: function (message) {
      if (workletNode) workletNode.port.postMessage(message);
    },
    soundStarted: function () {
      if (pendingTouch === null) return;
      armed = { touch: pendingTouch, handled: performance.now() - pendingTouch };
      pendingTouch = null;
    },
    setBackground: function (background) {
      page.background = background;
      // Away, the screen may sleep; back, it stays on again if the board still runs.
      if (background) letScreenSleep();
      else holdAwake();
      if (!audioContext) return;
      if (background) audioContext.suspend();
      else audioContext.resume();
    },
  };
  page.audioContext = audioContext;

  // ---- frames and start-up ------------------------------------------------------------------
  Module.miravelFirstFrame = function () {
    page.firstFrameAt = performance.now();
    var loading = document.getElementById('loading');
    if (loading) loading.style.display = 'none';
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
    status(text('failed', { reason: message }));
    page.failed = message;
  };
  // A download that breaks off (the resources' loader throws from its own request) or a game
  // that aborts before its first frame would leave the loading bar standing: say what happened.
  function failedBeforeFirstFrame(message, key) {
    if (page.firstFrameAt || page.failed) return;
    page.failed = message;
    status(key === 'downloadFailed' ? text(key) : text('failed', { reason: message }));
  }
  window.addEventListener('error', function (e) {
    var message = String((e && (e.message || e.error)) || 'error');
    var download = /NetworkError|miravel\.(data|wasm)/.test(message);
    failedBeforeFirstFrame(message, download ? 'downloadFailed' : 'failed');
  });
  Module.onAbort = function (what) { failedBeforeFirstFrame(String(what), 'failed'); };

  // The page's WebGL context (for tests that take it away and give it back).
  page.webgl = function () { return Module.canvas.getContext('webgl'); };

  // ---- phones: full screen, and the screen kept awake while a board runs ---------------------
  // Full screen needs a tap (the browser's rule), so the first one asks for it; a phone that
  // started the game from its home screen is full screen already (the manifest asks for it).
  var phone = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  page.fullscreen = false;
  function fullScreenOnce() {
    window.removeEventListener('touchend', fullScreenOnce, true);
    var root = document.documentElement;
    var installed = window.matchMedia &&
      window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    if (document.fullscreenElement || installed || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      page.fullscreen = true;
    }, function (e) {
      page.fullscreenRefused = String(e);  // not allowed here: the game plays in the page
    });
  }
  if (phone && query.get('fullscreen') !== 'no') {
    window.addEventListener('touchend', fullScreenOnce, true);
  }
  document.addEventListener('fullscreenchange', function () {
    page.fullscreen = !!document.fullscreenElement;
  });

  // The game says when a board starts and stops running (web/WebWindowHost.cpp); the screen
  // stays on only meanwhile. The browser gives the lock back by itself when the page is hidden;
  // it is asked for again when the page comes back with the board still running.
  var wakeLock = null;
  var wakeLockAsked = false;
  var wantAwake = false;
  page.boardRunning = false;
  page.wakeLockHeld = false;
  function holdAwake() {
    if (!wantAwake || wakeLock || wakeLockAsked || page.background ||
        document.visibilityState !== 'visible') return;
    if (!navigator.wakeLock || !navigator.wakeLock.request) return;
    wakeLockAsked = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeLockAsked = false;
      if (!wantAwake || page.background) {
        lock.release();
        return;
      }
      wakeLock = lock;
      page.wakeLockHeld = true;
      lock.addEventListener('release', function () {
        if (wakeLock !== lock) return;
        wakeLock = null;
        page.wakeLockHeld = false;
      });
    }, function (e) {
      wakeLockAsked = false;
      page.wakeLockRefused = String(e);  // a battery saver, say: the screen may dim
    });
  }
  function letScreenSleep() {
    if (!wakeLock) return;
    var lock = wakeLock;
    wakeLock = null;
    page.wakeLockHeld = false;
    lock.release();
  }
  Module.miravelBoardRunning = function (running) {
    wantAwake = running;
    page.boardRunning = running;
    if (running) holdAwake();
    else letScreenSleep();
  };
  document.addEventListener('visibilitychange', holdAwake);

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

  // ---- exported replays ------------------------------------------------------------------
  // The result page's Export writes the run's replay into the game's folder and hands it here:
  // the file's bytes become a download under the game's own name for it. The game chose the
  // name (letters, digits, '_' and '-'); only its last part is used all the same.
  var offered = [];
  function offerFile(path, name) {
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { return false; }
    var blob = new Blob([bytes], { type: 'application/json' });
    var url = URL.createObjectURL(blob);
    var link = document.createElement('a');
    link.href = url;
    link.download = String(name || 'replay.json').replace(/[\/\\\x00-\x1f]/g, '_').slice(-120);
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    offered.push(link.download);
    // The browser has taken the bytes once the click is handled.
    setTimeout(function () { URL.revokeObjectURL(url); }, 30000);
    return true;
  }
  Module.miravelOfferFile = offerFile;
  // The names of the files offered as downloads so far (for tests).
  page.offeredFiles = function () { return offered.slice(); };

  page.drive = function (line) {
    return Module.ccall('mv_web_drive', 'string', ['string'], [String(line)]);
  };

  // Options from the address: ?seed=7&clock=1700000000 (see web/README.md).
  function argumentsFromAddress() {
    var args = [];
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
        status(text('otherTab'));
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
        status(text('otherTabReload'));
        return;
      }
      playing = true;
      start();
    }, 250);
  }

  // The game starts as soon as the saved game is read: its first frame does not wait for the
  // sounds, which decode while it runs. `?sounds=first` starts it the former way, after every
  // sound is decoded (to compare the two).
  Module.onRuntimeInitialized = function () {
    oneTabAtATime(function () {
      watchSaves();
      queueSounds();
      var soundsFirst = query.get('sounds') === 'first';
      if (soundsFirst) decodeNext();
      Promise.all([readStorage(), workletReady, soundsFirst ? allDecoded : null]).then(function () {
        gameStarted = true;
        Module.callMain(argumentsFromAddress());
        firstNeeded();
        decodeNext();
      });
    });
  };
})();
