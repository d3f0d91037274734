// The web build in a real browser (scripts/web-test): Debian's chromium as a phone, driven with
// touches, reading what the game reports. SITE names the built site (build/web/site); SHOTS the
// folder for the screenshots.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Serve } from '../serve.mjs';
import * as B from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const site = resolve(process.env.SITE || join(root, 'build/web/site'));
const shots = resolve(process.env.SHOTS || join(root, 'build/web/test-shots'));
mkdirSync(shots, { recursive: true });
const level1 = JSON.parse(readFileSync(join(root, 'assets/levels/regular/01.json'), 'utf8'));
const savesFolder = '/libsdl/SliceGame/SliceBlend';

let server, url;
before(async () => {
  server = await Serve(site);
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(() => server?.close());

// Runs `body` with a fresh browser that is closed afterwards, whatever happens.
async function WithBrowser(body, profile) {
  const browser = await B.Launch(profile);
  try { return await body(browser); } finally { await browser.close(); }
}

// The one item of level 1, where the page shows it.
async function ItemOnPage(page) {
  const state = await B.State(page);
  assert.equal(state.objects.length, 1, 'level 1 starts with one item');
  const item = state.objects[0];
  return { item, top: await B.WorldToPage(page, item.x, item.y + 2.2), bottom: await B.WorldToPage(page, item.x, item.y - 2.2),
           left: await B.WorldToPage(page, item.x - 2.5, item.y), right: await B.WorldToPage(page, item.x + 2.5, item.y) };
}

// The play field settles (the preloader, the item dropping onto its pedestal) before a stroke.
async function OpenLevel1(browser, device = B.Phone) {
  const page = await B.OpenGame(browser, url, device);
  await B.WaitGame(page, 1.5);
  return page;
}

const StrokeCuts = e => e.ev === 'cut' && e.source === 'stroke';

describe('loading', () => {
  for (const [name, device] of [['phone 390x844 at 3x', B.Phone], ['540x960', B.Tablet540]]) {
    test(`the page loads on a ${name} with no console error and no request off this machine`, () => WithBrowser(async browser => {
      const page = await OpenLevel1(browser, device);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight,
                 scrollable: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth };
      });
      // The canvas fills the screen at the device's pixel density.
      assert.deepEqual([canvas.cssWidth, canvas.cssHeight], [device.width, device.height]);
      assert.deepEqual([canvas.width, canvas.height], [device.width * device.deviceScaleFactor, device.height * device.deviceScaleFactor]);
      assert.equal(canvas.scrollable, false);
      const state = await B.State(page);
      assert.equal(state.level, 1);
      assert.deepEqual(state.screens, ['GamePlay']);
      await page.screenshot({ path: join(shots, `level1-${device.width}x${device.height}.png`) });
      assert.deepEqual(page.consoleErrors, []);
      assert.deepEqual(page.offMachine, []);
    }));
  }
});

describe('tall screens', () => {
  // The field (a chapter's background, the side walls), not the dark bars of a letterbox.
  const field = px => px.some(v => v > 60);
  for (const [name, insets] of [['with no notch', { top: 0, bottom: 0 }], ['with a notch and a home bar', { top: 47, bottom: 34 }]]) {
    test(`a 19.5:9 phone ${name} is filled to its edges, the HUD at the top clear of the notch`, () => WithBrowser(async browser => {
      const page = await B.OpenGame(browser, url, B.Phone, { insets });
      await B.WaitGame(page, 1.5);
      const shot = await page.screenshot({ path: join(shots, `tall-${insets.top ? 'notch' : 'plain'}.png`) });
      const png = B.DecodePng(shot);
      // No bars: the field along the screen's top edge, edge to edge.
      for (const x of [0, png.width >> 1, png.width - 1]) assert.ok(field(png.at(x, 0)), `top row at ${x}: ${png.at(x, 0)}`);
      // Under a home bar the field goes on (no bar either).
      if (insets.bottom) assert.ok(png.at(0, png.height - 1).some(v => v > 60), `bottom row: ${png.at(0, png.height - 1)}`);
      // The HUD's settings button just below the notch.
      const settings = await B.Button(page, 'SettingsButton');
      assert.ok(settings.at.y > insets.top + 15 && settings.at.y < insets.top + 70, `settings button at ${settings.at.y}`);
      assert.deepEqual(page.consoleErrors, []);
    }));
  }
});

describe('touch', () => {
  test('a touch stroke across level 1\'s item cuts it and changes the picture', () => WithBrowser(async browser => {
    const page = await OpenLevel1(browser);
    const { top, bottom } = await ItemOnPage(page);
    const before = await page.screenshot();
    const from = (await B.Events(page)).length;
    await B.Stroke(page, top, bottom);
    await B.WaitEvent(page, e => e.ev === 'cut' && e.source === 'stroke', from);
    const cut = (await B.Events(page, 'cut')).find(StrokeCuts);
    assert.equal(cut.objects, 1);
    assert.ok(cut.pieces >= 2, `a cut makes pieces, not ${cut.pieces}`);
    assert.ok((await B.Events(page, 'sound')).some(e => e.type === 'KNIFE_CUT' || e.type === 'KNIFE_SWING'), 'the knife is heard');
    await B.WaitGame(page, 0.5);
    const after = await page.screenshot({ path: join(shots, 'level1-after-cut.png') });
    // The same at half size for the README.
    await page.screenshot({ path: join(shots, 'phone.png'), clip: { x: 0, y: 0, width: B.Phone.width, height: B.Phone.height, scale: 0.5 } });
    assert.notDeepEqual(after, before);
    assert.equal((await B.State(page)).currentMoves, level1.moves - 1);
    assert.deepEqual(page.consoleErrors, []);
  }));

  test('the mouse cuts as a finger does', () => WithBrowser(async browser => {
    const page = await OpenLevel1(browser, { ...B.Tablet540, isMobile: false, hasTouch: false });
    const { top, bottom } = await ItemOnPage(page);
    await B.MouseStroke(page, top, bottom);
    await B.WaitEvent(page, e => e.ev === 'cut' && e.source === 'stroke');
  }));

  test('a second finger is ignored: only the first finger\'s stroke cuts', () => WithBrowser(async browser => {
    const page = await OpenLevel1(browser);
    const { top, bottom, left } = await ItemOnPage(page);
    const aside = { x: left.x, y: top.y };
    // The first finger rests beside the item while the second crosses it: no cut, no move spent.
    await B.TwoFingerStroke(page, { a: aside, b: aside }, { a: top, b: bottom });
    await B.WaitGame(page, 0.5);
    assert.deepEqual((await B.Events(page, 'cut')).filter(StrokeCuts), []);
    assert.equal((await B.State(page)).currentMoves, level1.moves);
    // The first finger crosses it while a second rests aside: one cut.
    await B.TwoFingerStroke(page, { a: top, b: bottom }, { a: aside, b: aside });
    await B.WaitEvent(page, e => e.ev === 'cut' && e.source === 'stroke');
    await B.WaitGame(page, 0.3);
    assert.equal((await B.Events(page, 'cut')).filter(StrokeCuts).length, 1);
  }));

  test('the page neither scrolls nor zooms under a swipe or a pinch', () => WithBrowser(async browser => {
    const page = await OpenLevel1(browser);
    await B.Stroke(page, { x: 200, y: 700 }, { x: 200, y: 100 });
    await B.TwoFingerStroke(page, { a: { x: 150, y: 400 }, b: { x: 60, y: 300 } }, { a: { x: 240, y: 450 }, b: { x: 330, y: 560 } });
    const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale, selected: String(getSelection()) }));
    assert.deepEqual(view, { x: 0, y: 0, scale: 1, selected: '' });
  }));
});

describe('playing', () => {
  test('level 1 is won by its stored solution played as touches', () => WithBrowser(async browser => {
    const page = await OpenLevel1(browser);
    for (const stroke of level1.solution) {
      await B.WorldStroke(page, stroke);
      await B.WaitGame(page, 0.8);
    }
    await B.WaitEvent(page, e => e.ev === 'screen' && e.name === 'LevelComplete', 0, 60000);
    const state = await B.State(page);
    assert.ok(state.starsAchieved >= level1.requiredStars, `stars ${state.starsAchieved}`);
    await page.screenshot({ path: join(shots, 'level1-complete.png') });
    assert.deepEqual(page.consoleErrors, []);
  }));

  // The game's haptic requests reach the browser's vibration call; without one they are silent.
  for (const [name, felt, beforeLoad] of [
    ['a cut vibrates through the browser\'s vibration call', true, () => {
      window.vibrations = [];
      navigator.vibrate = pattern => { window.vibrations.push(pattern); return true; };
    }],
    ['a browser without a vibration call stays silent and well', false, () => {
      window.vibrations = [];
      Object.defineProperty(Navigator.prototype, 'vibrate', { value: undefined, configurable: true });
      delete navigator.vibrate;
    }],
  ]) {
    test(name, () => WithBrowser(async browser => {
      const page = await B.OpenGame(browser, url, B.Phone, { beforeLoad });
      await B.WaitGame(page, 1.5);
      assert.equal(await page.evaluate(() => typeof navigator.vibrate === 'function'), felt);
      const { top, bottom } = await ItemOnPage(page);
      await B.Stroke(page, top, bottom);
      await B.WaitEvent(page, e => e.ev === 'haptic');
      const vibrations = await page.evaluate(() => window.vibrations);
      if (felt) {
        assert.ok(vibrations.length >= 1, 'the cut was felt');
        for (const pattern of vibrations) assert.ok(pattern.length >= 1 && pattern.every(ms => ms > 0 && ms < 200), JSON.stringify(pattern));
      } else {
        assert.deepEqual(vibrations, []);
      }
      assert.deepEqual(page.consoleErrors, []);
    }));
  }

  test('sound starts with the first touch', () => WithBrowser(async browser => {
    const page = await OpenLevel1(browser);
    // A phone's browser keeps a page's sound suspended until the player touches it; headless
    // chromium lets it start, so the test suspends it as the phone would.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await B.WaitGame(page, 0.5);
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');
    const { left } = await ItemOnPage(page);
    await B.Tap(page, left);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 10000 });
  }));

  test('hidden, the game pauses and is silent; shown again, it goes on', () => WithBrowser(async browser => {
    const page = await OpenLevel1(browser);
    const { left } = await ItemOnPage(page);
    await B.Tap(page, left); // sound on
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 10000 });
    const look = () => page.evaluate(() => ({ t: Module.gameState().t, visibility: document.visibilityState, audio: Module.SDL2.audioContext.state }));
    const shown = await look();
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 10000 });
    await B.sleep(1500);
    const hidden = await look();
    assert.equal(hidden.audio, 'suspended');
    assert.ok(hidden.t - shown.t < 0.5, `the game clock ran on while hidden: ${shown.t} -> ${hidden.t}`);
    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 10000 });
    await B.WaitGame(page, 0.5); // frames run again
    const back = await look();
    assert.equal(back.audio, 'running');
    // The time away is not played: the clock goes on from where it stopped.
    assert.ok(back.t - hidden.t < 1.5, `the game leapt over the time away: ${hidden.t} -> ${back.t}`);
    await other.close();
    assert.deepEqual(page.consoleErrors, []);
  }));

  test('the privacy link opens in a new tab from the tap', () => WithBrowser(async browser => {
    const page = await OpenLevel1(browser);
    const opened = new Promise(done => {
      const look = target => { if (target.type() === 'page' && /^https?:\/\/(?!127\.0\.0\.1)/.test(target.url())) done(target.url()); };
      browser.on('targetcreated', look);
      browser.on('targetchanged', look);
    });
    await B.TapButton(page, 'SettingsButton');
    await B.WaitEvent(page, e => e.ev === 'screen' && e.name === 'Settings');
    await B.WaitGame(page, 0.5);
    await B.TapButton(page, 'PrivacyButton');
    // The new tab's page is not fetched: the address is not on this machine.
    assert.match(await opened, /^https:\/\/example\.com\/.*privacy/);
    assert.equal((await browser.pages()).length, 3); // the blank start page, the game, the link
  }));
});

describe('saves', () => {
  test('a setting changed is kept over a reload and a new browser session on the same profile', async () => {
    const profile = B.NewProfile();
    await WithBrowser(async browser => {
      const page = await OpenLevel1(browser);
      assert.equal((await B.Preferences(page)).IsSoundEnabled ?? 1, 1);
      await B.TapButton(page, 'SettingsButton');
      await B.WaitEvent(page, e => e.ev === 'screen' && e.name === 'Settings');
      await B.WaitGame(page, 0.5);
      await B.TapButton(page, 'SoundButton');
      await B.WaitEvent(page, e => e.ev === 'pref' && e.key === 'IsSoundEnabled' && e.value === 0);
      await B.WaitGame(page, 0.2);
      await page.reload({ waitUntil: 'load' });
      await B.FirstFrames(page);
      assert.equal((await B.Preferences(page)).IsSoundEnabled, 0, 'kept over the reload');
    }, profile);
    await WithBrowser(async browser => {
      const page = await OpenLevel1(browser);
      assert.equal((await B.Preferences(page)).IsSoundEnabled, 0, 'kept in a new session');
    }, profile);
    rmSync(profile, { recursive: true, force: true });
  });

  test('closing the tab right after a level is won keeps the progress', async () => {
    const profile = B.NewProfile();
    await WithBrowser(async browser => {
      const page = await OpenLevel1(browser);
      for (const stroke of level1.solution) await B.WorldStroke(page, stroke);
      await B.WaitEvent(page, e => e.ev === 'pref' && e.key === 'currentLevel' && e.value === 2, 0, 60000);
      // Closed the moment the level's result is stored, as a player leaving at once would.
      await page.close();
    }, profile);
    await WithBrowser(async browser => {
      const page = await B.OpenGame(browser, url);
      const prefs = await B.Preferences(page);
      assert.equal(prefs.currentLevel, 2);
      await B.WaitGame(page, 1.5);
      assert.equal((await B.State(page)).level, 2);
    }, profile);
    rmSync(profile, { recursive: true, force: true });
  });

  test('damaged stored preferences are reported, what verifies is kept, and the game plays', async () => {
    const profile = B.NewProfile();
    await WithBrowser(async browser => {
      let page = await OpenLevel1(browser);
      await page.evaluate(folder => new Promise(done => {
        Module.FS.writeFile(folder + '/prefs.dat', 'this is not a preferences file\n\u0000\u0001garbage');
        Module.FS.syncfs(false, done);
      }), savesFolder);
      await page.reload({ waitUntil: 'load' });
      await B.FirstFrames(page);
      const log = page.log.join('\n');
      assert.match(log, /prefs\.dat/, 'the message names the file');
      const files = await page.evaluate(folder => Module.FS.readdir(folder), savesFolder);
      assert.ok(files.includes('prefs.dat.damaged'), `the damaged file is kept aside: ${files}`);
      await B.WaitGame(page, 1.5);
      const { top, bottom } = await ItemOnPage(page);
      await B.Stroke(page, top, bottom);
      await B.WaitEvent(page, e => e.ev === 'cut' && e.source === 'stroke');
      assert.deepEqual(page.consoleErrors, []);
    }, profile);
    rmSync(profile, { recursive: true, force: true });
  });
});

describe('broken level files', () => {
  test('a broken level file is reported by name and skipped, and the game plays on', () => WithBrowser(async browser => {
    const page = await B.OpenGame(browser, url, B.Phone, { beforeLoad: () => {
      // After the site's files are in place and before the game reads them.
      window.Module = { onRuntimeInitialized() { Module.FS.writeFile('/assets/levels/regular/02.json', '{ "title": "Half a file", "moves": '); } };
    } });
    await B.WaitGame(page, 1.5);
    const log = page.log.join('\n');
    assert.match(log, /regular\/02\.json/, 'the message names the file');
    // Every shipped level but the broken one.
    const count = kind => readdirSync(join(root, 'assets/levels', kind)).filter(f => f.endsWith('.json')).length;
    assert.match(log, new RegExp(`Loaded ${count('regular') - 1} regular and ${count('bonus')} bonus levels`));
    const { top, bottom } = await ItemOnPage(page);
    await B.Stroke(page, top, bottom);
    await B.WaitEvent(page, e => e.ev === 'cut' && e.source === 'stroke');
    // The one error on the console is the file's, as the desktop's log has it.
    assert.equal(page.consoleErrors.length, 1, page.consoleErrors.join('\n'));
    assert.match(page.consoleErrors[0], /^error: Level file levels\/regular\/02\.json: not valid JSON \(parse error at line 1/);
  }));
});

describe('installable', () => {
  test('the manifest asks for portrait and full screen, with the icons it names', async () => {
    const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    const sizes = manifest.icons.map(i => i.sizes);
    assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));
    for (const icon of manifest.icons) {
      const png = readFileSync(join(site, icon.src));
      const [w, h] = icon.sizes.split('x').map(Number);
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [w, h], icon.src);
    }
  });

  test('a second visit starts with the site\'s server gone', async () => {
    // A server of its own, stopped after the first visit.
    const own = await Serve(site);
    const address = `http://127.0.0.1:${own.address().port}/`;
    await WithBrowser(async browser => {
      const page = await B.OpenGame(browser, address);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
        navigator.serviceWorker.ready.then(() => true), { timeout: 30000 });
      await page.evaluate(() => navigator.serviceWorker.ready);
      // Controlled from the next navigation on; every file is cached on install.
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
      await new Promise(done => own.close(done));
      own.closeAllConnections?.();
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: 'load' });
      await B.FirstFrames(page);
      await B.WaitGame(page, 1);
      assert.equal((await B.State(page)).level, 1);
      await page.screenshot({ path: join(shots, 'offline.png') });
    });
  });
});
