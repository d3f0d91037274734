// Drives the web build in Debian's chromium as a phone: the browser, the page, its touches and
// what the game reports (web/site/game.js). Used by web-test.mjs and report.mjs.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const Tablet540 = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const userAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36';

export const sleep = ms => new Promise(done => setTimeout(done, ms));

// CHROMIUM names the browser; else the first chromium on PATH.
export function ChromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  if (existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  throw new Error('no chromium: install Debian\'s chromium or set CHROMIUM');
}

export function NewProfile() { return mkdtempSync(join(tmpdir(), 'slicegame-profile-')); }

// A headless chromium on `profile` (a folder; a fresh one when not given). The background
// services are off: this machine's network refuses their connections, and a test must not
// depend on anything but the page's own server.
export async function Launch(profile = NewProfile()) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--hide-scrollbars', `--user-data-dir=${profile}`,
    // WebGL on the CPU (there is no GPU), without the warning that it falls back to it.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // No name but 127.0.0.1 resolves: a link the game opens in a new tab goes nowhere.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // chromium refuses its sandbox to root
  // The popup blocker stays on: links must open from the player's tap as on a phone.
  const browser = await puppeteer.launch({ executablePath: ChromiumPath(), headless: false, args, protocolTimeout: 120000,
                                           ignoreDefaultArgs: ['--disable-popup-blocking'] });
  browser.profile = profile;
  return browser;
}

// Opens the game at `url` as a phone. The page's console errors, page errors and every request
// that would leave 127.0.0.1 (refused) are collected on the returned page.
// `insets` emulates a screen's notch and home bar (CSS pixels: { top, right, bottom, left }).
// `beforeLoad` runs in the page before any of its scripts.
export async function OpenGame(browser, url, device = Phone, { wait = true, insets = null, beforeLoad = null } = {}) {
  const page = await browser.newPage();
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  if (insets) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, right: 0, bottom: 0, left: 0, ...insets } });
  }
  page.consoleErrors = [];
  page.offMachine = [];
  page.log = [];
  page.on('console', m => {
    page.log.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') page.consoleErrors.push(m.text());
  });
  page.on('pageerror', e => page.consoleErrors.push('page error: ' + e.message));
  await page.setRequestInterception(true);
  page.on('request', r => {
    if (/^(https?:\/\/127\.0\.0\.1[:/]|data:|blob:)/.test(r.url())) r.continue();
    else { page.offMachine.push(r.url()); r.abort(); }
  });
  await page.emulate({ viewport: device, userAgent });
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  if (wait) await FirstFrames(page);
  return page;
}

// Waits until the game has drawn a few frames and shows level 1's play field.
export async function FirstFrames(page, frames = 10) {
  await page.waitForFunction(n => window.Module && Module.frameStats && Module.frameStats.frames >= n, { timeout: 60000 }, frames);
}

export const State = page => page.evaluate(() => Module.gameState());
export const Preferences = page => page.evaluate(() => Module.gamePreferences());
export const Events = (page, ev) => page.evaluate(kind => Module.gameEvents.filter(e => !kind || e.ev === kind), ev);
export const WorldToPage = (page, x, y) => page.evaluate((x, y) => Module.worldToPage(x, y), x, y);

// Waits for the game's clock to pass `seconds` more (it runs only while the page shows).
export async function WaitGame(page, seconds) {
  const start = (await State(page)).t;
  await page.waitForFunction(until => Module.gameState().t >= until, { timeout: 60000, polling: 50 }, start + seconds);
}

// Waits for an event of the game that `match` accepts, counting from index `from` of its events.
export async function WaitEvent(page, match, from = 0, timeout = 30000) {
  await page.waitForFunction((source, from) => {
    const accept = new Function('e', 'return (' + source + ')(e)');
    return Module.gameEvents.slice(from).some(accept);
  }, { timeout, polling: 50 }, match.toString(), from);
}

export async function Button(page, name) {
  const buttons = await page.evaluate(() => Module.gameButtons());
  const button = buttons.find(b => b.name === name || b.action === name);
  if (!button) throw new Error(`no button ${name} among ${buttons.map(b => b.name).join(', ')}`);
  return button;
}

export async function Tap(page, at) {
  await page.touchscreen.touchStart(at.x, at.y);
  await sleep(40);
  await page.touchscreen.touchEnd();
}

export async function TapButton(page, name) { await Tap(page, (await Button(page, name)).at); }

// One finger from `a` to `b` (page points) in `steps` moves a display frame apart.
export async function Stroke(page, a, b, steps = 16) {
  await page.touchscreen.touchStart(a.x, a.y);
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
}

// The same with the mouse's left button.
export async function MouseStroke(page, a, b, steps = 16) {
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
    await sleep(16);
  }
  await page.mouse.up();
}

// Two fingers at once: each moves from its own start to its own end, together.
export async function TwoFingerStroke(page, first, second, steps = 16) {
  const cdp = await page.createCDPSession();
  const points = i => [first, second].map((f, id) => ({
    x: f.a.x + (f.b.x - f.a.x) * i / steps, y: f.a.y + (f.b.y - f.a.y) * i / steps, id, radiusX: 4, radiusY: 4, force: 1,
  }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(0).slice(0, 1) });
  await sleep(16);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(0) });
  for (let i = 1; i <= steps; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(i) });
    await sleep(16);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// A stroke given in play-field units ([x0, y0, x1, y1], as the level files store solutions).
export async function WorldStroke(page, stroke) {
  const a = await WorldToPage(page, stroke[0], stroke[1]);
  const b = await WorldToPage(page, stroke[2], stroke[3]);
  await Stroke(page, a, b);
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced: what chromium writes), as
// { width, height, at(x, y) -> [r, g, b] }.
export function DecodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), depth = png[24], type = png[25];
  if (depth !== 8 || (type !== 2 && type !== 6) || png[28] !== 0) throw new Error(`unexpected PNG: depth ${depth} type ${type}`);
  const channels = type === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), kind = png.toString('latin1', at + 4, at + 8);
    if (kind === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0, b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  return { width, height, at: (x, y) => [...pixels.subarray((y * width + x) * channels, (y * width + x) * channels + 3)] };
}
