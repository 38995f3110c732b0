// The page around the game's module: one game per browser profile (a second tab says the game is
// open elsewhere), the save folder on IndexedDB (read before the game starts, written after each
// committed save), the score server's address from the page's address (?server=http://host:port/,
// taken only for the page's own origin or one index.html lists, since every post carries the
// install's key;
// ?autopilot=1 lets the bot play), sound started by the first tap, and window.ferrolane, the hooks
// tests read.
(function () {
  'use strict';

  var SAVE_DIR = '/save';
  var NOT_KEPT = 'This browser does not keep the game\'s progress (its storage is off or full).';
  var statusBox = document.getElementById('status');
  var canvas = document.getElementById('canvas');

  function say(text) {
    statusBox.textContent = text || '';
    statusBox.hidden = !text;
  }

  // A notice over the game for a few seconds (the game goes on beneath it).
  var noticeTimer = 0;
  function notice(text) {
    say(text);
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { if (statusBox.textContent === text) say(''); }, 6000);
  }

  // What tests and tools read. `saves` counts the copies of the save folder that reached IndexedDB.
  var api = window.ferrolane = {
    started: false,
    openElsewhere: false,
    saves: 0,
    saveError: '',
    failed: '',
    // A condition the game registered for its input scripts: true, false, or null (no such name).
    check: function (name) {
      if (!api.started) return null;
      var v = Module.ccall('fl_page_check', 'number', ['string'], [name]);
      return v < 0 ? null : v === 1;
    },
    // Where the UI object of that name is, in CSS pixels from the page's top-left corner, or null.
    target: function (name) {
      if (!api.started) return null;
      var xy = Module._malloc(8);
      try {
        if (!Module.ccall('fl_page_target', 'number', ['string', 'number'], [name, xy])) return null;
        var x = HEAPF32[xy >> 2], y = HEAPF32[(xy >> 2) + 1];
        var box = canvas.getBoundingClientRect();
        return { x: box.left + x * box.width / canvas.width, y: box.top + (canvas.height - y) * box.height / canvas.height };
      } finally {
        Module._free(xy);
      }
    },
    // The text the object at that path shows ("" when it is not on screen).
    text: function (path) {
      return api.started ? Module.ccall('fl_page_text', 'string', ['string'], [path]) : null;
    },
    // The run statistics (as --stats writes them): frames, scene, the game's registry with the score.
    stats: function () {
      return api.started ? JSON.parse(Module.UTF8ToString(Module._fl_page_stats())) : null;
    },
    audioState: function () {
      var ctx = audioContexts();
      return ctx.length ? ctx[0].state : 'none';
    },
  };

  // Copies the save folder to IndexedDB, one copy at a time; a save while one runs is copied after it.
  var syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        if (!api.saveError) notice(NOT_KEPT);
        api.saveError = String(err);
        console.warn('ferrolane: the save could not be written to the browser\'s storage: ' + err);
      } else {
        api.saves++;
      }
      if (again) { again = false; persist(); }
    });
  }

  function mountSave() {
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    addRunDependency('ferrolane-save');
    FS.syncfs(true, function (err) {
      if (err) {
        // The game starts all the same; its save stays in this page until storage works again.
        api.saveError = String(err);
        console.warn('ferrolane: the save could not be read from the browser\'s storage: ' + err);
      }
      removeRunDependency('ferrolane-save');
    });
  }

  // Browsers start sound only from the player's gesture: every tap, click or key until it runs.
  function audioContexts() {
    var out = [];
    if (typeof AL !== 'undefined' && AL.contexts)
      for (var id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) out.push(AL.contexts[id].audioCtx);
    return out;
  }
  function resumeAudio() {
    audioContexts().forEach(function (ctx) { if (ctx.state !== 'running') ctx.resume(); });
  }
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });

  // The score server a link names, if the page may send the install's key there: its own origin or
  // one the page's operator lists; anything else is left out (the game then runs without one).
  function allowedServer(named) {
    if (!named) return null;
    var url;
    try { url = new URL(named, location.href); } catch (e) { url = null; }
    if (!url || (url.protocol !== 'http:' && url.protocol !== 'https:')) {
      console.warn('ferrolane: the score server ' + named + ' is not an http(s) address; running without one');
      return null;
    }
    var meta = document.querySelector('meta[name="ferrolane-servers"]');
    var listed = meta ? meta.content.split(/\s+/).filter(Boolean) : [];
    if (url.origin === location.origin || listed.indexOf(url.origin) >= 0) return url.href;
    console.warn('ferrolane: the score server ' + url.origin + ' is not this page\'s own nor listed; running without one');
    return null;
  }

  function start() {
    var params = new URLSearchParams(location.search);
    var args = ['--content-dir', '/content', '--data-dir', SAVE_DIR];
    var server = allowedServer(params.get('server'));
    if (server) args.push('--server', server);
    if (params.get('autopilot') === '1') args.push('--autopilot');  // the bot plays (benchmarks, demos)
    window.Module = {
      arguments: args,
      canvas: canvas,
      preRun: [mountSave],
      flPersist: persist,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      setStatus: function (text) { if (!api.started) say(text ? 'Loading…' : ''); },
      onRuntimeInitialized: function () {
        api.started = true;
        say('');
        if (api.saveError) notice(NOT_KEPT);
      },
      onAbort: function (what) {
        api.failed = String(what);
        say('The game has stopped: ' + what + '. Reload the page to start it again.');
      },
    };
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && api.started) persist();
    });
    var script = document.createElement('script');
    script.src = 'ferrolane.js';
    script.onerror = function () { say('The game could not be loaded. Check the connection and reload the page.'); };
    document.body.appendChild(script);
  }

  // One game per save: a second tab (or window) of this page waits while the first is open.
  function openElsewhere() {
    api.openElsewhere = true;
    say('Ferrolane is already open in another tab or window. Close it there, then reload this page.');
  }
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('ferrolane-save', { ifAvailable: true }, function (lock) {
      if (!lock) return openElsewhere();
      start();
      return new Promise(function () {});  // held for the page's life
    });
  } else if (typeof BroadcastChannel !== 'undefined') {
    // Without the lock API (a page not served over https or from this machine): ask the other
    // tabs, and answer them once this one plays.
    var channel = new BroadcastChannel('ferrolane-save');
    var answered = false, playing = false;
    channel.onmessage = function (e) {
      if (e.data === 'open?' && playing) channel.postMessage('open');
      if (e.data === 'open') answered = true;
    };
    channel.postMessage('open?');
    setTimeout(function () {
      if (answered) return openElsewhere();
      playing = true;
      start();
    }, 300);
  } else {
    start();
  }
})();
