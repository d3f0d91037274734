// The page around the game (loaded before slicegame.js): the canvas, the loading line, the
// service worker, and what the game tells the page and answers it (web/src/WebPage.h):
//   Module.gameEvents        every event the game reported ({ev:'cut'|'sound'|'screen'|'scene'|...})
//   'gameevent' on window    the same, one DOM event each (event.detail)
//   Module.gameState()       the game's state (level, moves, progress, screens, objects, buttons)
//   Module.gameButtons()     the active buttons with their centres on the page (CSS pixels)
//   Module.worldToPage(x, y) a point of the play field on the page (CSS pixels)
//   Module.gamePreferences() the stored preferences, by key
//   Module.frameStats        when the first frame ended, how many ran, the time spent inside them
'use strict';
var Module = (function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // The game owns every touch on the page: nothing scrolls, zooms or opens a menu.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { if (e.cancelable) e.preventDefault(); }, { passive: false });
  });

  function pagePoint(p) {
    if (!p) return null;
    var box = canvas.getBoundingClientRect();
    return { x: box.left + p.x * box.width / canvas.width, y: box.top + p.y * box.height / canvas.height };
  }
  function ask(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    return JSON.parse(Module.UTF8ToString(Module['_' + name].apply(null, args)));
  }

  var stats = { firstFrameMs: 0, frames: 0, busyMs: 0, worstFrameMs: 0 };
  var frameStart = 0;
  var module = {
    canvas: canvas,
    gameEvents: [],
    frameStats: stats,
    print: function (text) { console.log(text); },
    // The game's log: its errors and warnings as the console's, the rest as plain lines.
    printErr: function (text) {
      if (/^error: /.test(text)) console.error(text);
      else if (/^warning: /.test(text)) console.warn(text);
      else console.log(text);
    },
    setStatus: function (text) { status.textContent = text; status.style.display = text ? 'block' : 'none'; },
    onGameOver: function () { module.setStatus('The game has ended. Reload the page to play again.'); },
    onAbort: function (what) { status.textContent = 'The game stopped: ' + what; status.style.display = 'block'; },
    preMainLoop: function () { frameStart = performance.now(); },
    postMainLoop: function () {
      var now = performance.now(), spent = now - frameStart;
      if (stats.frames === 0) { stats.firstFrameMs = now; status.style.display = 'none'; }
      else { stats.busyMs += spent; stats.worstFrameMs = Math.max(stats.worstFrameMs, spent); }
      stats.frames++;
    },
    onGameEvent: function (json) {
      var event = JSON.parse(json);
      module.gameEvents.push(event);
      if (module.gameEvents.length > 5000) module.gameEvents.splice(0, 1000);
      window.dispatchEvent(new CustomEvent('gameevent', { detail: event }));
    },
    gameState: function () { return ask('web_game_state'); },
    gameButtons: function () {
      return ask('web_game_buttons').map(function (b) { b.at = pagePoint(b.at); return b; });
    },
    gamePreferences: function () { return ask('web_game_preferences'); },
    worldToPage: function (x, y) { return pagePoint(ask('web_world_to_page', x, y)); },
    safeAreaInsets: function () {
      var style = getComputedStyle(document.getElementById('safe-area'));
      return [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft].map(parseFloat);
    },
  };
  window.addEventListener('error', function (e) { console.error('page error: ' + e.message); });
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) { console.warn('offline play unavailable: ' + err); });
    });
  }
  // Settings a page (or a test) gave before this script stay: emscripten's own Module options.
  return Object.assign(module, window.Module || {});
})();
