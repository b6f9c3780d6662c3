// The page around the game: the loading indicator (download progress of the wasm and the
// packaged assets, then the start), the banner, the first touch that starts sound, the service
// worker that keeps the game playable offline, and the page's own gestures turned off.
(function () {
  var fill = document.getElementById('loading-fill');
  var text = document.getElementById('loading-text');
  var box = document.getElementById('loading');
  var banner = document.getElementById('banner');
  var wasmLoaded = 0, wasmTotal = 0, dataLoaded = 0, dataTotal = 0;

  function show(fraction, label) {
    var pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = pct + '%';
    box.setAttribute('aria-valuenow', String(pct));
    if (label) text.textContent = label;
  }
  function progress() {
    var total = wasmTotal + dataTotal;
    if (total > 0) show(0.95 * (wasmLoaded + dataLoaded) / total,
                        'Loading… ' + ((wasmLoaded + dataLoaded) / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB');
  }

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    // "Downloading data... (12/345)": the packaged assets.
    setStatus: function (s) {
      var m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(s || '');
      if (m) { dataLoaded = +m[1]; dataTotal = +m[3]; progress(); }
      else if (s) text.textContent = s.replace('...', '…');
    },
    // The wasm streamed with its own progress.
    instantiateWasm: function (imports, done) {
      fetch('casino.wasm', {credentials: 'same-origin'}).then(function (response) {
        if (!response.ok) throw new Error('casino.wasm: HTTP ' + response.status);
        wasmTotal = +response.headers.get('Content-Length') || 0;
        if (!response.body || !wasmTotal) return response.arrayBuffer();
        var reader = response.body.getReader(), chunks = [];
        function pump() {
          return reader.read().then(function (r) {
            if (r.done) {
              var all = new Uint8Array(wasmLoaded), at = 0;
              chunks.forEach(function (c) { all.set(c, at); at += c.length; });
              return all.buffer;
            }
            chunks.push(r.value);
            wasmLoaded += r.value.length;
            progress();
            return pump();
          });
        }
        return pump();
      }).then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports);
      }).then(function (result) {
        done(result.instance, result.module);
      }).catch(function (e) {
        Module.casinoBanner('The game could not load: ' + e.message);
      });
      return {};
    },
    onRuntimeInitialized: function () { show(0.97, 'Opening the casino…'); },
    print: function (s) { console.log(s); },
    printErr: function (s) { console.warn(s); },
    // ?scenario=URL: the page runs that script headless (the browser test's first loop).
    preRun: [function () {
      var url = new URLSearchParams(location.search).get('scenario');
      if (!url) return;
      Module.addRunDependency('casino-scenario');
      fetch(url).then(function (r) {
        if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
        return r.text();
      }).then(function (text) {
        Module.FS.writeFile('/scenario.txt', text);
      }).catch(function (e) {
        Module.casinoBanner('The scenario could not load: ' + e.message);
      }).then(function () { Module.removeRunDependency('casino-scenario'); });
    }],
    casinoScenarioDone: function (code, out, err) {
      window.casinoScenario = {code: code, out: out, err: err};
      box.classList.add('done');
    },
    casinoBanner: function (s) {
      banner.textContent = s;
      banner.hidden = false;
    },
    // The first frame is on the screen: the indicator goes.
    casinoInspect: function () {
      var ptr = Module._casino_inspect();
      var text = Module.UTF8ToString(ptr);
      Module._free(ptr);
      return JSON.parse(text);
    },
    casinoFirstFrame: function (ms) {
      show(1, '');
      box.classList.add('done');
      window.casinoLoadedMs = ms;
    }
  };

  window.casinoInspect = function () { return Module.casinoInspect(); };

  // Browsers start sound only from a gesture: the first touch, click or key makes the context.
  function unlock() {
    Module.casinoUserActed = true;
    if (!Module.casinoAudio) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      Module.casinoAudio = {ctx: new Ctx(), buffers: {}};
    }
    var a = Module.casinoAudio;
    var go = function () {
      if (a.ctx.state === 'running' && Module._casino_audio_unlocked && !a.unlocked) {
        a.unlocked = true;
        Module._casino_audio_unlocked();
        ['pointerdown', 'touchend', 'keydown'].forEach(function (t) { window.removeEventListener(t, unlock, true); });
      }
    };
    if (a.ctx.state !== 'running') a.ctx.resume().then(go, function () {}); else go();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (t) { window.addEventListener(t, unlock, true); });

  // No long-press menu, double-tap zoom or pinch on the page itself.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });
  document.addEventListener('selectstart', function (e) { e.preventDefault(); });

  window.addEventListener('error', function (e) { if (e.message) Module.casinoBanner('Error: ' + e.message); });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline play unavailable: ' + e.message); });
    });
  }
})();
